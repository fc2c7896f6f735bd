// The text menu of the caption texts and of the window: fonts and colours.
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Modal.h"
#include "platform/WidgetFont.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>

namespace {

const QString StyleWarning =
    QStringLiteral("Игра неподдерживает различные начертания шрифтов. При сохранении скина все "
                   "шрифты будут сохранены с обычным начертанием!");

// Bold or italic, the styles a skin cannot carry. Bold is Qt's own reading of the weight
// (DemiBold and heavier), which is what shows as bold; a lighter or medium weight is the
// regular style of its face. Italic covers oblique faces too.
bool hasStyle(const QFont& font) {
    return font.bold() || font.italic();
}

// Face, size and colour as a skin sees them; the style is applied on its own.
TFontSpec specOf(const TFontChoice& choice) {
    const QFont& font = choice.font;
    const int points = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    return {font.family(), points, choice.color};
}

} // namespace

void TMainForm::buildTextMenu() {
    m_textPopup = new QMenu(this);
    m_textPopup->setObjectName(QStringLiteral("TextPopup"));
    QAction* font = m_actions.N15 = m_textPopup->addAction(QStringLiteral("Шри&фт..."));
    QAction* color = m_actions.N16 = m_textPopup->addAction(QStringLiteral("Ц&вет..."));
    font->setObjectName(QStringLiteral("N15"));
    color->setObjectName(QStringLiteral("N16"));
    connectEdit(font, QStringLiteral("изменение шрифта"), &TMainForm::N15Click);
    connectEdit(color, QStringLiteral("изменение цвета"), &TMainForm::N16Click);

    // The client area stands for the window: right-clicks on the background, the panels'
    // titles and frames and the sample rows carry no menu of their own and reach it.
    const auto offer = [this](QWidget* source, QWidget* target) {
        source->setContextMenuPolicy(Qt::CustomContextMenu);
        connectReported(source, &QWidget::customContextMenuRequested, this,
                        [this, source, target](QPoint at) {
                            UsernameLabelContextPopup(target);
                            m_textPopup->popup(source->mapToGlobal(at));
                        });
    };
    for (QLabel* label : m_captions)
        offer(label, label);
    offer(m_client, this);
}

void TMainForm::UsernameLabelContextPopup(QWidget* element) {
    m_contextTextElement = element;
    // The editor's own item, for the caption texts that move.
    const bool caption = element != this;
    m_actions.TextPosition->setVisible(caption);
    m_textPopup->findChild<QAction*>(QStringLiteral("TextPositionSeparator"))->setVisible(caption);
}

void TMainForm::N15Click() {
    const std::optional<TFontChoice> chosen = Modal().chooseFont(this, m_fontDialog);
    if (!chosen)
        return;
    m_fontDialog = *chosen;
    const QFont& font = m_fontDialog.font;
    if (hasStyle(font))
        Modal().messageBox(this, StyleWarning, QStringLiteral("Внимание!"), TMsgIcon::Warning,
                           TMsgButtons::Ok);
    const TFontSpec spec = specOf(m_fontDialog);
    if (auto* label = qobject_cast<QLabel*>(m_contextTextElement)) {
        setWidgetFont(label, spec);
        setFontStyle(label, QFont::Normal, false);
    } else if (m_contextTextElement == this) {
        for (size_t i = 1; i < m_groupBoxes.size(); ++i) {
            setWidgetFont(m_groupBoxes[i], spec);
            setFontStyle(m_groupBoxes[i], font.weight(), font.italic());
        }
    }
}

void TMainForm::N16Click() {
    const std::optional<TColor> chosen = Modal().chooseColor(this, m_colorDialog);
    if (!chosen)
        return;
    m_colorDialog = *chosen;
    if (auto* label = qobject_cast<QLabel*>(m_contextTextElement))
        setFontColor(label, m_colorDialog);
    else if (m_contextTextElement == this)
        setColor(m_colorDialog);
}
