#include "platform/GroupBox.h"

#include <QFont>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The box over a coloured ground, so that the frame's translucent picture shows as blended.
QImage drawn(QGroupBox& box, QStyle* style, const QFont& font, QSize size, bool enabled) {
    QWidget ground;
    QPalette palette = ground.palette();
    palette.setColor(QPalette::Window, QColor(0x6a, 0x9c, 0xd4));
    ground.setPalette(palette);
    ground.setAutoFillBackground(true);
    ground.resize(size + QSize(20, 20));
    box.setParent(&ground);
    box.setStyle(style);
    box.setFont(font);
    box.setGeometry(QRect(QPoint(10, 10), size));
    box.setEnabled(enabled);
    const QImage image = ground.grab().toImage();
    box.setParent(nullptr);
    return image;
}

// How two images of one size differ: the largest difference of one colour channel, and in
// how many pixels.
struct TDifference {
    int largest = 0;
    int pixels = 0;
};
TDifference differenceOf(const QImage& a, const QImage& b) {
    TDifference difference;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int largest =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
            difference.largest = std::max(difference.largest, largest);
            difference.pixels += largest > 0 ? 1 : 0;
        }
    return difference;
}

// A group box looks as Qt's own: tall and short, odd sizes, with and without a title, in a
// large font, and disabled. Under Fusion, its frame picture scaled without smoothing may round
// one line (a column and a row) one level apart; under another style it is Qt's own drawing.
TEST(GroupBox, DrawsAsQtsGroupBox) {
    QFont large(QStringLiteral("DejaVu Serif"));
    large.setPixelSize(24);
    const QFont small(QStringLiteral("DejaVu Sans"), 8);
    struct Case {
        const char* name;
        const char* style;
        QString title;
        QFont font;
        QSize size;
        bool enabled = true;
        int tolerance = 1;
    };
    const std::vector<Case> cases = {
        {"panel", "Fusion", QStringLiteral("Процессор"), small, {333, 296}},
        {"odd and tall", "Fusion", QStringLiteral("Память"), small, {157, 511}},
        {"short", "Fusion", QStringLiteral("Мышь"), small, {90, 30}},
        {"smaller than its borders", "Fusion", QStringLiteral("Я"), small, {9, 9}},
        {"no title", "Fusion", QString(), small, {200, 150}},
        {"large font", "Fusion", QStringLiteral("Фото"), large, {240, 180}},
        {"disabled", "Fusion", QStringLiteral("Сеть"), small, {200, 150}, false},
        {"another style", "Windows", QStringLiteral("Процессор"), small, {333, 296}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QStyle> style(QStyleFactory::create(QLatin1String(c.style)));
        ASSERT_NE(style, nullptr);
        QGroupBox qt(c.title);
        TGroupBox ours(c.title);
        const QImage expected = drawn(qt, style.get(), c.font, c.size, c.enabled);
        const QImage actual = drawn(ours, style.get(), c.font, c.size, c.enabled);
        ASSERT_EQ(actual.size(), expected.size());
        const TDifference difference = differenceOf(actual, expected);
        EXPECT_LE(difference.largest, c.tolerance);
        EXPECT_LE(difference.pixels, c.tolerance * (c.size.width() + c.size.height()));
    }
}

} // namespace
