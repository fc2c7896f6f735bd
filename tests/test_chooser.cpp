/*
 * Drives the skin chooser dialog, TChSkin, over temporary game folders and checks how it lists
 * .zvs files from the Skins folder, shows each entry's About details, follows keys and clicks, and
 * raises boxes or shell calls through the scripted modal layer. Each test writes its skin files
 * before calling show(), because the list is built at opening; tests that change files later close
 * and reopen the dialog. TScriptedModalGuard records every box and shell call, so tests assert on
 * modal->calls() instead of real windows. The Chooser fixture starts from an empty Skins folder,
 * while ChooserOnDemoGame uses the demo game's skins so that choosing really loads a skin into the
 * main form.
 */
#include "catalogue/Skn.h"
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Label.h"
#include "platform/base/CodePage.h"
#include "support/GameFolder.h"
#include "support/NativeNames.h"
#include "support/ScriptedModal.h"
#include "support/UnreadableFiles.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// Writes raw bytes so each test controls the encoding exactly; a failed open fails the current
// test, but an ASSERT inside a void helper only returns from the helper, so the caller carries on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Builds an About section with CRLF line ends, encoded through toCp1251; empty arguments give keys
// with empty values, and the result holds no other section.
QByteArray aboutSection(const QString& author, const QString& mail, const QString& comment) {
    return toCp1251(QStringLiteral("[About]\r\nAuthor=%1\r\nMail=%2\r\nComment=%3\r\n")
                        .arg(author, mail, comment));
}

// Collects the item texts in row order so a whole list can be compared with one expected
// QStringList.
QStringList entries(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Defaulted equality lets EXPECT_EQ compare everything shown for a row at once; a
// default-constructed Details stands for empty details.
struct Details {
    QString author, mail, comment;
    bool operator==(const Details&) const = default;
};

// gtest uses this overload to print a Details on a failed comparison, as author | mail | comment.
void PrintTo(const Details& d, std::ostream* os) {
    *os << d.author.toStdString() << " | " << d.mail.toStdString() << " | "
        << d.comment.toStdString();
}

// A game folder with its own Skins folder, the main window in its design state and the
// chooser on top of it.
class Chooser : public ::testing::Test {
protected:
    // Skins is made before the form is pointed at the folder, and the path is given with native
    // separators, as the form receives it elsewhere.
    Chooser() {
        QDir(folder.path()).mkdir(QStringLiteral("Skins"));
        form.setGameDir(QDir::toNativeSeparators(folder.path()));
    }

    // An empty name gives the Skins folder itself, which tests pass to QDir to clear or fill it.
    QString skins(const QString& name = {}) const {
        return folder.file(QStringLiteral("Skins/") + name);
    }

    // Label2 holds the author, Label4 the mail and Memo1 the comment of the current entry.
    Details shown() const {
        return {chooser.Label2()->text(), chooser.Label4()->text(), chooser.Memo1()->toPlainText()};
    }

    // Members are built in declaration order, so the modal guard is in place before the form and
    // chooser exist, and the folder exists before the form is pointed at it; destruction runs in
    // reverse.
    TScriptedModalGuard modal;
    TWorkingFolder folder;
    TMainForm form{nullptr, false};
    TChSkin chooser{&form};
};

TEST_F(Chooser, ListsTheSkinFilesOfTheFolderSortedWithoutRegardToCase) {
    struct Case {
        const char* name;
        QStringList files;
        QStringList folders;
        QStringList listed;
    };
    // Each case gives files written with an About section, subfolders made in Skins, and the names
    // expected: only the last .zvs is stripped, its case is ignored, other files are left out,
    // folders named .zvs are listed, and ordering ignores letter case, with ё sorted next to е.
    const std::vector<Case> cases = {
        {"sorted as added", {u"b.zvs"_s, u"a.zvs"_s, u"c.zvs"_s}, {}, {u"a"_s, u"b"_s, u"c"_s}},
        {"letter case",
         {u"beta.zvs"_s, u"Alpha.zvs"_s, u"gamma.zvs"_s},
         {},
         {u"Alpha"_s, u"beta"_s, u"gamma"_s}},
        {"more dots",
         {u"Winter.night.zvs"_s, u"Winter.zvs"_s},
         {},
         {u"Winter"_s, u"Winter.night"_s}},
        {"upper-case extension",
         {u"Winter.ZVS"_s, u"Autumn.Zvs"_s},
         {},
         {u"Autumn"_s, u"Winter"_s}},
        {"a folder named like a skin",
         {u"Keramik.zvs"_s},
         {u"Pack.zvs"_s, u"Keramik"_s},
         {u"Keramik"_s, u"Pack"_s}},
        {"other files",
         {u"notes.txt"_s, u"old.zvs.bak"_s, u".zvs"_s, u"Keramik.zvs"_s},
         {},
         {u"Keramik"_s}},
        {"Cyrillic names",
         {u"Зима.zvs"_s, u"Весна.zvs"_s, u"осень.zvs"_s},
         {},
         {u"Весна"_s, u"Зима"_s, u"осень"_s}},
        {"ё among е, not after я",
         {u"Яблоко.zvs"_s, u"ёж.zvs"_s, u"Жук.zvs"_s, u"Ель.zvs"_s, u"еж.zvs"_s},
         {},
         {u"еж"_s, u"ёж"_s, u"Ель"_s, u"Жук"_s, u"Яблоко"_s}},
        {"nothing", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty Skins folder so files from the previous case do not leak
        // into its list.
        QDir(skins()).removeRecursively();
        QDir(folder.path()).mkdir(QStringLiteral("Skins"));
        for (const QString& file : c.files)
            writeBytes(skins(file), aboutSection(file, {}, {}));
        for (const QString& sub : c.folders)
            QDir(skins()).mkdir(sub);
        chooser.show();
        EXPECT_EQ(entries(chooser.ListBox1()), c.listed);
        // An empty list has no current row, -1; otherwise the first entry is selected at opening.
        EXPECT_EQ(chooser.ListBox1()->currentRow(), c.listed.isEmpty() ? -1 : 0);
        // Closing lets the next case's show() build the list again.
        chooser.close();
    }
}

TEST_F(Chooser, ShowsTheDetailsOfTheSelectedSkinAtOpeningAndAtEachArrowKey) {
    writeBytes(skins(QStringLiteral("a.zvs")),
               aboutSection(QStringLiteral("Анна"), QStringLiteral("anna@example.org"),
                            QStringLiteral("Первый скин, с длинным комментарием, который не "
                                           "помещается в одну строку поля.")));
    // A file with no About section, so its row must show empty details.
    writeBytes(skins(QStringLiteral("b.zvs")), QByteArrayLiteral("[Style]\r\nTextSize=8\r\n"));
    writeBytes(skins(QStringLiteral("c.zvs")),
               aboutSection(QStringLiteral("Вера"), QStringLiteral("vera@example.org"), {}));
    writeBytes(skins(QStringLiteral("d.zvs")),
               aboutSection(QStringLiteral("Дина"), QStringLiteral("dina@example.org"),
                            QStringLiteral("исчезнет")));
    // A folder named with the skin extension: it is still listed, as entry e, but has nothing to
    // read.
    QDir(skins()).mkdir(QStringLiteral("e.zvs"));
    chooser.show();
    QFile::remove(skins(QStringLiteral("d.zvs"))); // vanishes after the list was built

    // One Details per row, a to e, in list order.
    const Details expected[] = {
        {QStringLiteral("Анна"), QStringLiteral("anna@example.org"),
         QStringLiteral("Первый скин, с длинным комментарием, который не помещается в одну "
                        "строку поля.")},
        {}, // no About section
        {QStringLiteral("Вера"), QStringLiteral("vera@example.org"), {}},
        {}, // vanished
        {}, // a folder
    };
    // Row 0 is current at opening; each later row is reached with one Down key, so the details
    // must follow keyboard moves as well as clicks.
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        if (row > 0)
            QTest::keyClick(chooser.ListBox1(), Qt::Key_Down);
        EXPECT_EQ(chooser.ListBox1()->currentRow(), row);
        EXPECT_EQ(shown(), expected[row]);
    }
    // After the last, empty entry the memo holds a single block, so no line of an earlier comment
    // is left behind.
    EXPECT_EQ(chooser.Memo1()->document()->blockCount(), 1);
}

// An entry whose file cannot be read shows empty details, as a file without them does, and
// the list goes on working; only choosing it tells why it cannot be opened.
TEST_F(Chooser, AnUnreadableEntryShowsEmptyDetailsAndOnlyChoosingItFails) {
    // Each way of making an unreadable file is tried on a fresh folder; a way that cannot be made
    // here returns false and is skipped.
    for (const TUnreadableFile& unreadable : unreadableFiles()) {
        SCOPED_TRACE(unreadable.what);
        QDir(skins()).removeRecursively();
        QDir(folder.path()).mkdir(QStringLiteral("Skins"));
        writeBytes(skins(QStringLiteral("a.zvs")),
                   aboutSection(QStringLiteral("Анна"), QStringLiteral("anna@example.org"),
                                QStringLiteral("Первый")));
        if (!unreadable.make(skins(QStringLiteral("b.zvs")))) {
            std::cout << "skipped: " << unreadable.what << "\n";
            continue;
        }
        // More entries than the list shows at once.
        for (int i = 0; i < 30; ++i)
            writeBytes(skins(QStringLiteral("c%1.zvs").arg(i, 2, 10, QLatin1Char('0'))),
                       aboutSection(QStringLiteral("C"), {}, {}));
        // a.zvs sorts first and is selected at opening, so seeing its author proves the list was
        // read.
        chooser.show();
        ASSERT_EQ(shown().author, QStringLiteral("Анна"));
        // Calls made while opening are dropped so the checks below count only the click and the
        // two commands.
        modal->clearCalls();

        QListWidget* list = chooser.ListBox1();
        // A real mouse click on the centre of row 1 moves the selection the way a user would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        EXPECT_TRUE(modal->calls().empty()) << "no box for the details";
        EXPECT_EQ(shown(), Details{});
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(1)});

        // The mail link works with an empty address and takes its subject, b, from the list entry;
        // Button2 then tries to load b and must report why it cannot.
        chooser.Label4Click();
        QTest::mouseClick(chooser.Button2(), Qt::LeftButton);
        // Exactly two calls are expected: the shell link first, then the error box.
        ASSERT_EQ(modal->calls().size(), 2u);
        EXPECT_EQ(modal->calls()[0].text, QStringLiteral("mailto:?subject=b"));
        EXPECT_EQ(modal->calls()[1].icon, TMsgIcon::Error);
        EXPECT_TRUE(modal->calls()[1].text.startsWith(QStringLiteral("Cannot open file")))
            << modal->calls()[1].text.toStdString();

        // The list still follows its current entry: clicks select and keys scroll.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        EXPECT_EQ(shown().author, QStringLiteral("Анна"));
        EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
        // End jumps to the last of the 32 rows (a, b and c00 to c29); the rectangle check proves
        // the list scrolled it into view.
        QTest::keyClick(list, Qt::Key_End);
        EXPECT_EQ(list->currentRow(), list->count() - 1);
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->currentItem())));
        chooser.close();
    }
}

TEST_F(Chooser, EachOpeningRebuildsTheListAndSelectsTheFirstEntry) {
    writeBytes(skins(QStringLiteral("b.zvs")), aboutSection(QStringLiteral("B"), {}, {}));
    writeBytes(skins(QStringLiteral("c.zvs")), aboutSection(QStringLiteral("C"), {}, {}));
    chooser.show();
    // Moving to row 1 before closing checks that the selection is not kept across openings.
    chooser.ListBox1()->setCurrentRow(1);
    chooser.close();
    // a.zvs is written while the dialog is closed; it can only appear first if the list is read
    // again at reopening.
    writeBytes(skins(QStringLiteral("a.zvs")), aboutSection(QStringLiteral("A"), {}, {}));
    chooser.show();
    EXPECT_EQ(entries(chooser.ListBox1()), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(chooser.ListBox1()->currentRow(), 0);
    // The details are refreshed for the new first entry too.
    EXPECT_EQ(chooser.Label2()->text(), QStringLiteral("A"));
}

TEST_F(Chooser, EscapeClosesFromEveryControl) {
    // The dialog itself and each of its controls; Escape pressed on any of them must close the
    // dialog.
    const std::vector<QWidget*> controls = {&chooser,          chooser.ListBox1(),
                                            chooser.Memo1(),   chooser.Button1(),
                                            chooser.Button2(), chooser.Button3()};
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        // Shown again each round, since the previous Escape closed it.
        chooser.show();
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(chooser.isVisible());
    }
    chooser.show();
    // Button3 also closes the dialog when clicked.
    QTest::mouseClick(chooser.Button3(), Qt::LeftButton);
    EXPECT_FALSE(chooser.isVisible());
}

TEST_F(Chooser, LinksGoToTheShellWithTheSkinNameAsSubject) {
    writeBytes(skins(QStringLiteral("Keramik.zvs")),
               aboutSection(QStringLiteral("Мастер"), QStringLiteral("keramik@example.org"), {}));
    chooser.show();
    // Clicking the mail label, Label4, hands a mailto link to the shell with the skin name as
    // subject; Button1 then opens the web page through the shell as well.
    QTest::mouseClick(chooser.Label4(), Qt::LeftButton);
    QTest::mouseClick(chooser.Button1(), Qt::LeftButton);
    ASSERT_EQ(modal->calls().size(), 2u);
    // The recorder labels these calls shell, which sets them apart from message boxes.
    EXPECT_EQ(modal->calls()[0].kind, QStringLiteral("shell"));
    EXPECT_EQ(modal->calls()[0].text, QStringLiteral("mailto:keramik@example.org?subject=Keramik"));
    EXPECT_EQ(modal->calls()[1].text,
              QStringLiteral("https://zelvora4.example.org/Soft/ScreenShots/ZV4skins.htm"));
}

TEST(SkinMailLink, EncodesWhatWouldCutTheSubjectOrAddFields) {
    struct Case {
        const char16_t* address;
        const char16_t* name;
        const char16_t* link;
    };
    // Address, skin name and expected link per case: characters that would end the subject or
    // start another field, such as &, #, ?, = and %, and spaces are percent-encoded, a ? in the
    // address too, and non-ASCII names become their percent-encoded UTF-8 bytes; for example Rock
    // & Roll gives Rock%20%26%20Roll.
    const Case cases[] = {
        {u"keramik@example.org", u"Keramik", u"mailto:keramik@example.org?subject=Keramik"},
        {u"a.b-c_d@example.org", u"Winter.night",
         u"mailto:a.b-c_d@example.org?subject=Winter.night"},
        {u"me@example.org", u"Rock & Roll", u"mailto:me@example.org?subject=Rock%20%26%20Roll"},
        {u"me@example.org", u"No#1?cc=x", u"mailto:me@example.org?subject=No%231%3Fcc%3Dx"},
        {u"me@example.org", u"100%", u"mailto:me@example.org?subject=100%25"},
        {u"me@example.org?bcc=x@y.z", u"a", u"mailto:me@example.org%3Fbcc%3Dx@y.z?subject=a"},
        {u"me@example.org", u"Зима", u"mailto:me@example.org?subject=%D0%97%D0%B8%D0%BC%D0%B0"},
    };
    for (const Case& c : cases) {
        const QString address = QString::fromUtf16(c.address);
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(skinMailLink(address, name), QString::fromUtf16(c.link));
    }
}

TEST_F(Chooser, WithoutSkinsTheDetailsAreEmptyAndCommandsDoNothing) {
    // With an empty Skins folder there is no current entry, so choosing, the mail link and Enter
    // must raise nothing and leave the dialog open.
    chooser.show();
    EXPECT_EQ(shown(), Details{});
    QTest::mouseClick(chooser.Button2(), Qt::LeftButton);
    chooser.Label4Click();
    QTest::keyClick(chooser.ListBox1(), Qt::Key_Return);
    EXPECT_TRUE(modal->calls().empty());
    EXPECT_TRUE(chooser.isVisible());
}

// The demo game's skins, loaded into the real main window.
class ChooserOnDemoGame : public ::testing::Test {
protected:
    ChooserOnDemoGame() {
        form.setGameDir(QDir::toNativeSeparators(game.path()));
        // Shown here so each test starts with the list built from the demo skins; tests that add
        // files close and reopen to rebuild it.
        chooser.show();
    }

    TScriptedModalGuard modal;
    TDemoGameFolder game;
    TMainForm form{nullptr, false};
    TChSkin chooser{&form};
};

TEST_F(ChooserOnDemoGame, EnterDoubleClickAndChooseLoadTheSelectedSkinAndStayOpen) {
    ASSERT_EQ(entries(chooser.ListBox1()), (QStringList{u"Keramik"_s, u"Sumerki"_s}));
    // Four ways of choosing; each is tried on row 1 and then row 0, so a trigger that ignored the
    // selection would leave the loaded mail unchanged and fail.
    const std::vector<std::pair<const char*, std::function<void(TChSkin&)>>> triggers = {
        {"Enter", [](TChSkin& c) { QTest::keyClick(c.ListBox1(), Qt::Key_Return); }},
        {"double-click",
         [](TChSkin& c) {
             // The single click makes the item under the cursor current before the double click
             // chooses it.
             const QPoint at = c.ListBox1()->visualItemRect(c.ListBox1()->currentItem()).center();
             QTest::mouseClick(c.ListBox1()->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(c.ListBox1()->viewport(), Qt::LeftButton, {}, at);
         }},
        {"Выбрать", [](TChSkin& c) { QTest::mouseClick(c.Button2(), Qt::LeftButton); }},
        {"Enter on Выбрать", [](TChSkin& c) { QTest::keyClick(c.Button2(), Qt::Key_Return); }},
    };
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        for (int row : {1, 0}) {
            chooser.ListBox1()->setCurrentRow(row);
            trigger(chooser);
            // The main form's author mail tells which skin was loaded: Sumerki's for row 1,
            // Keramik's for row 0.
            EXPECT_EQ(form.authorInfo().mail, row == 1 ? QStringLiteral("sumerki@example.org")
                                                       : QStringLiteral("keramik@example.org"));
            // Choosing neither closes the dialog nor moves the selection.
            EXPECT_TRUE(chooser.isVisible());
            EXPECT_EQ(chooser.ListBox1()->currentRow(), row);
        }
    }
    EXPECT_TRUE(modal->calls().empty());
}

TEST_F(ChooserOnDemoGame, AFailingLoadIsReportedAndTheDialogStaysOpen) {
    // Broken.zvs names a taskbar picture that the test never creates, so loading it must fail.
    writeBytes(game.file(QStringLiteral("Skins/Broken.zvs")),
               QByteArrayLiteral("[Bitmaps]\r\nTaskBar=Broken\\Taskbar.jpg\r\n"
                                 "[Bitmaps parameters]\r\nTaskBarActive=1\r\n"));
    chooser.close();
    chooser.show();
    // Broken sorts before Keramik and Sumerki, so it is row 0 and current at opening.
    ASSERT_EQ(chooser.ListBox1()->item(0)->text(), QStringLiteral("Broken"));
    QTest::mouseClick(chooser.Button2(), Qt::LeftButton);
    ASSERT_EQ(modal->calls().size(), 1u);
    EXPECT_EQ(modal->calls()[0].icon, TMsgIcon::Error);
    EXPECT_TRUE(modal->calls()[0].text.startsWith(QStringLiteral("Cannot open file")))
        << modal->calls()[0].text.toStdString();
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(chooser.ListBox1()->currentRow(), 0);
}

// The details come from inside the game folder only: a skin file leading out is reported,
// and nothing it holds is shown.
TEST_F(ChooserOnDemoGame, ASkinFileLeadingOutIsNotRead) {
    const QTemporaryDir outside;
    const QString secret = outside.filePath(QStringLiteral("secret.ini"));
    writeBytes(secret, aboutSection(u"Secret"_s, u"secret@example.org"_s, u"Secret"_s));
    // A symbolic link inside Skins to a file outside the game folder.
    ASSERT_TRUE(QFile::link(secret, game.file(QStringLiteral("Skins/Anna.zvs"))));
    chooser.close();
    chooser.show();
    // Anna sorts first, so its details are the ones shown at opening.
    ASSERT_EQ(chooser.ListBox1()->item(0)->text(), QStringLiteral("Anna"));
    EXPECT_EQ(chooser.Label2()->text(), QString()) << "shown as an unreadable entry";
    // Opening raises no box; the refusal appears only on choosing.
    EXPECT_TRUE(modal->calls().empty());
    QTest::mouseClick(chooser.Button2(), Qt::LeftButton);
    ASSERT_EQ(modal->calls().size(), 1u);
    EXPECT_TRUE(modal->calls()[0].text.startsWith(QStringLiteral("Cannot open file")))
        << modal->calls()[0].text.toStdString();
}

#ifdef Q_OS_UNIX
// Windows archives leave skin names in code page 1251 bytes, which are not UTF-8: such a skin
// is listed under the name its author gave it and opens.
TEST_F(ChooserOnDemoGame, ASkinNamedInCodePage1251IsListedAndOpens) {
    QFile keramik(game.file(QStringLiteral("Skins/Keramik.zvs")));
    ASSERT_TRUE(keramik.open(QIODevice::ReadOnly));
    // The path is built as bytes: the folder's encoded name followed by the name's code page 1251
    // bytes, which are not valid UTF-8.
    const QByteArray zima = QFile::encodeName(game.file(QStringLiteral("Skins/"))) +
                            toCp1251(QStringLiteral("Зима.zvs"));
    // The temporary folder cannot remove what its listing does not show.
    const auto remove = qScopeGuard([&zima] { removeNativeTree(zima); });
    // A copy of Keramik with its mail changed, so the loaded mail proves this file was the one
    // read.
    ASSERT_TRUE(writeNativeFile(zima, keramik.readAll().replace("keramik@", "zima@")));
    chooser.close();
    chooser.show();
    // The entry is listed under its Cyrillic name and sorts after the Latin names.
    ASSERT_EQ(entries(chooser.ListBox1()), (QStringList{u"Keramik"_s, u"Sumerki"_s, u"Зима"_s}));
    chooser.ListBox1()->setCurrentRow(2);
    QTest::mouseClick(chooser.Button2(), Qt::LeftButton);
    EXPECT_TRUE(modal->calls().empty());
    EXPECT_EQ(form.authorInfo().mail, QStringLiteral("zima@example.org"));
}
#endif

TEST(ChooserAfterSave, ReopeningListsTheSkinJustSaved) {
    TScriptedModalGuard modal;
    TDemoGameFolder game;
    // Opening and closing once before the save lists the skins as they were, so the check below
    // shows the list is not kept between openings.
    TMainForm form; // starts as the program does: the default skin loaded
    TChSkin chooser{&form};
    chooser.show();
    chooser.close();
    // Answers queued for the save: the name prompt receives Novy and the following question
    // receives No.
    modal->answer(std::optional<QString>(QStringLiteral("Novy")));
    modal->answer(TMsgResult::No); // not the game's default
    // N5Click runs the save, using up the two queued answers.
    form.N5Click();
    chooser.show();
    EXPECT_EQ(entries(chooser.ListBox1()), (QStringList{u"Keramik"_s, u"Novy"_s, u"Sumerki"_s}));
}

} // namespace
