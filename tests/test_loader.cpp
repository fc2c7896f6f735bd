/*
 * Loads skin files into the editor's main form with LoadSkin and checks what a skin sets: places,
 * button and panel pictures, picture kinds and flags, colours, fonts, author information and the
 * limit at which side panels fold. Each test starts from a demo game folder with the scripted
 * modal guard in place and a form built with nullptr and false, whose game directory is set in
 * SetUp. Most edge cases copy Keramik.zvs to Test.zvs, change the copy through TIniFile or by
 * removing lines, and load it into a fresh form. Failures show as TError messages, as what a load
 * that stopped midway left behind, or as error boxes the modal records when default-built forms
 * read Config.ini at start-up.
 */
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/Image.h"
#include "platform/WidgetFont.h"
#include "platform/base/Errors.h"
#include "platform/files/IniFile.h"
#include "skin/core/Elements.h"
#include "support/GameFolder.h"
#include "support/Permissions.h"
#include "support/ScriptedModal.h"
#include "support/SkinState.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <optional>

namespace {

class Loader : public ::testing::Test {
protected:
    TDemoGameFolder folder;
    TScriptedModalGuard modal;
    // This form gets its game directory only in SetUp. The default-built forms in the start-up
    // tests load a skin as they are made.
    TMainForm form{nullptr, false};

    // skinPath joins gameDir and a file with backslashes, the form LoadSkin is given. skinFile
    // goes through the folder to the real file, for reading and writing it.
    void SetUp() override { form.setGameDir(QDir::toNativeSeparators(folder.path())); }

    QString skinPath(const QString& file) const {
        return form.gameDir() + QStringLiteral("\\Skins\\") + file;
    }
    QString skinFile(const QString& file) const {
        return folder.file(QStringLiteral("Skins/") + file);
    }

    // A copy of the Keramik skin, changed by `edit`, as "Test.zvs".
    QString testSkin(const std::function<void(TIniFile&)>& edit = {}) {
        // The old copy is removed first, because QFile::copy does not overwrite an existing file.
        QFile::remove(skinFile(QStringLiteral("Test.zvs")));
        QFile::copy(skinFile(QStringLiteral("Keramik.zvs")), skinFile(QStringLiteral("Test.zvs")));
        // The TIniFile is opened on the copy, so every edit lands in Test.zvs and Keramik.zvs
        // stays untouched for the next case.
        TIniFile ini(skinFile(QStringLiteral("Test.zvs")));
        if (edit)
            edit(ini);
        return skinPath(QStringLiteral("Test.zvs"));
    }

    // Removes every line of the test skin matching `pattern` (a whole section's keys, say).
    void removeLines(const QString& pattern) {
        // Each line is decoded as Latin-1, trimmed and matched case-insensitively, so ^Photo= also
        // catches an indented key. The lines that remain are joined with \n and written back over
        // the file.
        QFile file(skinFile(QStringLiteral("Test.zvs")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
        lines.removeIf([&](const QByteArray& l) {
            return re.match(QString::fromLatin1(l).trimmed()).hasMatch();
        });
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join('\n'));
    }
};

// Every expectation is read back from the same Keramik.zvs, so the test holds whatever values the
// skin carries. Each button must be a quarter of its image's width, and the images listed in kinds
// must carry the picture kind their files have.
TEST_F(Loader, DemoSkinAppliesEverythingItCarries) {
    LoadSkin(form, skinPath(QStringLiteral("Keramik.zvs")));
    const TIniFile ini(skinFile(QStringLiteral("Keramik.zvs")));
    // Reads a Position entry, or -1 when it is absent.
    const auto position = [&](const char* key) {
        return ini.ReadInteger(QStringLiteral("Position"), QLatin1String(key), -1);
    };
    EXPECT_EQ(form.buttons()[1]->pos(), QPoint(position("StartLeft"), position("StartTop")));
    EXPECT_EQ(form.buttons()[9]->pos(), QPoint(position("NewsLeft"), position("NewsTop")));
    EXPECT_EQ(form.images()[4]->pos(), QPoint(position("TaskbarLeft"), position("TaskbarTop")));
    EXPECT_EQ(form.label45()->pos(), QPoint(position("VersionLeft"), position("VersionTop")));
    for (size_t i = 1; i <= 10; ++i) {
        EXPECT_FALSE(form.buttons()[i]->image().isNull());
        EXPECT_EQ(form.buttons()[i]->width(), form.buttons()[i]->image().width() / 4);
        EXPECT_TRUE(form.buttons()[i]->transparent());
    }
    EXPECT_EQ(form.images()[4]->size(), form.images()[4]->picture().size());
    EXPECT_TRUE(form.images()[4]->transparent());
    const struct {
        int image;
        TPictureKind kind;
    } kinds[] = {{1, TPictureKind::Jpeg},   {6, TPictureKind::Metafile}, {9, TPictureKind::Gif},
                 {2, TPictureKind::Bitmap}, {3, TPictureKind::Metafile}, {8, TPictureKind::Icon},
                 {13, TPictureKind::Jpeg}};
    for (const auto& k : kinds)
        EXPECT_EQ(form.images()[size_t(k.image)]->picture().kind(), k.kind) << k.image;
    EXPECT_TRUE(form.images()[6]->stretch());
    EXPECT_TRUE(form.images()[13]->center());
    EXPECT_EQ(form.color(),
              ini.ReadInteger(QStringLiteral("Style"), QStringLiteral("WindowColor"), 1));
    EXPECT_EQ(widgetFont(form.dateLabel()).name, QStringLiteral("Arial"));
    EXPECT_EQ(widgetFont(form.dateLabel()).size, 8);
    EXPECT_EQ(widgetFont(form.groupBoxes()[12]).color,
              ini.ReadInteger(QStringLiteral("Style"), QStringLiteral("TextColor"), 1));
    EXPECT_EQ(form.authorInfo().mail, QStringLiteral("keramik@example.org"));
    // Here the limit equals StartTop. When the buttons differ, the smallest top sets it, as an
    // edge case shows.
    EXPECT_EQ(form.unfoldLimit(), position("StartTop"));
}

// Keramik is loaded first so the failed load has something to clear. The failed load leaves every
// panel, the taskbar included, an empty Bitmap, takes centring off the panels and makes every
// button opaque, then stops before the window colour, which keeps Keramik's value.
TEST_F(Loader, MissingSkinFileClearsPicturesThenFailsAtTheStartButton) {
    LoadSkin(form, skinPath(QStringLiteral("Keramik.zvs")));
    const TColor colour = form.color();
    try {
        LoadSkin(form, skinPath(QStringLiteral("Missing.zvs")));
        FAIL() << "the load must fail";
    } catch (const TError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open file \""))) << e.what();
    }
    EXPECT_TRUE(form.images()[4]->picture().isEmpty());
    EXPECT_EQ(form.images()[4]->picture().kind(), TPictureKind::Bitmap);
    for (size_t i : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
        EXPECT_EQ(form.images()[i]->picture().kind(), TPictureKind::Bitmap) << i;
        EXPECT_TRUE(form.images()[i]->picture().isEmpty()) << i;
        EXPECT_FALSE(form.images()[i]->center()) << i;
    }
    for (size_t i = 1; i <= 10; ++i)
        EXPECT_FALSE(form.buttons()[i]->transparent());
    EXPECT_EQ(form.color(), colour) << "later steps are not reached";
}

// One loader edge case. edit changes the copied skin, removePattern then deletes matching lines,
// before prepares the fresh form, and check inspects it after a load that must not throw.
struct EdgeCase {
    const char* name;
    std::function<void(TIniFile&)> edit;
    const char* removePattern; // lines removed from the copy, or nullptr
    std::function<void(TMainForm&)> before;
    std::function<void(TMainForm&)> check;
};

TEST_F(Loader, EdgeCases) {
    const QString params = QStringLiteral("Bitmaps parameters");
    const QString position = QStringLiteral("Position");
    const std::vector<EdgeCase> cases = {
        {"stretched panel keeps its centring",
         [&](TIniFile& ini) {
             // The file asks for stretch with Center 0, yet centring set on the form before the
             // load must still be on afterwards.
             ini.WriteString(params, QStringLiteral("ComputerStretch"), QStringLiteral("1"));
             ini.WriteString(params, QStringLiteral("ComputerCenter"), QStringLiteral("0"));
         },
         nullptr, [](TMainForm& f) { f.images()[1]->setCenter(true); },
         [](TMainForm& f) {
             EXPECT_TRUE(f.images()[1]->stretch());
             EXPECT_TRUE(f.images()[1]->center());
         }},
        {"all panels inactive",
         {},
         "Active=1$",
         {},
         [](TMainForm& f) {
             // Removing every line ending in Active=1 leaves each panel with a graphic that is
             // present but empty. A panel after the failed step of a broken load, by contrast, has
             // none.
             for (size_t i : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
                 EXPECT_TRUE(f.images()[i]->picture().hasGraphic()) << i;
                 EXPECT_TRUE(f.images()[i]->picture().isEmpty()) << i;
             }
         }},
        {"PhotoActive without Photo shows Default.jpg",
         {},
         "^Photo=",
         {},
         [](TMainForm& f) {
             // The Photo key is removed while PhotoActive stays, and the panel must still hold a
             // 205 by 232 JPEG.
             EXPECT_EQ(f.images()[13]->picture().kind(), TPictureKind::Jpeg);
             EXPECT_EQ(f.images()[13]->picture().size(), QSize(205, 232));
         }},
        {"buttons at Top 500 fold the Videocard panel",
         [&](TIniFile& ini) {
             // With every button top at 500 the limit is 500. That lies below 537, the largest top
             // at which group box 12 still folds in PanelsMeetingTheButtonRowFold, so boxes 12 and
             // 3 fold to 16 high and box 9 sits at 344.
             for (const char* key : {"Start", "Home", "Devices", "Install", "Testing",
                                     "Communication", "Work", "Rest", "Bank", "News"})
                 ini.WriteInteger(position, QLatin1String(key) + QStringLiteral("Top"), 500);
         },
         nullptr,
         {},
         [](TMainForm& f) {
             EXPECT_EQ(f.unfoldLimit(), 500);
             EXPECT_EQ(f.groupBoxes()[12]->height(), 16);
             EXPECT_EQ(f.groupBoxes()[9]->y(), 344);
             EXPECT_EQ(f.groupBoxes()[3]->height(), 16);
         }},
        {"the highest button sets the limit, not Start",
         [&](TIniFile& ini) {
             // Start is lowest at 576 and News highest at 500, and the limit follows the smallest
             // top, 500.
             ini.WriteInteger(position, QStringLiteral("StartTop"), 576);
             ini.WriteInteger(position, QStringLiteral("HomeTop"), 540);
             ini.WriteInteger(position, QStringLiteral("NewsTop"), 500);
         },
         nullptr,
         {},
         [](TMainForm& f) { EXPECT_EQ(f.unfoldLimit(), 500); }},
        {"inactive taskbar: an empty bitmap, switches off, transparency kept",
         [&](TIniFile& ini) {
             // TaskbarActive 0 switches off the stretch and centring that before set.
             // TaskbarTransparent 0 does not undo the transparency set there.
             ini.WriteString(params, QStringLiteral("TaskbarActive"), QStringLiteral("0"));
             ini.WriteString(params, QStringLiteral("TaskbarTransparent"), QStringLiteral("0"));
         },
         nullptr,
         [](TMainForm& f) {
             f.images()[4]->setStretch(true);
             f.images()[4]->setCenter(true);
             f.images()[4]->setTransparent(true);
         },
         [](TMainForm& f) {
             EXPECT_TRUE(f.images()[4]->picture().hasGraphic());
             EXPECT_TRUE(f.images()[4]->picture().isEmpty());
             EXPECT_EQ(f.images()[4]->picture().kind(), TPictureKind::Bitmap);
             EXPECT_FALSE(f.images()[4]->stretch());
             EXPECT_FALSE(f.images()[4]->center());
             EXPECT_TRUE(f.images()[4]->transparent());
         }},
        {"a button with a colour of its own follows the window again",
         {},
         nullptr,
         [](TMainForm& f) { f.buttons()[3]->setColor(clYellow); },
         [](TMainForm& f) {
             // No entry is edited: the load alone puts button 3 back on its parent's colour.
             // Changing the form's colour afterwards shows the button follows it.
             EXPECT_TRUE(f.buttons()[3]->parentColor());
             EXPECT_EQ(colorToQColor(f.buttons()[3]->color()), colorToQColor(f.color()));
             f.setColor(0x123456);
             EXPECT_EQ(colorToQColor(f.buttons()[3]->color()), colorToQColor(0x123456));
         }},
        {"Internet stays right below a Software panel that the folded Computer moved up",
         [&](TIniFile& ini) {
             for (const char* key : {"Start", "Home", "Devices", "Install", "Testing",
                                     "Communication", "Work", "Rest", "Bank", "News"})
                 ini.WriteInteger(position, QLatin1String(key) + QStringLiteral("Top"), 100);
         },
         nullptr,
         [](TMainForm& f) {
             // Before the load the form is left folded: limit 576, box 3 folded to 16 high, box 9
             // moved to 344, then GroupBox2Click. After a load with every top at 100, box 3 must
             // sit at y 23 and box 9 at 47.
             f.setUnfoldLimit(576);
             f.groupBoxes()[3]->resize(f.groupBoxes()[3]->width(), 16);
             f.groupBoxes()[9]->move(f.groupBoxes()[9]->x(), 344);
             f.GroupBox2Click();
         },
         [](TMainForm& f) {
             EXPECT_EQ(f.groupBoxes()[3]->y(), 23);
             EXPECT_EQ(f.groupBoxes()[9]->y(), 47);
         }},
        {"no Position entries",
         {},
         "(Left|Top)=",
         {},
         [](TMainForm& f) {
             // Without any Left or Top entry every placed element ends at 0,0 and the limit
             // becomes 0, at which boxes 12 and 3 fold.
             for (size_t i = 1; i <= 10; ++i)
                 EXPECT_EQ(f.buttons()[i]->pos(), QPoint(0, 0));
             EXPECT_EQ(f.images()[4]->pos(), QPoint(0, 0));
             EXPECT_EQ(f.usernameLabel()->pos(), QPoint(0, 0));
             EXPECT_EQ(f.unfoldLimit(), 0);
             EXPECT_EQ(f.groupBoxes()[12]->height(), 16);
             EXPECT_EQ(f.groupBoxes()[3]->height(), 16);
         }},
        {"no WindowColor turns the window black",
         {},
         "^WindowColor=",
         {},
         [](TMainForm& f) { EXPECT_EQ(f.color(), 0); }},
        {"a larger panel text style resizes the sample rows",
         [](TIniFile& ini) {
             // With TextSize 14 every label in group box 2 must take its size hint and be taller
             // than 13 pixels.
             ini.WriteInteger(QStringLiteral("Style"), QStringLiteral("TextSize"), 14);
         },
         nullptr,
         {},
         [](TMainForm& f) {
             const auto labels = f.groupBoxes()[2]->findChildren<QLabel*>();
             ASSERT_FALSE(labels.isEmpty());
             for (const QLabel* label : labels) {
                 EXPECT_EQ(label->size(), label->sizeHint()) << label->text().toStdString();
                 EXPECT_GT(label->height(), 13);
             }
         }},
        {"caption size from FontSize, else Size",
         [](TIniFile& ini) {
             // Both Username keys are written, and FontSize 12 must win over Size 9. Date's
             // FontSize line is removed, yet the date label ends at 8, the size it has with the
             // unedited skin.
             ini.WriteString(QStringLiteral("Style"), QStringLiteral("UsernameFontSize"),
                             QStringLiteral("12"));
             ini.WriteString(QStringLiteral("Style"), QStringLiteral("UsernameSize"),
                             QStringLiteral("9"));
         },
         "^(Date|Version)FontSize=",
         {},
         [](TMainForm& f) {
             EXPECT_EQ(widgetFont(f.usernameLabel()).size, 12);
             EXPECT_EQ(widgetFont(f.dateLabel()).size, 8);
         }},
    };
    // Every case gets its own form with the fixture's game directory and a fresh Test.zvs, so no
    // case sees another's changes.
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMainForm fresh{nullptr, false};
        fresh.setGameDir(form.gameDir());
        const QString path = testSkin(c.edit);
        if (c.removePattern)
            removeLines(QLatin1String(c.removePattern));
        if (c.before)
            c.before(fresh);
        ASSERT_NO_THROW(LoadSkin(fresh, path));
        c.check(fresh);
    }
}

// A panel whose bottom edge reaches the button row, exactly or beyond, folds.
TEST_F(Loader, PanelsMeetingTheButtonRowFold) {
    struct Case {
        int buttonsTop;
        bool videocardFolded, softwareFolded;
    };
    // The cases bracket two thresholds. Box 12 folds at a button top of 537 but not at 538, and
    // box 3 folds up to 648 but not at 649. Open, the boxes are 89 and 233 high, and box 9 sits at
    // 559 below an open box 3 or at 344 below a folded one.
    const Case cases[] = {
        {537, true, true}, {538, false, true}, {648, false, true}, {649, false, false}};
    for (const Case& c : cases) {
        const QString path = testSkin([&](TIniFile& ini) {
            for (const char* key : {"Start", "Home", "Devices", "Install", "Testing",
                                    "Communication", "Work", "Rest", "Bank", "News"})
                ini.WriteInteger(QStringLiteral("Position"),
                                 QLatin1String(key) + QStringLiteral("Top"), c.buttonsTop);
        });
        TMainForm fresh{nullptr, false};
        fresh.setGameDir(form.gameDir());
        LoadSkin(fresh, path);
        EXPECT_EQ(fresh.unfoldLimit(), c.buttonsTop);
        EXPECT_EQ(fresh.groupBoxes()[12]->height(), c.videocardFolded ? 16 : 89) << c.buttonsTop;
        EXPECT_EQ(fresh.groupBoxes()[3]->height(), c.softwareFolded ? 16 : 233) << c.buttonsTop;
        EXPECT_EQ(fresh.groupBoxes()[9]->y(), c.softwareFolded ? 344 : 559) << c.buttonsTop;
    }
}

// Relative picture paths that climb above the game folder are refused, with the value in the
// message. The absolute path stays under Skins and at most fails as a missing file, and a path
// that leaves Skins and comes back loads.
TEST_F(Loader, PicturePathsStayInsideTheGameFolder) {
    const QString bitmaps = QStringLiteral("Bitmaps");
    const struct {
        const char* key;
        const char* value;
        bool refused;
    } cases[] = {
        {"Computer", "..\\..\\Outside.bmp", true},
        {"Start", "Keramik\\..\\..\\..\\Outside.bmp", true},
        {"TaskBar", "/etc/hostname", false}, // stays under Skins: a missing file
        {"Photo", "..\\Skins\\Keramik\\..\\Default.jpg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString path = testSkin([&](TIniFile& ini) {
            ini.WriteString(bitmaps, QLatin1String(c.key), QLatin1String(c.value));
        });
        TMainForm fresh{nullptr, false};
        fresh.setGameDir(form.gameDir());
        // Only the wording marks a refusal. Any other TError, such as a missing file, is accepted
        // for cases that are not refused.
        try {
            LoadSkin(fresh, path);
            EXPECT_FALSE(c.refused);
            if (QLatin1String(c.key) == QLatin1String("Photo")) {
                EXPECT_EQ(fresh.images()[13]->picture().kind(), TPictureKind::Jpeg);
            }
        } catch (const TError& e) {
            const bool refused =
                e.message().contains(QStringLiteral("leads out of the game folder"));
            EXPECT_EQ(refused, c.refused) << e.message().toStdString();
            if (refused) {
                EXPECT_TRUE(e.message().contains(QLatin1String(c.value)))
                    << e.message().toStdString();
            }
        }
    }
}

// Links may not take a skin outside the game folder, or the folder Skins leads to: the
// refusal names the file and shows nothing of what it holds, whether or not the process may
// read everything.
TEST(LoaderLinks, NothingOutsideTheGameFolderIsRead) {
    // forEachLinkCase runs the callback for each link case over a demo folder. An allowed case
    // must load without error. A refused one must fail with a message beginning Cannot open file
    // that contains neither 0x nor root:.
    TScriptedModalGuard modal;
    forEachLinkCase<TDemoGameFolder>(
        [](const TLinkCase& c, const TDemoGameFolder& game, const QString&) {
            TMainForm form{nullptr, false};
            form.setGameDir(QDir::toNativeSeparators(game.path()));
            QString message;
            try {
                LoadSkin(form, form.gameDir() + QStringLiteral("\\Skins\\Keramik.zvs"));
            } catch (const TError& e) {
                message = e.message();
            }
            EXPECT_EQ(message.isEmpty(), c.allowed) << message.toStdString();
            if (!c.allowed) {
                EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot open file \"")))
                    << message.toStdString();
                EXPECT_FALSE(message.contains(QStringLiteral("0x")) ||
                             message.contains(QStringLiteral("root:")))
                    << message.toStdString();
            }
        });
}

// TaskbarActive=0 is rewritten as TASKBARACTIVE=1, so a taskbar picture that is not empty shows
// the upper-case key was read. resize(0) truncates the file, opened ReadWrite, before the edited
// text goes back.
TEST_F(Loader, KeysAreFoundWhateverTheirCase) {
    testSkin([](TIniFile& ini) {
        ini.WriteString(QStringLiteral("Bitmaps parameters"), QStringLiteral("TaskbarActive"),
                        QStringLiteral("0"));
    });
    QFile file(skinFile(QStringLiteral("Test.zvs")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray text = file.readAll();
    text.replace("TaskbarActive=0", "TASKBARACTIVE=1");
    file.resize(0);
    file.write(text);
    file.close();
    LoadSkin(form, skinPath(QStringLiteral("Test.zvs")));
    EXPECT_FALSE(form.images()[4]->picture().isEmpty());
}

// A Hacking entry with a .png extension makes the load throw at that picture. The taskbar and
// Computer, loaded earlier, keep their pictures, Software after it has no graphic, and button 1
// has no image, so buttons come later in the load.
TEST_F(Loader, AFailureStopsAtItsStepWithEarlierStepsApplied) {
    const QString path = testSkin([](TIniFile& ini) {
        ini.WriteString(QStringLiteral("Bitmaps"), QStringLiteral("Hacking"),
                        QStringLiteral("Keramik\\Hacking.png"));
    });
    try {
        LoadSkin(form, path);
        FAIL() << "the load must fail";
    } catch (const TError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unknown picture file extension (.png)"));
    }
    EXPECT_FALSE(form.images()[4]->picture().isEmpty()) << "taskbar loaded first";
    EXPECT_FALSE(form.images()[1]->picture().isEmpty()) << "Computer comes before Hacking";
    EXPECT_FALSE(form.images()[6]->picture().hasGraphic()) << "Software comes after";
    EXPECT_TRUE(form.buttons()[1]->image().isNull());
}

// Loading Sumerki and then Keramik twice must give the same properties and pictures as one Keramik
// load, so nothing of an earlier skin or load lingers.
TEST_F(Loader, LoadingTwiceEqualsLoadingOnce) {
    TMainForm twice{nullptr, false};
    twice.setGameDir(form.gameDir());
    LoadSkin(form, skinPath(QStringLiteral("Keramik.zvs")));
    LoadSkin(twice, skinPath(QStringLiteral("Sumerki.zvs")));
    LoadSkin(twice, skinPath(QStringLiteral("Keramik.zvs")));
    LoadSkin(twice, skinPath(QStringLiteral("Keramik.zvs")));
    const TSkinState a = skinState(form), b = skinState(twice);
    EXPECT_TRUE(a.properties == b.properties && a.pictures == b.pictures)
        << describeDifference(a, b).toStdString();
}

// Every place a skin gives, as element and key.
std::vector<std::pair<QWidget*, QString>> placedElements(const TMainForm& f) {
    // Collects the buttons, the taskbar and the captions in save order, each with the key its
    // Position entries are named after.
    std::vector<std::pair<QWidget*, QString>> placed;
    for (const elements::Button& b : elements::Buttons)
        placed.emplace_back(f.button(b), elements::qs(b.key));
    placed.emplace_back(f.images()[4], elements::qs(elements::TaskbarKey));
    for (const elements::Caption& c : elements::CaptionSaveOrder)
        placed.emplace_back(f.caption(c), elements::qs(c.key));
    return placed;
}

// Places at the ends of the 32-bit range: no edge of an element may fall outside Qt's
// coordinates, whatever comes next (another load resizing the buttons, the arrangement
// commands, a drag), so that the editor does the same with and without the sanitizers.
TEST_F(Loader, PlacesAtTheEndsOfTheIntegerRange) {
    // Each case writes its extremes to every Left and Top entry. The first element must land at
    // elements::placeable of those values. The form then survives another skin, the same skin
    // again, the arrange actions and a drag, which must stop at MaxPlace.
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    const struct {
        const char* name;
        int left, top;
    } cases[] = {
        {"largest", Max, Max}, {"smallest", Min, Min}, {"mixed", Max, Min}, {"mixed", Min, Max}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMainForm fresh{nullptr, false};
        fresh.setGameDir(form.gameDir());
        const QString path = testSkin([&](TIniFile& ini) {
            for (const auto& [element, key] : placedElements(fresh)) {
                ini.WriteInteger(QStringLiteral("Position"), key + QStringLiteral("Left"), c.left);
                ini.WriteInteger(QStringLiteral("Position"), key + QStringLiteral("Top"), c.top);
            }
        });
        // The form is shown before loading, so the press, move and release below act on a visible
        // window.
        fresh.show();
        ASSERT_NO_THROW(LoadSkin(fresh, path));
        const auto [first, firstKey] = placedElements(fresh).front();
        EXPECT_EQ(first->pos(), QPoint(elements::placeable(c.left), elements::placeable(c.top)));
        ASSERT_NO_THROW(LoadSkin(fresh, skinPath(QStringLiteral("Sumerki.zvs"))));
        ASSERT_NO_THROW(LoadSkin(fresh, path));
        const auto arrange = [&] {
            const TMainActions& a = fresh.actions();
            for (QAction* item :
                 {a.N24, a.N21, a.N23, a.N26, a.N31, a.N29, a.N30, a.N33, a.N27, a.N32, a.N35})
                item->trigger();
        };
        arrange();
        // Back in view, the Start button is dragged far beyond the window's corner.
        TBmpButton* start = fresh.buttons()[1];
        QTest::mousePress(start, Qt::LeftButton, {}, {2, 2});
        QTest::mouseMove(start, {Max - 10, Max - 10});
        QTest::mouseRelease(start, Qt::LeftButton, {}, {Max - 10, Max - 10});
        EXPECT_EQ(start->pos(), QPoint(elements::MaxPlace, elements::MaxPlace));
        arrange();
        for (const auto& [element, key] : placedElements(fresh)) {
            const QRect g = element->geometry();
            // Edges are compared as qint64, so left() - 1 cannot overflow when left is the
            // smallest int.
            EXPECT_GE(qint64(g.right()), qint64(g.left()) - 1) << key.toStdString();
            EXPECT_GE(qint64(g.bottom()), qint64(g.top()) - 1) << key.toStdString();
        }
    }
}

// Start-up loads the skin Config.ini names, and Keramik.zvs only when it names none.
TEST_F(Loader, StartUpAppliesTheSkinConfigNames) {
    // With Config.ini naming Sumerki, the default-built form must load it without any dialog and
    // match a Sumerki load into the fixture's form.
    TIniFile config(folder.file(QStringLiteral("Config.ini")));
    config.WriteString(QStringLiteral("Options"), QStringLiteral("Skin"),
                       QStringLiteral("Sumerki.zvs"));
    TMainForm started;
    EXPECT_TRUE(modal->calls().empty());
    LoadSkin(form, skinPath(QStringLiteral("Sumerki.zvs")));
    const TSkinState a = skinState(form), b = skinState(started);
    EXPECT_TRUE(a.properties == b.properties && a.pictures == b.pictures)
        << describeDifference(a, b).toStdString();
    EXPECT_EQ(started.authorInfo().mail, QStringLiteral("sumerki@example.org"));
}

// A Skin value that leads out of the game folder, or none at all, is reported in the
// default error box instead of being opened; a missing key still means Keramik.zvs.
TEST_F(Loader, StartUpRefusesASkinValueLeadingOutOrEmpty) {
    const struct {
        const char* what;
        std::optional<QString> value; // none: the key is removed
        QString message;              // empty: the skin loads
        QString mail;
    } cases[] = {
        {"leading out",
         QStringLiteral("..\\..\\..\\etc\\passwd"),
         QStringLiteral("Path \"Skins\\..\\..\\..\\etc\\passwd\" of [Options] Skin leads out of "
                        "the game folder"),
         {}},
        {"empty",
         QString(),
         QStringLiteral("Config.ini names no skin file: [Options] Skin is empty"),
         {}},
        {"blank in quotes",
         QStringLiteral("\" \""),
         QStringLiteral("Config.ini names no skin file: [Options] Skin is empty"),
         {}},
        {"through the game folder back into Skins",
         QStringLiteral("..\\Skins\\Sumerki.zvs"),
         {},
         QStringLiteral("sumerki@example.org")},
        {"missing", std::nullopt, {}, QStringLiteral("keramik@example.org")},
    };
    const QString config = folder.file(QStringLiteral("Config.ini"));
    // Config.ini is rebuilt for each case with an unrelated Options key, so the section exists
    // even when Skin is absent. A refused value gives exactly one error box with the expected text
    // and loads nothing. The refusal shows the value behind Skins\, the folder it is resolved
    // from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(config);
        TIniFile ini(config);
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("Other"), QStringLiteral("1"));
        if (c.value)
            ini.WriteString(QStringLiteral("Options"), QStringLiteral("Skin"), *c.value);
        // Calls are cleared per case, so the count of one box covers only this form's
        // construction.
        modal->clearCalls();
        const TMainForm started;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(modal->calls().empty());
            EXPECT_EQ(started.authorInfo().mail, c.mail);
            continue;
        }
        ASSERT_EQ(modal->calls().size(), 1u);
        EXPECT_EQ(modal->calls()[0].text, c.message);
        EXPECT_EQ(modal->calls()[0].icon, TMsgIcon::Error);
        EXPECT_TRUE(started.authorInfo().mail.isEmpty()) << "nothing was loaded";
    }
}

TEST_F(Loader, StartUpAppliesTheCurrentSkin) {
    // In the untouched demo folder, construction alone loads the skin with no dialog, and the
    // author mail identifies it as Keramik.
    TMainForm started; // runs FormCreate in the demo folder
    EXPECT_TRUE(modal->calls().empty());
    EXPECT_FALSE(started.buttons()[1]->image().isNull());
    EXPECT_EQ(started.authorInfo().mail, QStringLiteral("keramik@example.org"));
}

} // namespace
