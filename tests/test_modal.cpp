// The Qt side of the modal seam, shown for real and answered while it waits.
#include "platform/Modal.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// What a message box shows while it waits for the user, who then clicks its button.
struct TShownBox {
    QString text;
    int width = 0;
    int screenWidth = 0;
    bool textFits = false; // no part of the text wider than its label
};

TShownBox showMessage(const QString& text) {
    TShownBox shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        shown = {box->text(), box->width(), box->screen()->availableSize().width(),
                 label && label->minimumSizeHint().width() <= label->width()};
        QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
    });
    Modal().messageBox(nullptr, text, QStringLiteral("Тессарин"), TMsgIcon::Error, TMsgButtons::Ok);
    return shown;
}

// A long path or name wraps inside a box of the usual width and is shown whole; ordinary
// text is shown as it is.
TEST(MessageBox, LongTextsWrapAtTheUsualWidth) {
    const QString longName(255, u'a');
    const struct {
        const char* what;
        QString text;
        bool unchanged;
    } cases[] = {
        {"long path",
         QStringLiteral("Cannot create folder \"/home/player/Games/Zelvora 4/Skins/%1\". The "
                        "filename or extension is too long.")
             .arg(longName),
         false},
        {"long name of Russian letters",
         QStringLiteral("Cannot create folder \"C:\\Игры\\Skins\\%1\".").arg(QString(126, u'ж')),
         false},
        {"sentence",
         QStringLiteral("Невозможно распахнуть рамку, так как она налазит на изображение "
                        "панели задач или кнопку главного меню!"),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TShownBox shown = showMessage(c.text);
        ASSERT_GT(shown.screenWidth, 0) << "the box did not show";
        EXPECT_LE(shown.width, shown.screenWidth / 2);
        EXPECT_TRUE(shown.textFits);
        QString visible = shown.text;
        visible.remove(QChar(0x200B));
        EXPECT_EQ(visible, c.text);
        if (c.unchanged) {
            EXPECT_EQ(shown.text, c.text);
        }
    }
}

} // namespace
