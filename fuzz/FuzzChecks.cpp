/*
 * Three checks that the fuzz targets run on one input each: a picture file, INI text and a zip
 * archive. Each writes its input into the scratch folder, passes it to the program's own loaders
 * and returns a text naming the fault, or an empty string. A `TError` thrown on bad input counts
 * as a proper refusal and is never a fault; faults are inconsistencies after a successful load.
 * The picture check loads, paints, saves and reloads, then compares kind and size. The INI check
 * reads, writes and reads back one key and compares the file's bytes before and after. The archive
 * check vets entry names and read sizes, then unpacks and imports into a private folder and looks
 * for anything written outside it.
 */
#include "FuzzChecks.h"

#include "platform/archive/ZipArchive.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/files/FileNames.h"
#include "platform/files/IniFile.h"
#include "platform/pictures/Picture.h"
#include "skin/core/SkinArchive.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace fuzzcheck {

namespace {

// Returns false when the file cannot be opened or the write comes up short. Truncate keeps no
// bytes from an earlier, longer input at the file's end.
bool writeFile(const QString& path, QByteArrayView data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(data.data(), data.size()) == data.size();
}

// A file that cannot be opened reads as empty, so it compares the same as an emptied file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Paints at a few sizes, as the picture controls do: shrunk, stretched, transparent.
void paint(const TPicture& picture) {
    // A premultiplied ARGB canvas filled white, so the transparent draws below have opaque pixels
    // to blend onto.
    QImage canvas(96, 64, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture.draw(painter, canvas.rect(), false);
    picture.draw(painter, QRect(5, 7, 31, 13), true);
    // A 1 x 1 target is the most extreme shrink a control can ask for.
    picture.draw(painter, QRect(0, 0, 1, 1), true);
    const QSize size = picture.size();
    // At its own size only where that stays cheap; the size limits are tested elsewhere.
    if (qint64(size.width()) * size.height() <= 1024 * 1024) {
        picture.draw(painter, QRect(QPoint(-3, -2), size), false);
        picture.toImage();
    }
}

} // namespace

QString checkPicture(const QString& extension, QByteArrayView data, const QString& scratch) {
    // The extension stays part of the file name, because the file name is all the loader is given.
    const QString input = QDir(scratch).filePath(QStringLiteral("input") + extension);
    if (!writeFile(input, data))
        return QStringLiteral("cannot write the input file %1").arg(input);

    // Only that the bitmap reader returns or throws its own error matters; its result is
    // discarded.
    if (extension.compare(QLatin1String(".bmp"), Qt::CaseInsensitive) == 0) {
        try {
            TPicture::readBitmap(input);
        } catch (const TError&) {
        }
    }

    TPicture picture;
    try {
        // A `TError` here is the program refusing the input, so an empty result means no fault.
        picture = TPicture::fromFile(input);
    } catch (const TError&) {
        return {}; // refused with a message for the user: fine
    }
    // A load that succeeds yet holds no graphic would paint and save nothing, so it counts as a
    // fault.
    if (!picture.hasGraphic())
        return QStringLiteral("loaded without a graphic");
    paint(picture);

    // Saved under the extension the picture itself names, so each kind is written in its own form.
    const QString saved = QDir(scratch).filePath(QStringLiteral("saved") + picture.saveExtension());
    try {
        picture.saveToFile(saved);
    } catch (const TError& e) {
        return QStringLiteral("saving failed: ") + e.message();
    }
    // The reloaded picture must match the loaded one in kind and in size; painting output is not
    // compared.
    TPicture again;
    try {
        again = TPicture::fromFile(saved);
    } catch (const TError& e) {
        return QStringLiteral("the saved picture does not open again: ") + e.message();
    }
    if (again.kind() != picture.kind())
        return QStringLiteral("the saved picture opens as another kind");
    if (again.size() != picture.size())
        return QStringLiteral("the saved picture is %1 x %2, the loaded one %3 x %4")
            .arg(again.size().width())
            .arg(again.size().height())
            .arg(picture.size().width())
            .arg(picture.size().height());
    return {};
}

namespace {

// A section or key name both parsers must find again: letters, digits and a few marks,
// with no blanks at its ends.
QString safeName(QByteArrayView bytes, const char* fallback) {
    // Keeps at most 64 bytes: ASCII digits and letters, bytes from 0xC0 up (the letters of code
    // page 1251), and space, underscore, dot and hyphen. For example "  [ab]c " becomes "  abc "
    // and is trimmed to "abc". If nothing is left, the fallback name is used instead.
    QByteArray name;
    for (const char c : bytes.first(std::min<qsizetype>(bytes.size(), 64))) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
            b >= 0xC0 || c == ' ' || c == '_' || c == '.' || c == '-')
            name.append(c);
    }
    name = name.trimmed();
    return name.isEmpty() ? QString::fromLatin1(fallback) : fromCp1251(name);
}

// A value that reads back as written: one line, no blanks at its ends, not wrapped in a
// pair of quotes, within the read limit.
QString safeValue(QByteArrayView bytes) {
    // At most 2000 bytes, with CR, LF and NUL dropped so that the value stays on one line. Spaces
    // and tabs are then stripped from both ends.
    QByteArray value;
    for (const char c : bytes.first(std::min<qsizetype>(bytes.size(), 2000))) {
        if (c != '\r' && c != '\n' && c != '\0')
            value.append(c);
    }
    while (!value.isEmpty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove(0, 1);
    while (!value.isEmpty() && (value.back() == ' ' || value.back() == '\t'))
        value.chop(1);
    // A value that starts and ends with the same quote, such as "\"hi\"", gets an "x" appended, so
    // it no longer is wrapped in that quote.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\''))
        value.append('x');
    return fromCp1251(value);
}

// The bytes of `before` that `after` no longer has, between their common start and end.
QByteArrayView removedBytes(QByteArrayView before, QByteArrayView after) {
    // Example: with before "a=1\nb=2\n" and after "a=1\nb=9\n", the common prefix is 6 bytes
    // ("a=1\nb=") and the common suffix is 1 byte ("\n"), so the removed part is before.sliced(6,
    // 1), which is "2".
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix is capped at shorter - prefix so that it never overlaps the prefix, even when one
    // text is the other with bytes added.
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return before.sliced(prefix, before.size() - prefix - suffix);
}

} // namespace

QString checkIni(QByteArrayView data, const QString& scratch) {
    QString section = QStringLiteral("Options");
    QString key = QStringLiteral("Skin");
    QString value = QStringLiteral("Keramik.zvs");
    QByteArrayView file = data;
    // Finds three NUL separators in turn. For "S\0K\0V\0rest": a = 1, b = 1 within "K\0V\0rest", c
    // = 1 within "V\0rest". That gives section "S", key "K", value "V" and file "rest". With fewer
    // than three NULs, the whole input is the file and the defaults are written.
    const qsizetype a = data.indexOf('\0');
    const qsizetype b = a < 0 ? -1 : data.sliced(a + 1).indexOf('\0');
    const qsizetype c = b < 0 ? -1 : data.sliced(a + 1 + b + 1).indexOf('\0');
    if (c >= 0) {
        section = safeName(data.first(a), "Options");
        key = safeName(data.sliced(a + 1, b), "Skin");
        value = safeValue(data.sliced(a + 1 + b + 1, c));
        file = data.sliced(a + 1 + b + 1 + c + 1);
    }

    const QString path = QDir(scratch).filePath(QStringLiteral("file.ini"));
    if (!writeFile(path, file))
        return QStringLiteral("cannot write the input file %1").arg(path);
    TIniFile ini(path);
    // The default that fills the "before" part of the failure message when the key is absent.
    const QString none = QStringLiteral("\x01none");
    const QString old = ini.ReadString(section, key, none);
    // These results are discarded: the reads only need to finish without fault.
    ini.ReadInteger(section, key, 0);
    // The second parser reads with key and section passed in swapped places, so each name is also
    // tried in the other role.
    TIniText(file.toByteArray()).ReadString(key, section, none); // another pair

    try {
        // Unlike the reads, a failing write is a fault.
        ini.WriteString(section, key, value);
    } catch (const TError& e) {
        return QStringLiteral("the write failed: ") + e.message();
    }
    const QString read = ini.ReadString(section, key, none);
    if (read != value)
        return QStringLiteral("[%1] %2: wrote \"%3\", read back \"%4\" (before: \"%5\")")
            .arg(section, key, value, read, old);
    const QByteArray after = readFile(path);
    // If the write touched only its own line, the bytes it took from the original contain no line
    // break; a CR or LF among them means a neighbouring line was altered too.
    const QByteArrayView removed = removedBytes(file, after);
    if (removed.contains('\r') || removed.contains('\n'))
        return QStringLiteral("[%1] %2: the write changed more than one line").arg(section, key);
    return {};
}

QString checkArchive(QByteArrayView data, const QString& scratch) {
    // The skins are unpacked into game/ of a folder of their own, which must hold nothing else.
    const QTemporaryDir inside(QDir(scratch).filePath(QStringLiteral("zip-XXXXXX")));
    const QString game = QDir(inside.path()).filePath(QStringLiteral("game"));
    try {
        TZipArchive zip(data.toByteArray(), QStringLiteral("fuzz.zip"));
        for (const TZipEntry& e : zip.entries()) {
            // The length bound is checked before the other name rules.
            if (e.name.size() > ziplimits::MaxNameChars)
                return QStringLiteral("entry \"%1...\" has a name longer than the bound")
                    .arg(e.name.left(80));
            // A leading "/", any backslash or a drive letter such as "C:" makes the name absolute
            // or platform-specific.
            if (e.name.startsWith(u'/') || e.name.contains(u'\\') ||
                (e.name.size() > 1 && e.name[1] == u':'))
                return QStringLiteral("entry \"%1\" is not relative").arg(e.name);
            // Splitting on "/" also yields an empty component for "a//b", for a leading or
            // trailing "/", and for an empty name.
            for (const QString& part : e.name.split(u'/'))
                if (part.isEmpty() || part == QLatin1String("..") || !isPortableFileName(part))
                    return QStringLiteral("entry \"%1\" has an unsafe component").arg(e.name);
        }
        // The running total covers every file entry read so far. Each limit is tested after the
        // read, so an entry that returned more than its limit allows is caught.
        qint64 total = 0;
        for (const TZipEntry& e : zip.entries()) {
            if (e.folder)
                continue;
            try {
                const qint64 size = zip.read(e).size();
                total += size;
                if (size > ziplimits::MaxEntryBytes || total > ziplimits::MaxTotalBytes)
                    return QStringLiteral("entry \"%1\" read beyond the limits").arg(e.name);
            } catch (const TError&) {
                // The outer try also catches a `TError` from the archive's constructor, so an
                // archive refused outright ends these checks with no fault.
                break; // a refused entry ends the reading, as it ends an import
            }
        }
        // Unpacking works on an archive built anew from the same bytes, not on the one whose
        // entries were just read.
        TZipArchive again(data.toByteArray(), QStringLiteral("fuzz.zip"));
        unpackSkins(again, game);
    } catch (const TError&) {
    }
    // An import, checked by the loader's rules from memory, writes into its game's Skins only.
    const QString imported = QDir(inside.path()).filePath(QStringLiteral("imported"));
    const QString archive = QDir(inside.path()).filePath(QStringLiteral("fuzz.zip"));
    // Skins is created beforehand, so the expected contents of `imported` are exactly "Skins" even
    // when the import writes nothing.
    QDir().mkpath(imported + QStringLiteral("/Skins"));
    QFile file(archive);
    if (file.open(QIODevice::WriteOnly) && file.write(data.data(), data.size()) == data.size()) {
        file.close();
        try {
            // The callback returns true for every name it is given.
            importSkins(archive, imported, [](const QString&) { return true; });
        } catch (const TError&) {
        }
    }
    const QStringList left =
        QDir(inside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Anything in the private folder besides the three names created here was written outside the
    // places allowed.
    for (const QString& name : left)
        if (name != QLatin1String("game") && name != QLatin1String("imported") &&
            name != QLatin1String("fuzz.zip"))
            return QStringLiteral("unpacking wrote \"%1\" outside its folder").arg(name);
    const QStringList importedLeft =
        QDir(imported).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The list must equal ["Skins"] exactly; any other entry under imported is a write outside
    // Skins.
    if (importedLeft != QStringList{QStringLiteral("Skins")})
        return QStringLiteral("importing wrote \"%1\" outside Skins").arg(importedLeft.join(u' '));
    return {};
}

} // namespace fuzzcheck
