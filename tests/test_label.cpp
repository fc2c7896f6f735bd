#include "platform/Label.h"
#include "platform/WidgetFont.h"

#include <QFont>
#include <QImage>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The size a fresh label of that text and font takes.
QSize measured(const QString& text, const QFont& font) {
    TLabel fresh(text);
    fresh.setFont(font);
    return fresh.size();
}

// A label's size follows its font and text, also back to a font it had before and after a
// text set through QLabel, which TLabel does not see.
TEST(Label, SizeFollowsEveryFontAndTextChange) {
    const QFont small(QStringLiteral("DejaVu Sans"), 8);
    const QFont large(QStringLiteral("DejaVu Serif"), 20);
    TLabel label(QStringLiteral("Процессор"));
    label.setFont(small);
    ASSERT_EQ(label.size(), measured(QStringLiteral("Процессор"), small));
    label.setFont(large);
    EXPECT_EQ(label.size(), measured(QStringLiteral("Процессор"), large));
    label.setFont(small);
    EXPECT_EQ(label.size(), measured(QStringLiteral("Процессор"), small));

    static_cast<QLabel&>(label).setText(QStringLiteral("Видеокарта и ещё немного"));
    label.setFont(large);
    EXPECT_EQ(label.size(), measured(QStringLiteral("Видеокарта и ещё немного"), large));
}

// Labels made or given fonts while a hold lives take the size of their last font when it
// ends, also when holds nest; one deleted meanwhile is forgotten.
TEST(Label, AHoldSizesItsLabelsWhenItEnds) {
    const QFont small(QStringLiteral("DejaVu Sans"), 8);
    const QFont large(QStringLiteral("DejaVu Serif"), 20);
    TLabel before(QStringLiteral("Процессор"));
    std::optional<TLabel> made;
    {
        const TLabelLayoutHold outer;
        made.emplace(QStringLiteral("Видеокарта"));
        auto* gone = new TLabel(QStringLiteral("Мышь"));
        {
            const TLabelLayoutHold inner;
            before.setFont(large);
            made->setFont(small);
        }
        made->setFont(large);
        delete gone;
    }
    EXPECT_EQ(before.size(), measured(QStringLiteral("Процессор"), large));
    EXPECT_EQ(made->size(), measured(QStringLiteral("Видеокарта"), large));
}

// A label looks exactly as Qt's own label with the same text, font, colour and geometry, also
// when its box is taller or narrower than the text, and it takes the size Qt's label asks for.
TEST(Label, SizesAndDrawsAsQtsLabel) {
    QFont underlined(QStringLiteral("Liberation Sans"));
    underlined.setPixelSize(11);
    underlined.setUnderline(true);
    QFont bold(QStringLiteral("DejaVu Serif"));
    bold.setPixelSize(17);
    bold.setBold(true);
    bold.setItalic(true);
    struct Case {
        const char* name;
        QString text;
        QFont font;
        QSize grow; // added to the size after fitting
        Qt::TextFormat format = Qt::AutoText;
    };
    const std::vector<Case> cases = {
        {"Cyrillic",
         QStringLiteral("Оперативная память"),
         QFont(QStringLiteral("DejaVu Sans"), 8),
         {0, 0}},
        {"digits and signs", QStringLiteral("14173,18 д.е. & 11 %"), bold, {0, 0}},
        {"underlined", QStringLiteral("vasya@mail.ru"), underlined, {0, 0}},
        {"a pixel short",
         QStringLiteral("Оперативная память"),
         QFont(QStringLiteral("DejaVu Sans"), 8),
         {-1, -1}},
        {"taller box", QStringLiteral("Ася"), bold, {0, 7}},
        {"narrower box", QStringLiteral("Противоспамный фильтр"), underlined, {-20, -3}},
        {"inner blanks", QStringLiteral("A4 Tech  SWOP-3 PU"), underlined, {3, 0}},
        {"two lines", QStringLiteral("Первая\nвторая"), bold, {0, 0}},
        {"rich text", QStringLiteral("<b>жирный</b> текст"), bold, {0, 0}},
        {"plain markup", QStringLiteral("<b>жирный</b>"), bold, {0, 0}, Qt::PlainText},
        {"trailing blank", QStringLiteral("Версия: "), underlined, {0, 0}},
        {"right to left", QStringLiteral("שלום world"), bold, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLabel qt(c.text);
        TLabel ours(c.text);
        for (QLabel* label : {&qt, static_cast<QLabel*>(&ours)}) {
            label->setTextFormat(c.format);
            label->setFont(c.font);
            setFontColor(label, 0x000080); // dark red
        }
        qt.resize(qt.sizeHint());
        ours.adjustSize();
        EXPECT_EQ(ours.size(), qt.size());
        qt.resize(qt.size() + c.grow);
        ours.resize(ours.size() + c.grow);
        EXPECT_EQ(ours.grab().toImage(), qt.grab().toImage());
    }
}

} // namespace
