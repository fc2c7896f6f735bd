// The Qt side of the modal seam, shown for real and answered while it waits.
#include "platform/Modal.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// What a message box shows while it waits for the user, who then clicks its button.
struct TShownBox {
    QString text;
    int width = 0;
    int screenWidth = 0;
    bool onScreen = false; // the whole box and its buttons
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
                 box->screen()->availableGeometry().contains(box->frameGeometry()),
                 label && label->minimumSizeHint().width() <= label->width()};
        QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
    });
    Modal().messageBox(nullptr, text, QStringLiteral("Тессарин"), TMsgIcon::Error, TMsgButtons::Ok);
    return shown;
}

// A long path or name wraps inside a box of the usual width and is shown whole; ordinary
// text is shown as it is; a text too long for the screen keeps its start and end, and the box
// stays on the screen.
TEST(MessageBox, LongTextsWrapAtTheUsualWidth) {
    const QString longName(255, u'a');
    const QString hugePath =
        QStringLiteral("Нет такого файла или папки: «/%1/end.zvs».").arg(QString(131'000, u'b'));
    const struct {
        const char* what;
        QString text;
        bool unchanged;
        bool whole = true;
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
        {"path of 131,000 characters", hugePath, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TShownBox shown = showMessage(c.text);
        ASSERT_GT(shown.screenWidth, 0) << "the box did not show";
        EXPECT_LE(shown.width, shown.screenWidth / 2);
        EXPECT_TRUE(shown.onScreen);
        EXPECT_TRUE(shown.textFits);
        QString visible = shown.text;
        visible.remove(QChar(0x200B));
        if (!c.whole) {
            EXPECT_TRUE(visible.startsWith(c.text.left(40)) && visible.endsWith(c.text.right(40)))
                << visible.left(80).toStdString();
            EXPECT_LT(visible.size(), c.text.size());
            continue;
        }
        EXPECT_EQ(visible, c.text);
        if (c.unchanged) {
            EXPECT_EQ(shown.text, c.text);
        }
    }
}

template <class Box> QList<Box*> shownBoxes() {
    QList<Box*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<Box*>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

// Notices come one at a time: a later one takes the place of the one still open, and one
// that comes after it was closed shows again.
TEST(Notice, OneBoxAtATimeShowsTheLatest) {
    for (int i = 1; i <= 10; ++i)
        Modal().notice(nullptr, QStringLiteral("Notice %1").arg(i), QStringLiteral("Тессарин"));
    QList<QMessageBox*> boxes = shownBoxes<QMessageBox>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("Notice 10"));
    QTest::mouseClick(boxes[0]->buttons().constFirst(), Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shownBoxes<QMessageBox>().isEmpty());

    Modal().notice(nullptr, QStringLiteral("Notice 11"), QStringLiteral("Тессарин"));
    boxes = shownBoxes<QMessageBox>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("Notice 11"));

    // A notice too long for the screen keeps its start and its end, as every box does.
    const QString huge = QStringLiteral("/%1/end.bmp").arg(QString(131'000, u'b'));
    Modal().notice(nullptr, huge, QStringLiteral("Тессарин"));
    QApplication::processEvents();
    boxes = shownBoxes<QMessageBox>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_LT(boxes[0]->text().size(), huge.size() / 2);
    EXPECT_TRUE(boxes[0]->screen()->availableGeometry().contains(boxes[0]->frameGeometry()));
    boxes[0]->close();
}

// The progress box of a long job: Cancel, clicked while the job runs, stops it.
TEST(Progress, CancelStopsTheJob) {
    const std::unique_ptr<TProgress> progress =
        Modal().progress(nullptr, QStringLiteral("Проверка"), QStringLiteral("Тессарин"), 3);
    EXPECT_TRUE(progress->step(0));
    QProgressDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        dialog = dialog ? dialog : qobject_cast<QProgressDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    auto* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Отмена"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(progress->step(1));
}

} // namespace

namespace {

// The place dialog, typed into as a user types and closed with one of its buttons: it takes
// only the places it is given, and says why in Russian.
TEST(PositionDialog, TakesThePlacesItIsGivenAndCancelChangesNothing) {
    const QRect places(QPoint(-39, -21), QPoint(799, 599));
    struct Case {
        const char* name;
        QString left, top; // typed over the values shown
        const char* button;
        std::optional<QPoint> expected;
        bool anywhereWithin = false; // instead of `expected`
    };
    const std::vector<Case> cases = {
        {"plain numbers", QStringLiteral("120"), QStringLiteral("576"), "ОК", QPoint(120, 576)},
        {"the ends of the places", QStringLiteral("-39"), QStringLiteral("599"), "ОК",
         QPoint(-39, 599)},
        {"beyond them", QStringLiteral("-2147483648"), QStringLiteral("9999"), "ОК", std::nullopt,
         true},
        {"cancelled", QStringLiteral("5"), QStringLiteral("6"), "Отмена", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString shownLeft;
        QStringList labels;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            auto* left = dialog->findChild<QSpinBox*>(QStringLiteral("Left"));
            auto* top = dialog->findChild<QSpinBox*>(QStringLiteral("Top"));
            auto* note = dialog->findChild<QLabel*>(QStringLiteral("Note"));
            ASSERT_TRUE(left && top && note);
            labels << note->text();
            for (QSpinBox* box : {left, top})
                if (auto* label = qobject_cast<QLabel*>(
                        static_cast<QFormLayout*>(dialog->layout())->labelForField(box)))
                    labels << label->text();
            shownLeft = left->text();
            for (auto [box, text] : {std::pair{left, c.left}, std::pair{top, c.top}}) {
                box->selectAll();
                QTest::keyClicks(box, text);
            }
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == QString::fromUtf8(c.button))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        const std::optional<QPoint> chosen = Modal().choosePosition(nullptr, QPoint(-7, 9), places);
        if (c.anywhereWithin)
            EXPECT_TRUE(chosen && places.contains(*chosen))
                << chosen.value_or(QPoint()).x() << ", " << chosen.value_or(QPoint()).y();
        else
            EXPECT_EQ(chosen, c.expected);
        EXPECT_EQ(shownLeft, QStringLiteral("-7"));
        EXPECT_EQ(labels, (QStringList{QStringLiteral("Хотя бы часть элемента остаётся на "
                                                      "экране 800 x 600."),
                                       QStringLiteral("Слева:"), QStringLiteral("Сверху:")}));
    }
}

} // namespace
