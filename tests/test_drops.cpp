/*
 * Checks that files dragged in from outside act through the window's own drag-and-drop handling. A
 * picture dropped on an element that takes it replaces that element's picture as one undoable
 * step, and what no element takes is refused before it lands. The element a drag would land on is
 * marked while the drag hovers, a damaged picture brings the same error box as the menu's load
 * command, and a zip archive dropped anywhere imports skins. The fixture builds each drag in
 * client-area coordinates, maps it into the window and sends the enter, move, drop or leave events
 * to the window handle, so the form finds the target itself.
 */
#include "PictureSamples.h"
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "mainform/PlacementMarks.h"
#include "platform/Image.h"
#include "skin/core/Elements.h"
#include "support/GameFolder.h"
#include "support/ScriptedModal.h"
#include "support/SkinArchives.h"
#include "support/SkinState.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QUndoStack>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The demo game started as a player starts it, shown; drops come into the window as the
// system hands them over, and the window finds their target.
class Drops : public ::testing::Test {
protected:
    // The form is shown and its exposure awaited so that its window handle can receive the events;
    // each test stops at once if the window never appeared.
    Drops() {
        form.show();
        shown = QTest::qWaitForWindowExposed(&form);
    }

    // Drags `urls` over `at` (in the mock-up) and drops them there; true when taken.
    bool drop(QPoint at, const QList<QUrl>& urls) {
        // The events keep only a pointer to this data, so it has to outlive all of them, which it
        // does on this stack frame.
        QMimeData data;
        data.setUrls(urls);
        // Tests give points in client-area coordinates; mapping them into the form gives the
        // coordinates of its top-level window.
        const QPoint in = form.clientArea()->mapTo(&form, at);
        QWindow* window = form.windowHandle();
        QDragEnterEvent enter(in, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(in, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window, &move);
        // A refused move ends the drag with a leave instead of a drop, so no drag is left open
        // before the next case, and the result is false.
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(window, &leave);
            return false;
        }
        QDropEvent dropped(in, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window, &dropped);
        return dropped.isAccepted();
    }
    // Drags `data` over `at` without dropping it; the drag enters the window first.
    void dragOver(QPoint at, const QMimeData& data, bool enter) {
        const QPoint in = form.clientArea()->mapTo(&form, at);
        if (enter) {
            QDragEnterEvent entered(in, Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(form.windowHandle(), &entered);
        }
        QDragMoveEvent moved(in, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(form.windowHandle(), &moved);
    }
    void leave() {
        QDragLeaveEvent left;
        QCoreApplication::sendEvent(form.windowHandle(), &left);
    }
    QUrl file(const QString& relative) const { return QUrl::fromLocalFile(game.file(relative)); }
    // The geometry's centre is in the parent's coordinates, hence the mapping from the parent; a
    // 100×40 element at (10,20) in a parent placed at (200,300) gives (259,339), since
    // QRect::center rounds (10+109)/2 down to 59.
    QPoint on(QWidget* element) const {
        return element->parentWidget()->mapTo(form.clientArea(), element->geometry().center());
    }
    TImage* panel(const char* key) const {
        return form.picture(elements::panel(QLatin1String(key)));
    }

    // Members are built in declaration order and destroyed in reverse, so the game folder and the
    // modal guard exist before the form is built and outlive it.
    TDemoGameFolder game;
    TScriptedModalGuard modal;
    TMainForm form;
    bool shown = false;
};

TEST_F(Drops, APictureFileDroppedOnAnElementLoadsThereAsOneStep) {
    ASSERT_TRUE(shown);
    struct Case {
        const char* name;
        std::function<QWidget*()> element;
        QString file;
    };
    const std::vector<Case> cases = {
        {"a JPEG on a panel", [&] { return panel("Computer"); }, u"Skins/Sumerki/Cash.jpg"_s},
        {"a metafile on a panel", [&] { return panel("Hacking"); },
         u"Skins/Sumerki/Motherboard.emf"_s},
        {"a strip on a menu button", [&] { return form.buttons()[3]; },
         u"Skins/Sumerki/Work.bmp"_s},
        {"a GIF on the taskbar", [&] { return form.taskbar(); }, u"Skins/Sumerki/Taskbar.gif"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TSkinState before = skinState(form);
        // The undo stack's index counts the steps done; a drop has to advance it by exactly one.
        const int steps = form.undoStack()->index();
        ASSERT_TRUE(drop(on(c.element()), {file(c.file)}));
        const TSkinState after = skinState(form);
        // A non-empty description means the drop changed the skin state.
        EXPECT_FALSE(describeDifference(before, after).isEmpty()) << "the picture changed";
        EXPECT_EQ(form.undoStack()->index(), steps + 1);
        EXPECT_EQ(form.actions().Undo->text(), u"&Отменить загрузку изображения"_s);
        form.actions().Undo->trigger();
        // Undo has to give back exactly the state before and redo exactly the state after, so the
        // single step holds the whole change.
        EXPECT_EQ(describeDifference(skinState(form), before), QString());
        form.actions().Redo->trigger();
        EXPECT_EQ(describeDifference(skinState(form), after), QString());
    }
    // None of these drops may open any dialog.
    EXPECT_TRUE(modal->calls().empty());
}

TEST_F(Drops, WhatNoElementTakesIsRefusedBeforeItLands) {
    ASSERT_TRUE(shown);
    struct Case {
        const char* name;
        std::function<QPoint()> at;
        QList<QUrl> urls;
    };
    const std::vector<Case> cases = {
        {"a JPEG on a menu button, which takes bitmaps only",
         [&] { return on(form.buttons()[2]); },
         {file(u"Skins/Sumerki/Cash.jpg"_s)}},
        {"a picture on the background",
         [] { return QPoint(795, 595); },
         {file(u"Skins/Sumerki/Work.bmp"_s)}},
        {"a picture on a caption text",
         [&] { return on(form.dateLabel()); },
         {file(u"Skins/Sumerki/Work.bmp"_s)}},
        {"a web address",
         [&] { return on(panel("Computer")); },
         {QUrl(u"https://example.org/Cash.jpg"_s)}},
        {"two files at once",
         [&] { return on(panel("Computer")); },
         {file(u"Skins/Sumerki/Cash.jpg"_s), file(u"Skins/Sumerki/Software.jpg"_s)}},
        {"a file of another kind", [&] { return on(panel("Computer")); }, {file(u"Config.ini"_s)}},
    };
    // One snapshot serves every case, since no refused drop may change anything; the count of zero
    // below shows that no step was pushed either.
    const TSkinState before = skinState(form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(drop(c.at(), c.urls));
    }
    EXPECT_EQ(describeDifference(skinState(form), before), QString());
    EXPECT_EQ(form.undoStack()->count(), 0);
}

// While a file is dragged over the window, what it would land on shows a mark of its own;
// a file nothing there takes shows none, and the mark goes when the drag leaves or lands.
TEST_F(Drops, WhatAFileWouldLandOnIsMarkedWhileItIsDraggedOver) {
    ASSERT_TRUE(shown);
    TPlacementMarks* marks = form.placementMarks();
    struct Case {
        const char* name;
        std::function<QPoint()> at;
        QString file;
        std::function<QWidget*()> target;
    };
    // Cases where nothing should be marked expect no drop target.
    const auto none = []() -> QWidget* { return nullptr; };
    QGroupBox* computer = form.groupBox(elements::panel(u"Computer"_s));
    const std::vector<Case> cases = {
        {"a JPEG over a panel's sample rows", [&] { return on(panel("Computer")); },
         u"Skins/Sumerki/Cash.jpg"_s, [&] { return computer; }},
        {"a strip over a menu button", [&] { return on(form.buttons()[3]); },
         u"Skins/Sumerki/Work.bmp"_s, [&] { return form.buttons()[3]; }},
        {"a GIF over the taskbar", [&] { return on(form.taskbar()); },
         u"Skins/Sumerki/Taskbar.gif"_s, [&] { return form.taskbar(); }},
        {"an archive over a panel: the whole window", [&] { return on(panel("Computer")); },
         u"Skins.zip"_s, [&] { return form.clientArea(); }},
        {"a JPEG over a menu button, which takes bitmaps only",
         [&] { return on(form.buttons()[2]); }, u"Skins/Sumerki/Cash.jpg"_s, none},
        {"a picture over a caption text", [&] { return on(form.dateLabel()); },
         u"Skins/Sumerki/Work.bmp"_s, none},
        {"a file of another kind over a panel", [&] { return on(panel("Computer")); },
         u"Config.ini"_s, none},
    };
    // Samples the pixel one in from the target's top-left corner in a grab of the client area and
    // counts it as the mark when its hue lies between 90 and 170 and its saturation is above 150;
    // the client area's own corner is (0,0).
    const auto markShows = [&](QWidget* target) {
        const QPoint corner =
            target == form.clientArea() ? QPoint() : target->mapTo(form.clientArea(), QPoint());
        const QColor c = form.clientArea()->grab().toImage().pixelColor(corner + QPoint(1, 1));
        return c.hsvHue() > 90 && c.hsvHue() < 170 && c.hsvSaturation() > 150;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        data.setUrls({file(c.file)});
        dragOver(c.at(), data, true);
        QWidget* target = c.target();
        EXPECT_EQ(marks->dropTarget(), target);
        if (target) {
            EXPECT_TRUE(markShows(target));
        }
        // On to the background, which takes no picture.
        dragOver(QPoint(795, 595), data, false);
        // Over the background an archive keeps a target, the whole window, while pictures have
        // none.
        EXPECT_EQ(marks->dropTarget(), c.file.endsWith(u".zip"_s) ? form.clientArea() : nullptr);
        dragOver(c.at(), data, false);
        // Moving back gives the same target again, so the mark follows the pointer instead of
        // being fixed when the drag entered.
        EXPECT_EQ(marks->dropTarget(), target);
        leave();
        EXPECT_EQ(marks->dropTarget(), nullptr);
        if (target) {
            EXPECT_FALSE(markShows(target));
        }
    }
    // A real drop checks that the mark also goes once a file lands, not only when the drag leaves.
    ASSERT_TRUE(drop(on(form.buttons()[3]), {file(u"Skins/Sumerki/Work.bmp"_s)}));
    EXPECT_EQ(marks->dropTarget(), nullptr) << "gone once the file landed";
}

// A damaged file is refused as "Загрузить изображение..." refuses it: the same box, the
// picture kept, no step.
TEST_F(Drops, ADamagedPictureGivesTheLoadsOwnErrorAndNoStep) {
    ASSERT_TRUE(shown);
    const QString broken = game.file(u"broken.jpg"_s);
    samples::writeDamagedJpeg(broken);
    TImage* computer = panel("Computer");

    // The scripted modal answers the open dialog with the damaged file, so the menu command loads
    // the same file as the drop will.
    modal->answer(std::optional(broken));
    // The panel's context popup comes first, so that N8 then loads into that panel.
    form.Image1ContextPopup(computer);
    form.actions().N8->trigger();
    ASSERT_EQ(modal->calls().size(), 2u); // the open dialog, then the error
    // The error box from the menu command is the reference that the drop's box must match in text
    // and caption.
    const TScriptedModal::Call fromMenu = modal->calls().back();
    modal->clearCalls();

    const TSkinState before = skinState(form);
    // The drop is accepted and then refused through the error box, while the skin state and the
    // undo stack stay untouched.
    EXPECT_TRUE(drop(on(computer), {QUrl::fromLocalFile(broken)}));
    ASSERT_EQ(modal->calls().size(), 1u);
    EXPECT_EQ(modal->calls().front().text, fromMenu.text);
    EXPECT_EQ(modal->calls().front().caption, fromMenu.caption);
    EXPECT_EQ(describeDifference(skinState(form), before), QString());
    EXPECT_EQ(form.undoStack()->count(), 0);
}

// A zip archive dropped anywhere on the window, an element too, imports its skins and applies
// the first, as "Импорт скина из архива..." does.
TEST_F(Drops, AZipArchiveDroppedOnTheWindowIsImported) {
    ASSERT_TRUE(shown);
    const std::vector<std::pair<const char*, std::function<QPoint()>>> places = {
        {"the background", [] { return QPoint(795, 595); }},
        {"a panel", [&] { return on(panel("Computer")); }},
    };
    for (const auto& [where, at] : places) {
        SCOPED_TRACE(where);
        // Each place gets its own archive: "a panel" gives "apanel", so apanel.zip holds the
        // Sumerki skin renamed to apanel and the import must produce Skins/apanel.zvs.
        const QString name = QString::fromUtf8(where).remove(u' ');
        QFile zip(game.file(name + u".zip"_s));
        ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
        zip.write(zipOf(renamedSkinFiles(game.path(), u"Sumerki"_s, name)));
        zip.close();
        const int steps = form.undoStack()->index();
        ASSERT_TRUE(drop(at(), {QUrl::fromLocalFile(zip.fileName())}));
        EXPECT_TRUE(QFileInfo::exists(game.file(u"Skins/"_s + name + u".zvs"_s)));
        // The whole import, the applied skin included, is one undoable step named for loading a
        // skin.
        EXPECT_EQ(form.undoStack()->index(), steps + 1);
        EXPECT_EQ(form.actions().Undo->text(), u"&Отменить загрузку скина"_s);
    }
    EXPECT_TRUE(modal->calls().empty());
}

} // namespace
