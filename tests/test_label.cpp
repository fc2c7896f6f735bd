#include "platform/Label.h"

#include <QFont>
#include <gtest/gtest.h>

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

} // namespace
