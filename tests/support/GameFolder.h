#pragma once

#include "support/Permissions.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <vector>

// A temporary folder made the working directory for the lifetime of the object; the
// previous working directory comes back afterwards.
class TWorkingFolder {
public:
    TWorkingFolder();
    ~TWorkingFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// A working folder holding the demo game (the generator's output).
class TDemoGameFolder : public TWorkingFolder {
public:
    TDemoGameFolder();
};

// The ways a demo game's Keramik skin can reach files elsewhere through links, a special file
// and a pipe, and two links that stay within what the skin may use. `make` changes the game
// folder `game`, putting what lies elsewhere into the folder `outside`; it returns false
// where this system cannot make the case.
struct TLinkCase {
    const char* what;
    std::function<bool(const QString& game, const QString& outside)> make;
    bool allowed; // the skin still loads, checks and saves
};
const std::vector<TLinkCase>& linkCases();
// Runs `body(c, game, outside)` for every case this system can make, each in a fresh `Game`
// folder, once with the process's own rights and once with permissions enforced.
template <class Game, class Body> void forEachLinkCase(Body body) {
    for (const TLinkCase& c : linkCases()) {
        SCOPED_TRACE(c.what);
        const Game game;
        const QTemporaryDir outside;
        if (!c.make(game.path(), outside.path())) {
            std::cout << "skipped: " << c.what << "\n";
            continue;
        }
        for (const bool enforced : {false, true}) {
            SCOPED_TRACE(enforced ? "permissions enforced" : "the process's own rights");
            std::optional<TPermissionsEnforced> permissions;
            if (enforced)
                permissions.emplace();
            body(c, game, outside.path());
        }
    }
}
// The bytes of the unreadable file a case links a picture to, as /etc/shadow would be.
extern const QByteArray SecretFileBytes;
