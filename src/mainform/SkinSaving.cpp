// "Сохранить скин...": the mock-up's skin saved into the game under a name the user gives.
#include "mainform/MainForm.h"
#include "platform/Modal.h"
#include "platform/files/FileWatch.h"
#include "platform/files/Paths.h"
#include "skin/core/SkinFolder.h"
#include "skin/core/SkinKeys.h"
#include "skin/core/SkinSave.h"

#include <QScopeGuard>
#include <QUndoStack>

void TMainForm::N5Click() {
    const auto name = Modal().inputQuery(this, QStringLiteral("Название"),
                                         QStringLiteral("Введите название нового скина"),
                                         QStringLiteral("Новый скин"));
    if (!name || name->isEmpty())
        return;
    {
        // Our own writes are no other program's edits, also when the save failed half-way.
        const auto ours = qScopeGuard(
            [&] { m_pictureWatch->takeFolder(resolvePath(skinsFilePath(m_gameDir, *name))); });
        saveSkin(skin(), m_gameDir, *name);
    }
    watchPictures(); // the files just written, which the pictures now follow
    undoStack()->setClean();
    m_skinName = *name;
    if (Modal().messageBox(
            this,
            QStringLiteral(
                "Хотите установить сохраненный скин в качестве скина по умолчанию для игры?"),
            QStringLiteral("Сделать скином по умолчанию?"), TMsgIcon::Question,
            TMsgButtons::YesNo) == TMsgResult::Yes)
        m_configIni->WriteString(skinkeys::Options, skinkeys::Skin, *name + SkinExtension);
}
