/*
 * Sets up throwaway game folders and the list of link cases. A working folder moves the process's
 * current directory into a fresh temporary directory and moves it back on destruction; the demo
 * variant also writes the demo game into it. Each link case rewrites part of the game's Keramik
 * skin so that a picture, the skin folder, the Skins folder or the skin file leads somewhere else.
 * It also states whether the skin should still be accepted.
 */
#include "support/GameFolder.h"

#include "demo/DemoGame.h"

#include <QFile>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// m_previous is read in the initializer list, before the body changes the current directory, so
// the destructor has the earlier one to return to.
TWorkingFolder::TWorkingFolder() : m_previous(QDir::currentPath()) {
    QDir::setCurrent(m_dir.path());
}

// The destructor body runs before m_dir is destroyed, so the process has left the temporary folder
// before that folder is deleted.
TWorkingFolder::~TWorkingFolder() {
    QDir::setCurrent(m_previous);
}

TDemoGameFolder::TDemoGameFolder() {
    demo::writeGameFolder(path());
}

const QByteArray SecretFileBytes = QByteArrayLiteral("root:$y$j9T$secret:19700:0:99999:7:::\n");

namespace {

// For example, keramik("/tmp/g", "Start.bmp") gives "/tmp/g/Skins/Keramik/Start.bmp".
QString keramik(const QString& game, const QString& name) {
    return game + QStringLiteral("/Skins/Keramik/") + name;
}

// `path` becomes a link to `target`, whose contents are `path`'s when `target` is new.
bool linkTo(const QString& path, const QString& target) {
    // The picture is copied to the target only when the target is new. An existing target keeps
    // its own contents. A failed copy returns before anything is removed.
    if (!QFileInfo::exists(target) && !QFile::copy(path, target))
        return false;
    // The file is removed first because QFile::link refuses an existing name. If the link then
    // fails, the picture is already gone and false is returned.
    return QFile::remove(path) && QFile::link(target, path);
}

// The folder or file `path` moves to `target` and a link to it takes its place.
bool moveAndLink(const QString& path, const QString& target) {
    // If the rename fails, nothing changes and no link is made.
    return QDir().rename(path, target) && QFile::link(target, path);
}

} // namespace

const std::vector<TLinkCase>& linkCases() {
    using namespace Qt::StringLiterals;
    // Built once, on the first call, and then shared by every test. Cases run in this order.
    static const std::vector<TLinkCase> cases = {
        {"picture leading out",
         [](const QString& game, const QString& outside) {
             return linkTo(keramik(game, u"Start.bmp"_s), outside + u"/Start.bmp"_s);
         },
         false},
        {"picture leading out to a file only its owner may read",
         [](const QString& game, const QString& outside) {
             // The secret file is written in `outside` and then stripped of every permission bit.
             // Only rights beyond the file's mode, such as root's, can still read it. Only after
             // that is the picture linked to it.
             const QString secret = outside + u"/shadow.jpg"_s;
             QFile file(secret);
             return file.open(QIODevice::WriteOnly) && file.write(SecretFileBytes) > 0 &&
                    file.setPermissions({}) && linkTo(keramik(game, u"Computer.jpg"_s), secret);
         },
         false},
        {"picture leading elsewhere in the game folder",
         [](const QString& game, const QString&) {
             // The target stays inside the game folder, so this case expects the skin to keep
             // working.
             return linkTo(keramik(game, u"Start.bmp"_s), game + u"/Start.bmp"_s);
         },
         true},
        {"skin folder leading out",
         [](const QString& game, const QString& outside) {
             return moveAndLink(game + u"/Skins/Keramik"_s, outside + u"/Keramik"_s);
         },
         false},
        {"Skins folder leading elsewhere",
         [](const QString& game, const QString& outside) {
             // The whole Skins folder moves, so the skin's own files go along with it to the new
             // place. The case is marked allowed.
             return moveAndLink(game + u"/Skins"_s, outside + u"/Skins"_s);
         },
         true},
        {"skin file leading out",
         [](const QString& game, const QString& outside) {
             return moveAndLink(game + u"/Skins/Keramik.zvs"_s, outside + u"/Keramik.zvs"_s);
         },
         false},
        {"picture leading to the memory of the process",
         [](const QString& game, const QString&) {
             const QString memory = u"/proc/self/mem"_s;
             // Where /proc/self/mem does not exist, the case returns false and is skipped. Because
             // the target exists, linkTo copies nothing into it.
             return QFileInfo::exists(memory) && linkTo(keramik(game, u"Start.bmp"_s), memory);
         },
         false},
        {"pipe in place of a picture",
         [](const QString& game, const QString&) {
#ifdef Q_OS_UNIX
             const QString pipe = keramik(game, u"Start.bmp"_s);
             // The picture is replaced by a FIFO with owner read and write. A blocking open of it
             // for reading waits until some process opens it for writing.
             return QFile::remove(pipe) && ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0;
#else
             // Off Unix the case reports that it cannot be made, so forEachLinkCase skips it.
             Q_UNUSED(game);
             return false;
#endif
         },
         false},
    };
    return cases;
}
