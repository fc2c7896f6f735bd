/*
 * Drives the editor's main form over a demo game folder while picture files are changed on disk as
 * another program would change them. Each new picture must arrive as exactly one undoable step;
 * unchanged, unused, broken, deleted or out-of-folder files bring no step, and a broken read
 * brings at most one notice until a good read. A drag in progress holds a reload back until the
 * release. The fixture builds the folder, then the scripted modal guard, then the form. Files are
 * changed by helpers that either rewrite in place or replace by rename. Results are polled through
 * the undo stack's count and the modal's recorded calls.
 */
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "platform/files/FileWatch.h"
#include "platform/pictures/Picture.h"
#include "skin/core/Elements.h"
#include "support/GameFolder.h"
#include "support/ScriptedModal.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTest>
#include <QUndoStack>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Long enough for several quiet periods of the watch, so a reload that should not come
// would have come.
constexpr int QuietMs = 1500;
// A reload that should come comes well within this.
constexpr int ReloadMs = 10000;

// Polls done every 20 ms through QTest::qWait, which keeps the event loop running, so watch
// signals and timers are delivered between checks. Returns true at once if done already holds, and
// false once ms has passed without it.
bool waitFor(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Gives an empty array for a file that is missing or does not open. Callers compare the result
// with a picture's bytes.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates and rewrites the existing entry instead of creating a new one. A failed ASSERT here
// leaves only this helper, not the calling test.
void writeInPlace(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// As most paint programs save: a new file beside the old one takes its place by a rename.
void replaceByRename(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes a temporary file, and commit() renames it over path, so the watched entry
    // is replaced rather than modified.
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
}

// The demo game's editor, with the Keramik skin on its mock-up; its picture files are
// rewritten by the test as another program would.
class LiveReload : public ::testing::Test {
protected:
    // Keramik is the skin the form shows, while Sumerki's files of the same name serve only as
    // different bytes to write over it.
    QString skinFile(const QString& name) const { return game.file(u"Skins/Keramik/"_s + name); }
    QString otherFile(const QString& name) const { return game.file(u"Skins/Sumerki/"_s + name); }
    // Looks up the image widget the form holds for a panel key through the elements table.
    TImage* panel(const char* key) const {
        return form.picture(elements::panel(QLatin1String(key)));
    }
    // Each reload pushes one undo command, so the stack's size before and after a change shows
    // whether a reload came.
    int steps() const { return form.undoStack()->count(); }
    // Whether a reload step came (true) or, within the quiet wait, none did (false).
    bool reloaded(int before, int ms) {
        return waitFor([&] { return steps() > before; }, ms);
    }
    // Only calls of kind notice are counted, since these are how a failed read is reported.
    int notices() {
        int count = 0;
        for (const auto& call : modal->calls())
            count += call.kind == u"notice"_s;
        return count;
    }

    // Members are built in this order, so the folder and the modal guard exist before the form is
    // made, and the form is destroyed first.
    TDemoGameFolder game;
    TScriptedModalGuard modal;
    TMainForm form;
};

// After each case next and previous are swapped, so the cases alternate between the two files. The
// second rename therefore writes Keramik's own bytes back over a file already replaced once.
TEST_F(LiveReload, APictureSavedByAnotherProgramShowsAsOneStep) {
    struct Case {
        const char* name;
        std::function<void(const QString& path, const QByteArray& bytes)> write;
    };
    const std::vector<Case> cases = {
        {"rewritten in place", writeInPlace},
        {"replaced by a rename", replaceByRename},
        {"replaced by a rename again", replaceByRename},
        {"deleted and written again",
         [](const QString& path, const QByteArray& bytes) {
             // The pause separates the deletion from the write that brings the file back.
             ASSERT_TRUE(QFile::remove(path));
             QTest::qWait(100);
             writeInPlace(path, bytes);
         }},
    };
    const QString path = skinFile(u"Computer.jpg"_s);
    QByteArray next = bytesOf(otherFile(u"Computer.jpg"_s));
    QByteArray previous = bytesOf(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = steps();
        c.write(path, next);
        // One step must come and no more, and undo and redo must then move between the old and new
        // bytes with no further file change.
        ASSERT_TRUE(reloaded(before, ReloadMs));
        EXPECT_EQ(steps(), before + 1);
        EXPECT_EQ(panel("Computer")->picture().bytes(), next);
        EXPECT_EQ(form.pictureFile(panel("Computer")), path);
        EXPECT_EQ(form.actions().Undo->text(), u"&Отменить обновление изображения"_s);
        form.UndoClick();
        EXPECT_EQ(panel("Computer")->picture().bytes(), previous);
        form.RedoClick();
        EXPECT_EQ(panel("Computer")->picture().bytes(), next);
        std::swap(next, previous);
    }
    EXPECT_EQ(notices(), 0);
}

// The taskbar's file is replaced by Sumerki's User.bmp, so the expected image is whatever that
// bitmap decodes to. A button is compared by its image, the taskbar by its picture.
TEST_F(LiveReload, AMenuButtonStripAndTheTaskbarFollowTheirFiles) {
    struct Case {
        const char* name;
        QWidget* element;
        QString file;
        QString replacement;
    };
    const std::vector<Case> cases = {
        {"a menu button", form.buttons()[1], skinFile(u"Start.bmp"_s), otherFile(u"Start.bmp"_s)},
        {"the taskbar", form.taskbar(), skinFile(u"Taskbar.bmp"_s), otherFile(u"User.bmp"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(form.pictureFile(c.element), c.file);
        const int before = steps();
        replaceByRename(c.file, bytesOf(c.replacement));
        ASSERT_TRUE(reloaded(before, ReloadMs));
        const QImage expected = TPicture::readBitmap(c.replacement);
        if (auto* button = qobject_cast<TBmpButton*>(c.element))
            EXPECT_EQ(button->image(), expected);
        else
            EXPECT_EQ(static_cast<TImage*>(c.element)->picture().toImage(), expected);
    }
}

// The picture is chosen from a temporary folder outside the game, through the panel's context menu
// and the N8 action answered with its path. Files outside the skin folders are therefore followed
// too.
TEST_F(LiveReload, APictureChosenElsewhereIsWatchedAndADragFinishesFirst) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath(u"mine.jpg"_s);
    ASSERT_TRUE(QFile::copy(otherFile(u"Cash.jpg"_s), chosen));
    form.Image1ContextPopup(panel("Computer"));
    modal->answer(std::optional<QString>(chosen));
    form.actions().N8->trigger();
    ASSERT_EQ(form.pictureFile(panel("Computer")), chosen);

    // Pressed on the Start button and held: the mock-up is the drag's until the release.
    QWidget* start = form.buttons()[1];
    // Moving 20 pixels up while pressed starts a drag on the mock-up.
    const QPoint at(5, 5);
    QTest::mousePress(start, Qt::LeftButton, {}, at);
    QTest::mouseMove(start, at + QPoint(0, -20));
    ASSERT_TRUE(form.dragActive());
    const int before = steps();
    const QByteArray next = bytesOf(otherFile(u"Computer.jpg"_s));
    replaceByRename(chosen, next);
    // While the drag lasts, the replaced file must bring no step for the whole quiet wait.
    EXPECT_FALSE(reloaded(before, QuietMs));
    QTest::mouseRelease(start, Qt::LeftButton, {}, at);
    ASSERT_TRUE(reloaded(before + 1, ReloadMs)); // the drag's step, then the reload's
    EXPECT_EQ(panel("Computer")->picture().bytes(), next);
    EXPECT_EQ(form.actions().Undo->text(), u"&Отменить обновление изображения"_s);
}

// After "Сохранить скин..." under a new name every picture follows the file just written:
// the picture menu opens that file, another program's edit of it shows, and the next save
// keeps the edit; the skin the pictures were read from is no longer followed.
TEST_F(LiveReload, AfterASaveThePicturesFollowTheFilesWritten) {
    // Answers are queued before the actions that ask: first the new skin name, then No to the
    // question about the game's default. N1Click opens the menu and N5 saves.
    const auto save = [&] {
        modal->answer(std::optional(u"Копия"_s));
        modal->answer(TMsgResult::No); // not the game's default
        form.N1Click();
        form.actions().N5->trigger();
    };
    save();
    const QString saved = game.file(u"Skins/Копия/"_s);
    const struct {
        const char* name;
        QWidget* element;
        QString file;
    } cases[] = {
        {"a menu button", form.buttons()[1], saved + u"Start.bmp"_s},
        {"the taskbar", form.taskbar(), saved + u"Taskbar.bmp"_s},
        {"a panel", panel("Computer"), saved + u"Computer.jpg"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(form.pictureFile(c.element), c.file);
        form.Image1ContextPopup(c.element);
        form.GroupImagePopup();
        form.actions().EditExternally->trigger();
        // The last modal call carries the file URL handed to the external editor, and it must
        // point at the saved copy rather than the Keramik file.
        EXPECT_EQ(modal->calls().back().text, QUrl::fromLocalFile(c.file).toString());
    }

    const int before = steps();
    const QByteArray edited = bytesOf(otherFile(u"Computer.jpg"_s));
    // Pictures now follow the saved copy, so editing the Keramik file they were read from must
    // bring nothing.
    replaceByRename(skinFile(u"Computer.jpg"_s), edited);
    EXPECT_FALSE(reloaded(before, QuietMs)) << "the skin read before the save";
    replaceByRename(saved + u"Computer.jpg"_s, edited);
    ASSERT_TRUE(reloaded(before, ReloadMs));
    EXPECT_EQ(panel("Computer")->picture().bytes(), edited);
    // Saving again under the same name must write the bytes the reload brought, not the ones the
    // copy held before.
    save();
    EXPECT_EQ(bytesOf(saved + u"Computer.jpg"_s), edited);
    EXPECT_EQ(notices(), 0);
}

// An unreadable file keeps the last good picture and brings one notice. Further broken writes add
// none until a good read, after which a new breakage notifies again.
TEST_F(LiveReload, AFileThatDoesNotReadKeepsTheLastGoodPictureAndIsToldOnce) {
    const QString path = skinFile(u"Photo.jpg"_s);
    const QByteArray good = bytesOf(path);
    const int before = steps();

    writeInPlace(path, "not a picture");
    ASSERT_TRUE(waitFor([&] { return notices() == 1; }, ReloadMs));
    EXPECT_EQ(panel("Photo")->picture().bytes(), good);
    // One sentence in the program's words, none of the reader's.
    EXPECT_EQ(modal->calls().back().text,
              u"Файл \"%1\" изменился, но прочитать его как изображение не удалось, поэтому "
              "показано прежнее изображение."_s.arg(path));

    // Replacing by rename with more bad bytes must bring no step and leave the notice count at
    // one.
    replaceByRename(path, "still not a picture");
    EXPECT_FALSE(reloaded(before, QuietMs));
    EXPECT_EQ(notices(), 1);

    const QByteArray mended = bytesOf(otherFile(u"Computer.jpg"_s));
    replaceByRename(path, mended);
    ASSERT_TRUE(reloaded(before, ReloadMs));
    EXPECT_EQ(panel("Photo")->picture().bytes(), mended);

    // Broken again after it read: the user hears of it again.
    writeInPlace(path, "broken once more");
    EXPECT_TRUE(waitFor([&] { return notices() == 2; }, ReloadMs));
}

// Each case waits the full quiet period and must bring no step. The Photo bytes and the notice
// count are checked only after all cases, so deleting Photo.jpg must leave its picture in place.
TEST_F(LiveReload, NothingComesWithoutANewPicture) {
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const QString photo = skinFile(u"Photo.jpg"_s);
    const std::vector<Case> cases = {
        {"a deleted file leaves its picture", [&] { ASSERT_TRUE(QFile::remove(photo)); }},
        {"the same bytes saved again",
         [&] {
             replaceByRename(skinFile(u"Computer.jpg"_s), bytesOf(skinFile(u"Computer.jpg"_s)));
         }},
        {"the editor's own save over the skin",
         [&] {
             // Saving under the skin's own name rewrites the watched files from inside the editor,
             // and that save must not come back as reloads.
             modal->answer(std::optional<QString>(u"Keramik"_s));
             modal->answer(TMsgResult::No);
             form.actions().N5->trigger();
         }},
        {"a file no picture was read from",
         [&] { writeInPlace(skinFile(u"Unused.jpg"_s), bytesOf(skinFile(u"Computer.jpg"_s))); }},
    };
    const QByteArray photoBytes = panel("Photo")->picture().bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = steps();
        c.act();
        EXPECT_FALSE(reloaded(before, QuietMs));
    }
    EXPECT_EQ(panel("Photo")->picture().bytes(), photoBytes);
    EXPECT_EQ(notices(), 0);
}

// A skin's picture that becomes a link out of the game folders is not read through it.
TEST_F(LiveReload, ASkinsPictureIsReadAgainOnlyInsideTheGameFolders) {
    // Computer.jpg becomes a link to a copy in a temporary folder. The read through the link fails
    // with a notice, and the panel keeps the bytes it had.
    const QTemporaryDir outside;
    const QString secret = outside.filePath(u"secret.jpg"_s);
    QFile::copy(otherFile(u"Computer.jpg"_s), secret);
    const QString path = skinFile(u"Computer.jpg"_s);
    const QByteArray good = bytesOf(path);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(secret, path));
    ASSERT_TRUE(waitFor([&] { return notices() == 1; }, ReloadMs));
    EXPECT_EQ(panel("Computer")->picture().bytes(), good);
}

} // namespace
