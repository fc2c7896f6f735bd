// The allowed-size hint of the panel pictures.
#include "mainform/MainForm.h"
#include "mainform/SizeHints.h"
#include "platform/Image.h"
#include "support/ScriptedModal.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// pixelWord picks one of three noun endings from the number alone; the table shows that numbers
// ending in 11 to 14 take the "many" form even when their last digit is 1 to 4 (11, 12, 14, 111,
// 112), while 21, 101 and 121 take the singular and 22, 72, 152, 232 and 333 the "few" form.
TEST(PixelWord, FollowsTheNumber) {
    const QString one = QStringLiteral(" пиксель");
    const QString few = QStringLiteral(" пикселя");
    const QString many = QStringLiteral(" пикселей");
    const struct {
        int n;
        QString word;
    } cases[] = {{0, many},   {1, one},    {2, few},   {5, many},   {10, many},  {11, many},
                 {12, many},  {14, many},  {21, one},  {22, few},   {25, many},  {101, one},
                 {111, many}, {112, many}, {121, one}, {333, few},  {296, many}, {152, few},
                 {40, many},  {216, many}, {72, few},  {205, many}, {232, few},  {1011, many}};
    for (const auto& c : cases)
        EXPECT_EQ(pixelWord(c.n), c.word) << c.n;
}

// The window shown, with the pointer moved for real over its controls.
class SizeHints : public ::testing::Test {
protected:
    // Lets a test queue the answer a modal dialog will get, as the font test does through
    // modal->answer before it triggers the menu action; it lives as long as the fixture.
    TScriptedModalGuard modal;
    TMainForm form{nullptr, false};

    // The window must be exposed before any pointer move, or the moves would reach a window that
    // is not yet mapped and no hover would register.
    void SetUp() override {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // A point near the top-right corner of the picture, clear of the sample rows.
    void hover(QWidget* widget, QPoint at) {
        // The point is mapped from the widget's own coordinates into the form's and sent to the
        // form's window handle, so Qt delivers the enter and move events a real pointer would.
        QTest::mouseMove(form.windowHandle(), widget->mapTo(&form, at));
    }
    void hoverPicture(TImage* picture) { hover(picture, QPoint(picture->width() - 3, 2)); }
};

// Each listed picture index is paired with the area it must have; hovering it must turn the hint
// into allowedSizeHint of exactly that width and height.
TEST_F(SizeHints, EachPictureAreaGivesItsSize) {
    const struct {
        int image;
        QSize area;
    } cases[] = {{1, {333, 296}}, {2, {221, 152}}, {5, {221, 56}},  {3, {221, 40}},
                 {7, {221, 88}},  {8, {221, 56}},  {6, {333, 216}}, {9, {333, 72}},
                 {10, {205, 56}}, {11, {205, 88}}, {12, {205, 72}}, {13, {205, 232}}};
    // No picture has been hovered yet, so the hint starts empty.
    EXPECT_TRUE(form.hint().isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        TImage* picture = form.images()[size_t(c.image)];
        // The size is asserted first so that a layout change fails here, on the area, rather than
        // later as a less telling hint mismatch.
        ASSERT_EQ(picture->size(), c.area);
        hoverPicture(picture);
        EXPECT_EQ(form.hint(), allowedSizeHint(c.area.width(), c.area.height()));
    }
    hoverPicture(form.images()[1]);
    // Worked example for picture 1: 333 ends in 3 and takes the "few" form, 296 takes the "many"
    // form, and the two sentences are joined by a carriage return.
    EXPECT_EQ(form.hint(), QStringLiteral("Допустимая ширина изображения - 333 пикселя.\r"
                                          "Допустимая высота изображения - 296 пикселей."));
}

// The hint is only replaced by another picture, never cleared: moving over the client area, a
// group box title and picture 4 leaves the text from picture 2.
TEST_F(SizeHints, TheHintKeepsItsLastValueOffThePictures) {
    hoverPicture(form.images()[2]);
    const QString user = form.hint();
    hover(form.clientArea(), QPoint(348, 100));
    hover(form.groupBoxes()[2], QPoint(40, 5));
    hover(form.images()[4], QPoint(5, 5));
    EXPECT_EQ(form.hint(), user);
}

TEST_F(SizeHints, FoldedAndRefontedPanelsGiveTheirCurrentArea) {
    // Folded to its title line, the picture area is empty; opened again it is whole.
    QGroupBox* computer = form.groupBoxes()[2];
    // At 16 pixels only the title line remains, so the picture's height drops to 0.
    computer->resize(computer->width(), 16);
    EXPECT_EQ(form.images()[1]->height(), 0);
    // At 313 pixels high the panel gives the picture its full 333 x 296 area again.
    computer->resize(computer->width(), 313);
    hoverPicture(form.images()[1]);
    EXPECT_EQ(form.hint(), allowedSizeHint(333, 296));

    // A larger panel font leaves a taller title line and less picture height.
    form.UsernameLabelContextPopup(&form);
    // The font answer is queued before N15 is triggered, so the modal the popup leads to returns
    // it at once.
    modal->answer(std::optional<TFontChoice>(
        TFontChoice{QFont(QStringLiteral("Liberation Sans"), 12), clWindowText}));
    form.actions().N15->trigger();
    TImage* picture = form.images()[1];
    EXPECT_EQ(picture->width(), 333);
    EXPECT_LT(picture->height(), 296);
    // The picture keeps its bottom 3 pixels above the panel's lower edge and starts below the
    // taller title line, so only its height shrinks.
    EXPECT_EQ(picture->geometry().bottom(), computer->height() - 3);
    EXPECT_GT(picture->y(), QFontMetrics(computer->font()).height());
    hover(picture, QPoint(picture->width() - 3, picture->height() - 3)); // below the last row
    // The hint follows the current height of the picture, not the 296 it had before the font grew.
    EXPECT_EQ(form.hint(), allowedSizeHint(333, picture->height()));
}

TEST_F(SizeHints, PicturesAndProgressBarsShowTheHintOnTwoLines) {
    auto* bar = form.groupBoxes()[1]->findChild<QProgressBar*>();
    ASSERT_TRUE(bar);
    hover(bar, bar->rect().center());
    // Waiting the style's tooltip wake-up delay plus 300 ms gives a tooltip time to appear if one
    // were going to.
    QTest::qWait(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay) + 300);
    EXPECT_FALSE(QToolTip::isVisible()) << "no hint before a picture was hovered";

    hoverPicture(form.images()[1]);
    // QTRY_VERIFY polls until the tooltip shows or its timeout passes.
    QTRY_VERIFY(QToolTip::isVisible());
    // The tooltip shows the hint with a line feed where the hint text holds a carriage return.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Допустимая ширина изображения - 333 пикселя.\n"
                                               "Допустимая высота изображения - 296 пикселей."));
    QToolTip::hideText();

    // One pixel off the earlier point, so the pointer really moves after the tooltip was hidden
    // and a new hover is seen.
    hover(bar, bar->rect().center() + QPoint(1, 0));
    QTRY_VERIFY(QToolTip::isVisible());
    // Once any picture has set the hint, the progress bar shows that same text, with its carriage
    // returns turned into line feeds.
    EXPECT_EQ(QToolTip::text(), QString(form.hint()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    QToolTip::hideText();

    // Texts without tooltips of their own show none.
    hover(form.dateLabel(), form.dateLabel()->rect().center());
    QTest::qWait(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay) + 300);
    EXPECT_FALSE(QToolTip::isVisible());
}

} // namespace
