#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

struct TSkinTarget;

// One thing found wrong with a skin, tied to a line of its file where there is one.
struct TFinding {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    int line = 0; // 1-based; 0 when it concerns the file as a whole
    QString section;
    QString key;
    QString text;
};

struct TSkinReport {
    QString file; // as the user named it
    QList<TFinding> findings;
    int count(TFinding::Severity severity) const;
};

// Whether a font face shows as itself on this machine. Shared by the checking threads.
class TFontFaces {
public:
    bool installed(const QString& face);

private:
    QMutex m_mutex;
    QHash<QString, bool> m_known;
};

// Everything that would make the game or the editor fail on the skin file `file` (errors)
// or show what its author probably did not mean (warnings). Picture paths are taken
// relative to `gameDir`/Skins, as the game takes them. Never throws.
TSkinReport checkSkin(const QString& file, const QString& gameDir, TFontFaces& fonts);
// The same for a skin of a folder or an archive (see TSkinTarget).
TSkinReport checkSkin(const TSkinTarget& target, TFontFaces& fonts);
