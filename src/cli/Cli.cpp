/*
 * Command-line skin tool. `parse` turns the arguments into options, and any bad usage becomes a
 * TUsageError that runSkinTool prints together with a hint to exit with ExitUsage. "check"
 * collects the skins each path names, checks them behind a progress bar and writes a text or JSON
 * report. "render" writes one PNG for a single skin, or, for a folder or archive, one PNG per skin
 * plus an index.html gallery. No output is written over a skin file the run reads; this is checked
 * by file identity, and files are written through replaceFile.
 */
#include "cli/Cli.h"

#include "cli/RenderCommand.h"
#include "cli/core/CheckCommand.h"
#include "cli/core/SkinFiles.h"
#include "cli/core/TextLines.h"
#include "platform/base/Errors.h"
#include "platform/files/FileNames.h"
#include "platform/files/SafeFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The name that begins every usage and folder message.
const QString Program = u"tessarin-skin"_s;

const QString Usage = uR"(Usage:
  tessarin-skin check [--json] [--game DIR] PATH...
  tessarin-skin render [--game DIR] [--out FILE.png|DIR] [--scale F] SKIN|FOLDER|ZIP
  tessarin-skin --help | --version

Checks and pictures skins of the game Zelvora 4.

check   Reports what would make the game or the editor fail on each skin (errors) and
        what probably looks other than its author meant (warnings), one line per finding
        as FILE:LINE: error|warning: TEXT, then a summary. A PATH is a skin file (.zvs),
        a folder of them or a zip archive of skins (ARCHIVE.zip:ENTRY:LINE: ...; its
        skins are checked with only the pictures it brings). Exit status 0 when no skin
        has an error, 1 when any has or a folder or archive cannot be read, 2 for bad
        usage.
          --json      the same as one JSON document
render  Saves the editor's picture of a skin as PNG (default: beside the skin, named
        after it), never over a skin file. For a folder or an archive, one PNG per skin
        and an index.html gallery go into --out DIR; a skin that fails to load is reported and
        left out.
          --out PATH  the PNG file, or the folder for a folder of skins
          --scale F   scale the 800 x 600 picture by F (0.1 to 4)

--game DIR  the game folder; by default the folder above the skin's Skins folder
)"_s;

// Filled by `parse`; the scale stays 1.0 unless --scale gives one from 0.1 to 4.
struct TOptions {
    QString command;
    QStringList paths;
    bool json = false;
    QString game;
    QString out;
    double scale = 1.0;
};

// Kept apart from TError so that runSkinTool can tell bad usage, which exits with ExitUsage, from
// findings.
struct TUsageError {
    QString text;
};

// The value of an option given as "--name VALUE" or "--name=VALUE".
QString optionValue(const QStringList& args, qsizetype& i, const QString& name) {
    const QString& arg = args[i];
    if (arg.size() > name.size())
        return arg.mid(name.size() + 1);
    if (++i >= args.size())
        throw TUsageError{u"%1 needs a value"_s.arg(name)};
    return args[i];
}

// The exact name, or the name followed by "=", so an option like "--gamer" is not taken for
// --game.
bool isOption(const QString& arg, const QString& name) {
    return arg == name || arg.startsWith(name + u'=');
}

TOptions parse(const QStringList& args) {
    TOptions o;
    if (args.isEmpty())
        throw TUsageError{u"no command given"_s};
    o.command = args[0];
    if (o.command != u"check" && o.command != u"render")
        throw TUsageError{u"unknown command \"%1\""_s.arg(o.command)};
    const bool render = o.command == u"render";
    bool optionsEnd = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        // After "--", and for a lone "-", arguments are paths, so a file named "--json" can still
        // be given.
        if (optionsEnd || !arg.startsWith(u'-') || arg == u"-") {
            o.paths.append(arg);
        } else if (arg == u"--") {
            optionsEnd = true;
        } else if (!render && arg == u"--json") {
            o.json = true;
        } else if (isOption(arg, u"--game"_s)) {
            o.game = optionValue(args, i, u"--game"_s);
        } else if (render && isOption(arg, u"--out"_s)) {
            o.out = optionValue(args, i, u"--out"_s);
        } else if (render && isOption(arg, u"--scale"_s)) {
            bool ok = false;
            o.scale = optionValue(args, i, u"--scale"_s).toDouble(&ok);
            // The negated range test also rejects NaN, since every comparison with NaN is false.
            // "4" is accepted, "4.5" and "0.05" are refused.
            if (!ok || !(o.scale >= 0.1 && o.scale <= 4.0))
                throw TUsageError{u"--scale takes a number from 0.1 to 4"_s};
        } else {
            throw TUsageError{u"unknown option %1 for %2"_s.arg(arg, o.command)};
        }
    }
    if (o.paths.isEmpty())
        throw TUsageError{render ? u"render needs a skin file or folder"_s
                                 : u"check needs at least one skin file or folder"_s};
    // A folder or archive counts as the one path that render takes.
    if (render && o.paths.size() > 1)
        throw TUsageError{u"render takes one skin file or folder"_s};
    return o;
}

// Flushed at once, so the message is not held back behind the progress bar or later output.
void reportError(QTextStream& err, const QString& file, const QString& text) {
    writeLine(err, displayFileName(file) + u": error: "_s + text);
    err.flush();
}

void reportFailure(QTextStream& err, const TSkinTarget& skin, const std::exception& e) {
    reportError(err, skin.name(), skin.named(exceptionMessage(e)));
}

// The skins the paths name. A folder that cannot be read is reported at once, and the run
// then fails whatever its skins give: it did not see them all.
struct TTargets {
    QList<TSkinTarget> skins;
    bool complete = true;
    int refusedArchives = 0;
};

// If skinTargets throws, the path cannot be used at all, which makes it a usage error. If it only
// fills `unreadable`, the path is reported and the run is marked incomplete. Refused archives are
// counted for the summary.
TTargets targetsOf(const TOptions& o, QTextStream& err) {
    TTargets targets;
    for (const QString& path : o.paths) {
        QString unreadable;
        try {
            targets.skins += skinTargets(path, o.game, &unreadable);
        } catch (const TError& e) {
            throw TUsageError{e.message()};
        }
        if (!unreadable.isEmpty()) {
            const bool archive = isSkinArchive(path);
            // An archive's message is shown as given; a folder's gets a prefix.
            reportError(err, path,
                        archive ? unreadable : u"cannot read the folder: "_s + unreadable);
            targets.complete = false;
            targets.refusedArchives += archive ? 1 : 0;
        }
    }
    return targets;
}

class TProgressBar {
public:
    // The bar is shown only on a terminal and only for more than one skin.
    TProgressBar(QTextStream& err, int total, bool shown)
        : m_err(err), m_total(total), m_shown(shown && total > 1) {}
    void show(int done) {
        if (!m_shown)
            return;
        constexpr int Width = 40;
        // Example: with 8 skins and 3 done, 3 * 40 / 8 = 15 "#" and 25 blanks. A total of 0 draws
        // a full bar.
        const int filled = m_total ? done * Width / m_total : Width;
        m_err << u"\r["_s << QString(filled, u'#') << QString(Width - filled, u' ') << u"] "_s
              << done << QChar(u'/') << m_total;
        m_err.flush();
    }
    ~TProgressBar() {
        if (m_shown) {
            // Sixty blanks cover the 43 characters of brackets and bar plus counts of up to eight
            // digits each, so no trace of the bar is left.
            m_err << QChar(u'\r') << QString(60, u' ') << QChar(u'\r');
            m_err.flush();
        }
    }

private:
    QTextStream& m_err;
    int m_total;
    bool m_shown;
};

int runCheck(const TOptions& o, QTextStream& out, QTextStream& err, bool terminal) {
    const TTargets targets = targetsOf(o, err);
    QList<TSkinReport> reports;
    {
        // The bar lives in its own block, so its destructor wipes the line before the report is
        // written.
        TProgressBar bar(err, int(targets.skins.size()), terminal);
        reports = checkSkins(targets.skins, [&bar](int done) { bar.show(done); });
    }
    if (o.json)
        writeJson(out, reports, targets.refusedArchives);
    else
        writeText(out, reports, targets.refusedArchives);
    // Any error, or a folder or archive that was not fully read, gives ExitFindings.
    return anyError(reports) || !targets.complete ? ExitFindings : ExitClean;
}

// Written as every file of ours is: a failure or a full disk leaves the old file whole.
void writeFile(const QString& path, const QByteArray& bytes) {
    QString reason;
    // On failure, replaceFile's reason becomes part of the thrown error.
    if (!replaceFile(path, bytes, &reason))
        throw TError(u"cannot write "_s + displayFileName(path) + u": "_s + reason);
}

// Made in memory first, so that a failing disk is reported with the system's reason rather
// than the PNG writer's.
void savePicture(const QImage& image, const QString& path) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        throw TError(u"cannot make the PNG picture for "_s + displayFileName(path));
    writeFile(path, png);
}

void saveText(const QString& text, const QString& path) {
    writeFile(path, text.toUtf8());
}

// The skin files a run reads, by identity: an output is compared with them however either
// is linked.
using TInputs = QHash<QByteArray, QString>;

// The empty identity is removed, so an output whose identity comes back empty never matches an
// input.
TInputs inputsOf(const QList<TSkinTarget>& targets) {
    TInputs inputs;
    for (const TSkinTarget& t : targets)
        inputs.insert(fileIdentity(t.file), t.file);
    inputs.remove(QByteArray());
    return inputs;
}

// Why `output` may not be written, or nothing.
std::optional<QString> refusedOutput(const QString& output, const TInputs& inputs) {
    const auto input = inputs.constFind(fileIdentity(output));
    if (input == inputs.constEnd())
        return std::nullopt;
    return displayFileName(output) + u" would overwrite the skin file "_s + displayFileName(*input);
}

// Only the last suffix is dropped: "a.b.zvs" gives "a.b".
QString skinName(const QString& file) {
    return QFileInfo(file).completeBaseName();
}

int renderOne(const TOptions& o, QTextStream& out, QTextStream& err) {
    // value(0) gives a default target when no skin was found, rather than indexing past the end.
    const TSkinTarget target = targetsOf(o, err).skins.value(0);
    QString png = o.out;
    // Without --out, the picture goes beside the skin. An existing folder given as --out gets the
    // picture inside it; any other --out is the file name itself.
    if (png.isEmpty())
        png = QFileInfo(target.file).absoluteDir().filePath(skinName(target.file) + u".png"_s);
    else if (fileStatus(png).folder)
        png = QDir(png).filePath(skinName(target.file) + u".png"_s);
    // Checked after the folder case, so "--out pics" works when "pics" is a folder but is refused
    // when it is not.
    if (!png.endsWith(u".png"_s, Qt::CaseInsensitive))
        throw TUsageError{displayFileName(png) +
                          u" is not a .png file; --out takes a PNG file or a folder"_s};
    if (const auto refused = refusedOutput(png, inputsOf({target})))
        throw TUsageError{*refused + u"; name the picture with --out"_s};
    try {
        savePicture(renderSkin(target, o.scale).image, png);
    } catch (const std::exception& e) {
        reportFailure(err, target, e);
        return ExitFindings;
    }
    writeLine(out, u"wrote "_s + displayFileName(png));
    out.flush();
    return ExitClean;
}

int renderFolder(const TOptions& o, QTextStream& out, QTextStream& err, bool terminal) {
    // A folder or archive gives many pictures, so --out must name where they go.
    if (o.out.isEmpty())
        throw TUsageError{u"render of a folder needs --out DIR"_s};
    const TTargets targets = targetsOf(o, err);
    const QDir dir(o.out);
    // mkpath creates --out and any folders above it, and succeeds if it already exists.
    if (!dir.mkpath(u"."_s)) {
        writeLine(err, Program + u": cannot create the folder "_s + o.out);
        return ExitFindings;
    }
    const TInputs inputs = inputsOf(targets.skins);
    QList<TGalleryEntry> gallery;
    int failed = 0;
    {
        TProgressBar bar(err, int(targets.skins.size()), terminal);
        for (const TSkinTarget& t : targets.skins) {
            const QString name = skinName(t.file);
            const QString picture = name + u".png"_s;
            try {
                // A refused output is thrown as a TError, so it counts as this skin's failure and
                // the loop goes on to the next skin.
                if (const auto refused = refusedOutput(dir.filePath(picture), inputs))
                    throw TError(*refused);
                // Each picture is written as it is made and only its size kept, so that a
                // folder of any number of skins takes no more memory than one.
                const TRenderedSkin skin = renderSkin(t, o.scale);
                savePicture(skin.image, dir.filePath(picture));
                gallery.append({displayFileName(name), picture, skin.image.size(), skin.author,
                                skin.mail, skin.comment});
            } catch (const std::exception& e) {
                reportFailure(err, t, e);
                ++failed;
            }
            // Failures advance the bar too, so it reaches the total even when skins fail.
            bar.show(int(gallery.size()) + failed);
        }
    }
    // A gallery of nothing would only hide the one already there.
    if (gallery.isEmpty()) {
        writeLine(err, Program + u": no skin rendered; "_s + dir.filePath(u"index.html"_s) +
                           u" is left as it was"_s);
        return ExitFindings;
    }
    try {
        // The gallery page is checked against the inputs just like the pictures.
        if (const auto refused = refusedOutput(dir.filePath(u"index.html"_s), inputs))
            throw TError(*refused);
        saveText(galleryHtml(gallery), dir.filePath(u"index.html"_s));
    } catch (const std::exception& e) {
        reportError(err, dir.filePath(u"index.html"_s), exceptionMessage(e));
        return ExitFindings;
    }
    writeLine(out,
              u"rendered %1 of %2 skins into "_s.arg(gallery.size()).arg(targets.skins.size()) +
                  displayFileName(dir.path()));
    out.flush();
    // A partial result still writes the gallery but exits with ExitFindings.
    return failed > 0 || !targets.complete ? ExitFindings : ExitClean;
}

} // namespace

int runSkinTool(const QStringList& arguments, QTextStream& out, QTextStream& err, bool terminal) {
    // Help and version are looked for anywhere in the arguments before parsing, so "check --help"
    // prints the usage.
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        out << Usage;
        out.flush();
        return ExitClean;
    }
    if (arguments.contains(u"--version"_s)) {
        out << Program << QChar(u' ') << QStringLiteral(TESSARIN_VERSION) << QChar(u'\n');
        out.flush();
        return ExitClean;
    }
    try {
        const TOptions o = parse(arguments);
        if (o.command == u"check")
            return runCheck(o, out, err, terminal);
        // Folders and archives go to the gallery render; anything else is rendered as one skin
        // file.
        if (isSkinFolder(o.paths[0]) || isSkinArchive(o.paths[0]))
            return renderFolder(o, out, err, terminal);
        return renderOne(o, out, err);
    } catch (const TUsageError& e) {
        writeLine(err, Program + u": "_s + e.text);
        writeLine(err, u"Try '%1 --help'."_s.arg(Program));
        err.flush();
        return ExitUsage;
    }
}
