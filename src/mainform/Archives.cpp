// Skins in zip archives: "Импорт скина из архива...", "Экспорт скина в архив..." and an
// archive dropped onto the window.
#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/Application.h"
#include "platform/MenuBarNote.h"
#include "platform/Modal.h"
#include "platform/base/Errors.h"
#include "platform/files/SafeFiles.h"
#include "skin/core/SkinArchive.h"
#include "skin/core/SkinFolder.h"

#include <QFileInfo>

void TMainForm::ImportArchiveClick() {
    if (const auto file = Modal().openArchive(this, QStringLiteral("Импорт скина из архива")))
        importArchive(*file);
}

void TMainForm::importArchive(const QString& file) {
    // An archive of many skins takes a while to check: the window shows how far it has come
    // and lets the user stop it, with nothing written.
    std::unique_ptr<TProgress> box;
    const auto progress = [&](int done, int total) {
        if (!box)
            box = Modal().progress(this, QStringLiteral("Проверка скинов архива..."),
                                   TApplication::title(), total);
        return box->step(done);
    };
    const auto replace = [this, &box](const QString& name) {
        box.reset(); // the check is done
        return Modal().messageBox(
                   this, QStringLiteral("Скин \"%1\" уже есть в игре. Заменить его?").arg(name),
                   QStringLiteral("Заменить скин?"), TMsgIcon::Question,
                   TMsgButtons::YesNo) == TMsgResult::Yes;
    };
    const QStringList written = importSkins(file, m_gameDir, replace, progress);
    box.reset();
    if (written.isEmpty())
        return;
    const QString skinFile = written.constFirst() + SkinExtension;
    m_skinToSelect = skinFile;
    LoadSkin(*this, skinsFilePath(m_gameDir, skinFile));
}

void TMainForm::ExportArchiveClick() {
    const QString name = m_skinName.isEmpty() ? QStringLiteral("Новый скин") : m_skinName;
    const auto file = Modal().saveArchive(this, QStringLiteral("Экспорт скина в архив"),
                                          name + QStringLiteral(".zip"));
    if (!file)
        return;
    // The archive is named after the skin it holds.
    const QByteArray archive = exportSkin(skin(), m_gameDir, QFileInfo(*file).completeBaseName());
    QString reason;
    if (!replaceFile(*file, archive, &reason))
        throwCannotCreateFile(*file, reason);
    m_doneNote->say(QStringLiteral("Скин экспортирован в %1").arg(QFileInfo(*file).fileName()),
                    std::chrono::seconds(8));
}
