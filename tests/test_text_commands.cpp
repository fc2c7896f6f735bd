// The text menu: where a right-click opens it, and the font and colour commands.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/Image.h"
#include "platform/WidgetFont.h"
#include "platform/base/Fonts.h"
#include "support/GameFolder.h"
#include "support/ScriptedModal.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Exact text of the warning that a font with a style must raise; the test compares it verbatim.
const QString StyleWarning =
    QStringLiteral("Игра неподдерживает различные начертания шрифтов. При сохранении скина все "
                   "шрифты будут сохранены с обычным начертанием!");
// In the BGR layout, 0x0000FF is pure red.
constexpr TColor Red = 0x0000FF;

// The size is in points, which is what the chooser and TFontSpec::size deal in.
QFont font(const QString& family, int points, QFont::Weight weight = QFont::Normal,
           bool italic = false) {
    return QFont(family, points, weight, italic);
}

// Mirrors what the chooser returns, a font paired with clWindowText; several tests rely on that
// colour overwriting an earlier one.
TFontChoice choice(const QFont& f) {
    return {f, clWindowText};
}

// The first sample row (caption text) of a panel.
QLabel* sampleRow(QGroupBox* box) {
    // A sample row is recognised only by its x position of 8 among the box's direct children. The
    // function returns nullptr when a panel has none, so callers must allow for that.
    for (QLabel* label : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->x() == 8)
            return label;
    return nullptr;
}

// Members are built in declaration order, so the scripted modal guard exists before the form and
// outlives it.
class TextCommands : public ::testing::Test {
protected:
    TScriptedModalGuard modal;
    TMainForm form{nullptr, false};

    // Returns the recorded modal calls of one kind in the order they were made, for example every
    // "font" chooser opening.
    std::vector<TScriptedModal::Call> callsOf(const char* kind) {
        std::vector<TScriptedModal::Call> result;
        for (const auto& c : modal->calls())
            if (c.kind == QLatin1String(kind))
                result.push_back(c);
        return result;
    }
    // The popup call sets the text target first, and the answer is queued before the trigger so
    // that the chooser opened by N15 consumes it. Without a queued answer, the chooser acts as
    // cancelled.
    void chooseFontFor(QWidget* target, const QFont& f) {
        form.UsernameLabelContextPopup(target);
        modal->answer(std::optional<TFontChoice>(choice(f)));
        form.actions().N15->trigger();
    }
    void chooseColorFor(QWidget* target, TColor c) {
        form.UsernameLabelContextPopup(target);
        modal->answer(std::optional<TColor>(c));
        form.actions().N16->trigger();
    }
};

// N15 and N16 must be the first two actions, since the helpers and the click test reach them by
// position.
TEST_F(TextCommands, MenuHasFontAndColourAlwaysEnabled) {
    // The specified two first; the editor's own "Положение..." follows them.
    const QList<QAction*> items = form.textPopup()->actions().mid(0, 2);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(form.textPopup()->actions().mid(2),
              (QList<QAction*>{form.findChild<QAction*>(QStringLiteral("TextPositionSeparator")),
                               form.actions().TextPosition}));
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("N15"));
    EXPECT_EQ(items[0]->text(), QStringLiteral("Шри&фт..."));
    EXPECT_EQ(items[1]->objectName(), QStringLiteral("N16"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Ц&вет..."));
    for (QAction* item : items) {
        EXPECT_TRUE(item->isEnabled());
        EXPECT_TRUE(item->shortcut().isEmpty());
    }
}

// Right-clicks through the shown window, as the user makes them.
TEST_F(TextCommands, RightClickChoosesTheMenuAndItsTarget) {
    struct Case {
        const char* name;
        std::function<QWidget*()> widget;
        std::function<QPoint(QWidget*)> at; // in the widget
        // Text targets: a label targets itself, while the background, a panel title or frame, a
        // sample row and a progress bar all target the form.
        QWidget* textTarget;                // nullptr: the picture menu opens
    };
    const auto centre = [](QWidget* w) { return w->rect().center(); };
    const auto client = form.clientArea();
    const std::vector<Case> cases = {
        {"user name", [&] { return form.usernameLabel(); }, centre, form.usernameLabel()},
        {"date", [&] { return form.dateLabel(); }, centre, form.dateLabel()},
        {"version", [&] { return form.label45(); }, centre, form.label45()},
        {"background", [&] { return client; }, [](QWidget*) { return QPoint(348, 100); }, &form},
        {"panel title", [&] { return form.groupBoxes()[2]; },
         [](QWidget*) { return QPoint(40, 5); }, &form},
        {"panel frame", [&] { return form.groupBoxes()[5]; },
         [](QWidget* w) { return QPoint(w->width() - 1, w->height() / 2); }, &form},
        {"sample row", [&] { return sampleRow(form.groupBoxes()[2]); }, centre, &form},
        {"progress bar", [&] { return form.groupBoxes()[1]->findChild<QProgressBar*>(); }, centre,
         &form},
        {"panel picture", [&] { return form.images()[1]; },
         [](QWidget* w) { return QPoint(w->width() - 3, w->height() - 3); }, nullptr},
        {"button", [&] { return form.buttons()[1]; }, centre, nullptr},
        {"taskbar", [&] { return form.images()[4]; }, centre, nullptr},
    };
    // The window must be shown and exposed, because childAt and the synthetic right-clicks need
    // real geometry.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* widget = c.widget();
        ASSERT_TRUE(widget);
        // Each menu leaves the other menu's target as it was.
        form.Image1ContextPopup(form.images()[7]);
        form.UsernameLabelContextPopup(form.label45());
        // When the expected text target is label45 itself, it is reset to nullptr first, so a
        // leftover value cannot pass for a correct click.
        if (c.textTarget == form.label45())
            form.UsernameLabelContextPopup(nullptr);
        // The click point is mapped into form coordinates, and the next line confirms that it
        // really lands on the intended widget and not on one above it.
        const QPoint at = widget->mapTo(&form, c.at(widget));
        ASSERT_EQ(form.childAt(at), widget);
        QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, at);
        if (c.textTarget) {
            EXPECT_TRUE(form.textPopup()->isVisible());
            EXPECT_FALSE(form.groupImage()->isVisible());
            EXPECT_EQ(form.contextTextElement(), c.textTarget);
            EXPECT_EQ(form.contextElement(), form.images()[7]);
        } else {
            EXPECT_TRUE(form.groupImage()->isVisible());
            EXPECT_FALSE(form.textPopup()->isVisible());
            EXPECT_EQ(form.contextElement(), widget);
            EXPECT_EQ(form.contextTextElement(), form.label45());
        }
        // Both menus are closed and events are flushed so the next case starts with no popup open.
        form.textPopup()->hide();
        form.groupImage()->hide();
        QCoreApplication::processEvents();
    }
}

// The whole way a player goes: a right-click on the date in the window, then a click on
// "Шрифт..." and on "Цвет..." in the menu that opened.
TEST_F(TextCommands, MenuItemsChangeTheTextThatWasRightClicked) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Right-clicks the centre of the date label, then left-clicks the centre of the chosen action
    // in the real menu; the menu must close after the click. Answers are queued before each call.
    const auto chooseFromMenu = [&](int item) {
        QTest::mouseClick(form.windowHandle(), Qt::RightButton, {},
                          form.dateLabel()->mapTo(&form, form.dateLabel()->rect().center()));
        QMenu* menu = form.textPopup();
        ASSERT_TRUE(menu->isVisible());
        QAction* action = menu->actions().at(item);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        EXPECT_FALSE(menu->isVisible());
    };
    const QString serif = QStringLiteral("Liberation Serif");
    modal->answer(std::optional<TFontChoice>(choice(font(serif, 12))));
    chooseFromMenu(0);
    modal->answer(std::optional<TColor>(Red));
    chooseFromMenu(1);
    const TFontSpec date = widgetFont(form.dateLabel());
    EXPECT_EQ(date.name, serif);
    EXPECT_EQ(date.size, 12);
    EXPECT_EQ(date.color, Red);
    // The other caption keeps the design face, so only the right-clicked label changed.
    EXPECT_EQ(widgetFont(form.usernameLabel()).name, DesignFontFace);
    // Each chooser must open exactly once, one per menu click.
    EXPECT_EQ(callsOf("font").size(), 1u);
    EXPECT_EQ(callsOf("color").size(), 1u);
}

// Bold, demibold, italic and oblique count as a style and raise the warning; extra light and
// medium do not. Each case builds its own guard and form, so a remembered choice from an earlier
// case cannot leak in.
TEST_F(TextCommands, FontIsAppliedToTheTarget) {
    struct Case {
        const char* name;
        std::function<QWidget*(TMainForm&)> target;
        QFont chosen;
        bool warning;
        std::function<void(TMainForm&)> check;
    };
    const QString serif = QStringLiteral("Liberation Serif");
    const std::vector<Case> cases = {
        {"bold for the date", [](TMainForm& f) { return f.dateLabel(); },
         font(serif, 12, QFont::Bold), true,
         [&](TMainForm& f) {
             const TFontSpec spec = widgetFont(f.dateLabel());
             EXPECT_EQ(spec.name, serif);
             EXPECT_EQ(spec.size, 12);
             // 12 points maps to 16 pixels, following the 96/72 conversion.
             EXPECT_EQ(f.dateLabel()->font().pixelSize(), 16);
             EXPECT_EQ(spec.color, clWindowText);
             // The date label is shown with a normal weight and no italic even though bold was
             // chosen.
             EXPECT_EQ(f.dateLabel()->font().weight(), QFont::Normal);
             EXPECT_FALSE(f.dateLabel()->font().italic());
             // The label is resized to its size hint after the font change.
             EXPECT_EQ(f.dateLabel()->size(), f.dateLabel()->sizeHint());
             EXPECT_EQ(widgetFont(f.usernameLabel()).name, QStringLiteral("MS Sans Serif"));
         }},
        {"regular for the version", [](TMainForm& f) { return f.label45(); }, font(serif, 10),
         false,
         [&](TMainForm& f) {
             EXPECT_EQ(widgetFont(f.label45()).name, serif);
             EXPECT_EQ(widgetFont(f.label45()).size, 10);
             EXPECT_EQ(widgetFont(f.label45()).color, clWindowText);
         }},
        {"italic for the panels from a sample row",
         [](TMainForm& f) {
             // A right-click on a sample row targets the window.
             return static_cast<QWidget*>(&f);
         },
         font(serif, 9, QFont::Normal, true), true,
         [&](TMainForm& f) {
             // A window target changes group boxes 1 onward, not box 0; each one, and its sample
             // row if it has one, takes the face, size and italic.
             for (size_t i = 1; i < f.groupBoxes().size(); ++i) {
                 SCOPED_TRACE(i);
                 QGroupBox* box = f.groupBoxes()[i];
                 const TFontSpec spec = widgetFont(box);
                 EXPECT_EQ(spec.name, serif);
                 EXPECT_EQ(spec.size, 9);
                 EXPECT_EQ(spec.color, clWindowText); // Photo's black too
                 EXPECT_TRUE(box->font().italic());
                 if (QLabel* row = sampleRow(box)) {
                     EXPECT_TRUE(row->font().italic());
                     EXPECT_EQ(row->font().family(), serif);
                     EXPECT_EQ(row->size(), row->sizeHint());
                 }
             }
             // The captions, the window's own font and the buttons keep theirs.
             EXPECT_EQ(widgetFont(f.usernameLabel()).name, QStringLiteral("MS Sans Serif"));
             EXPECT_FALSE(f.usernameLabel()->font().italic());
             // The date caption keeps its black colour, so a window-wide font leaves the captions'
             // colours alone.
             EXPECT_EQ(widgetFont(f.dateLabel()).color, clBlack);
             EXPECT_EQ(widgetFont(f.clientArea()).name, QStringLiteral("MS Sans Serif"));
             EXPECT_FALSE(f.buttons()[1]->font().italic());
         }},
        {"extra light is no style",
         [](TMainForm& f) { return f.label45(); },
         font(serif, 10, QFont::ExtraLight),
         false,
         {}},
        {"medium is no style",
         [](TMainForm& f) { return f.label45(); },
         font(serif, 10, QFont::Medium),
         false,
         {}},
        {"demibold is bold",
         [](TMainForm& f) { return f.label45(); },
         font(serif, 10, QFont::DemiBold),
         true,
         {}},
        {"oblique is italic",
         [](TMainForm& f) { return f.label45(); },
         [&] {
             QFont oblique = font(serif, 10);
             oblique.setStyle(QFont::StyleOblique);
             return oblique;
         }(),
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedModalGuard fresh;
        TMainForm f{nullptr, false};
        f.UsernameLabelContextPopup(c.target(f));
        fresh->answer(std::optional<TFontChoice>(choice(c.chosen)));
        f.actions().N15->trigger();
        const auto& calls = fresh->calls();
        // One font call always comes first; a style adds exactly one message call after it.
        ASSERT_EQ(calls.size(), c.warning ? 2u : 1u);
        EXPECT_EQ(calls[0].kind, QStringLiteral("font"));
        if (c.warning) {
            EXPECT_EQ(calls[1].kind, QStringLiteral("message"));
            EXPECT_EQ(calls[1].text, StyleWarning);
            EXPECT_EQ(calls[1].caption, QStringLiteral("Внимание!"));
            EXPECT_EQ(calls[1].icon, TMsgIcon::Warning);
            EXPECT_EQ(calls[1].buttons, TMsgButtons::Ok);
        }
        if (c.check)
            c.check(f);
    }
}

// Choosing a font brings the choice's clWindowText colour, which replaces an earlier red. A colour
// chosen afterwards applies on top and leaves the new face in place.
TEST_F(TextCommands, FontGivesTheWindowTextColourAndALaterColourStays) {
    chooseColorFor(form.usernameLabel(), Red);
    EXPECT_EQ(widgetFont(form.usernameLabel()).color, Red);
    chooseFontFor(form.usernameLabel(), font(QStringLiteral("Liberation Sans"), 10));
    EXPECT_EQ(widgetFont(form.usernameLabel()).color, clWindowText);
    chooseColorFor(form.usernameLabel(), Red);
    EXPECT_EQ(widgetFont(form.usernameLabel()).color, Red);
    EXPECT_EQ(widgetFont(form.usernameLabel()).name, QStringLiteral("Liberation Sans"));
}

// The chooser starts from the last confirmed choice and not from the target's font. A cancel keeps
// the previous start, and after bold is confirmed the date label's chooser also opens on bold. The
// font's settings are read back from the call's extra field with QFont::fromString.
TEST_F(TextCommands, ChoosersStartFromTheLastConfirmedChoiceNotTheTarget) {
    const QFont bold = font(QStringLiteral("Liberation Serif"), 14, QFont::Bold);
    form.UsernameLabelContextPopup(form.usernameLabel());
    form.actions().N15->trigger(); // cancelled
    chooseFontFor(form.usernameLabel(), bold);
    form.UsernameLabelContextPopup(form.dateLabel());
    form.actions().N15->trigger(); // cancelled
    form.actions().N15->trigger(); // cancelled
    const auto fonts = callsOf("font");
    ASSERT_EQ(fonts.size(), 4u);
    QFont first;
    ASSERT_TRUE(first.fromString(fonts[0].extra));
    EXPECT_EQ(first.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(first.pointSize(), 8);
    EXPECT_EQ(first.weight(), QFont::Normal);
    EXPECT_EQ(fonts[1].extra, fonts[0].extra) << "a cancelled choice is not remembered";
    for (size_t i : {2u, 3u}) {
        QFont shown;
        ASSERT_TRUE(shown.fromString(fonts[i].extra));
        EXPECT_EQ(shown.family(), bold.family());
        EXPECT_EQ(shown.pointSize(), 14);
        EXPECT_EQ(shown.weight(), QFont::Bold) << "not the regular caption's font";
    }

    form.UsernameLabelContextPopup(form.label45());
    form.actions().N16->trigger(); // cancelled
    chooseColorFor(form.dateLabel(), Red);
    chooseColorFor(&form, 0x00FF00);
    // No popup comes first, so the target is still the form from the previous line.
    form.actions().N16->trigger(); // cancelled
    const auto colours = callsOf("color");
    ASSERT_EQ(colours.size(), 4u);
    // A colour call's text field holds the starting colour as a decimal number. The first two
    // calls start at 0, because the first was cancelled. The third starts at Red, confirmed for
    // the date label, and the fourth starts at green.
    EXPECT_EQ(colours[0].text, QStringLiteral("0"));
    EXPECT_EQ(colours[1].text, QStringLiteral("0"));
    EXPECT_EQ(colours[2].text, QString::number(Red));
    EXPECT_EQ(colours[3].text, QString::number(0x00FF00));
}

// A caption target changes only that caption's colour. The form as target changes form.color() and
// its panel and button palettes, and leaves every text colour as it was.
TEST_F(TextCommands, ColourGoesToTheCaptionOrTheWindow) {
    chooseColorFor(form.dateLabel(), Red);
    EXPECT_EQ(widgetFont(form.dateLabel()).color, Red);
    EXPECT_EQ(form.color(), clBtnFace);

    chooseColorFor(&form, 0x336699);
    EXPECT_EQ(form.color(), 0x336699);
    EXPECT_EQ(widgetFont(form.dateLabel()).color, Red);
    EXPECT_EQ(widgetFont(form.usernameLabel()).color, clWindowText);
    EXPECT_EQ(widgetFont(form.label45()).color, clBlack);
    EXPECT_EQ(widgetFont(form.groupBoxes()[2]).color, clWindowText);
    const QColor shown = colorToQColor(0x336699);
    EXPECT_EQ(form.groupBoxes()[2]->palette().color(QPalette::Window), shown);
    EXPECT_EQ(form.buttons()[1]->palette().color(QPalette::Button), shown);
}

// Four chooser calls are cancelled, two per target. Nothing may change and no warning may appear;
// the pixel size of 11 is the default 8 points converted.
TEST_F(TextCommands, CancelChangesNothing) {
    for (QWidget* target :
         {static_cast<QWidget*>(form.dateLabel()), static_cast<QWidget*>(&form)}) {
        form.UsernameLabelContextPopup(target);
        form.actions().N15->trigger();
        form.actions().N16->trigger();
    }
    ASSERT_EQ(modal->calls().size(), 4u);
    for (const auto& c : modal->calls())
        EXPECT_NE(c.kind, QStringLiteral("message"));
    EXPECT_EQ(form.color(), clBtnFace);
    EXPECT_EQ(widgetFont(form.dateLabel()).name, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(widgetFont(form.dateLabel()).color, clBlack);
    EXPECT_EQ(widgetFont(form.groupBoxes()[6]).color, clBlack);
    EXPECT_EQ(form.groupBoxes()[2]->font().pixelSize(), 11);
}

// Skins carry no style: a load sets face, size and colour and keeps what is on screen.
TEST(TextStyle, ASkinLoadKeepsThePanelsItalic) {
    TDemoGameFolder folder;
    TScriptedModalGuard modal;
    TMainForm form{nullptr, false};
    form.setGameDir(QDir::toNativeSeparators(folder.path()));
    form.UsernameLabelContextPopup(&form);
    modal->answer(std::optional<TFontChoice>(
        choice(font(QStringLiteral("Liberation Serif"), 12, QFont::Normal, true))));
    form.actions().N15->trigger();
    LoadSkin(form, form.gameDir() + QStringLiteral("\\Skins\\Sumerki.zvs"));
    for (size_t i = 1; i < form.groupBoxes().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(widgetFont(form.groupBoxes()[i]).name, QStringLiteral("Arial"));
        EXPECT_TRUE(form.groupBoxes()[i]->font().italic());
        EXPECT_TRUE(sampleRow(form.groupBoxes()[i]) == nullptr ||
                    sampleRow(form.groupBoxes()[i])->font().italic());
    }
}

// What a skin names is what shows: the stand-in of a Windows face and any other face are
// drawn at the pixel height the stored size gives.
TEST(TextStyle, SkinFontsShowAtTheirStoredPixelHeight) {
    TDemoGameFolder folder;
    TScriptedModalGuard modal;
    TMainForm form{nullptr, false};
    form.setGameDir(QDir::toNativeSeparators(folder.path()));
    const QStringList installed = QFontDatabase::families();
    for (const char* skin : {"Keramik.zvs", "Sumerki.zvs"}) {
        LoadSkin(form, form.gameDir() + QStringLiteral("\\Skins\\") + QLatin1String(skin));
        QList<QWidget*> texts = {form.usernameLabel(), form.dateLabel(), form.label45()};
        for (size_t i = 1; i < form.groupBoxes().size(); ++i)
            texts << form.groupBoxes()[i];
        for (QWidget* text : std::as_const(texts)) {
            SCOPED_TRACE(skin + (" " + text->objectName().toStdString()));
            const TFontSpec stored = widgetFont(text);
            const QFontInfo shown(text->font());
            EXPECT_EQ(shown.pixelSize(), pointsToPixels(stored.size));
            EXPECT_TRUE(installed.contains(shown.family())) << shown.family().toStdString();
        }
    }
}

// The real chooser, answered while it is open: installed faces, no effects, the starting
// style selected, the stand-in shown for "MS Sans Serif" and the Windows name kept when the
// stand-in stays chosen.
TEST(FontChooser, ShowsTheStartingFontAmongTheInstalledFaces) {
    struct Case {
        QFont initial;
        QString shownFamily;
    };
    const std::vector<Case> cases = {
        {font(QStringLiteral("MS Sans Serif"), 8), QStringLiteral("Liberation Sans")},
        {font(QStringLiteral("Liberation Serif"), 12, QFont::Bold, true),
         QStringLiteral("Liberation Serif")},
        {font(QStringLiteral("DejaVu Sans"), 10), QStringLiteral("DejaVu Sans")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial.family().toStdString());
        QStringList listed;
        bool effectsShown = true;
        QFont shown;
        // Runs once the modal dialog's event loop starts. It records the current font, the names
        // in the first list view and whether any effect checkbox is visible, then accepts. If no
        // font dialog is active, it returns early and the checks below fail.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = dialog->currentFont();
            const auto views = dialog->findChildren<QListView*>();
            if (!views.isEmpty()) {
                QAbstractItemModel* model = views.first()->model();
                for (int row = 0; row < model->rowCount(); ++row)
                    listed << model->index(row, 0).data().toString();
            }
            effectsShown = false;
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                effectsShown = effectsShown || box->isVisibleTo(dialog);
            dialog->accept();
        });
        // Blocks until the timer's handler accepts the dialog.
        const auto chosen = Modal().chooseFont(nullptr, {c.initial, clWindowText});
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(shown.family(), c.shownFamily);
        EXPECT_EQ(shown.weight(), c.initial.weight());
        EXPECT_EQ(shown.italic(), c.initial.italic());
        EXPECT_FALSE(effectsShown);
        for (const QString& family : QFontDatabase::families())
            EXPECT_TRUE(listed.contains(family)) << family.toStdString();
        EXPECT_EQ(chosen->font.family(), c.initial.family());
        EXPECT_EQ(chosen->font.pointSize(), c.initial.pointSize());
        EXPECT_EQ(chosen->font.weight(), c.initial.weight());
        EXPECT_EQ(chosen->font.italic(), c.initial.italic());
        EXPECT_EQ(chosen->color, clWindowText);
    }
}

} // namespace
