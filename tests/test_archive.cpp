#include "catalogue/Skn.h"
#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/MenuBarNote.h"
#include "platform/archive/ZipArchive.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "skin/core/SkinArchive.h"
#include "support/GameFolder.h"
#include "support/LinkSwapper.h"
#include "support/ScriptedModal.h"
#include "support/SkinArchives.h"

#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QMap>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <zip.h>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// One entry of an archive a test writes with libzip itself.
struct TEntry {
    QByteArray name;        // the bytes stored as its name
    QByteArray bytes = {};  // a file's contents
    bool utf8 = true;       // flagged UTF-8; otherwise stored as the raw bytes of `name`
    bool folder = false;    // a folder entry
    zip_uint32_t mode = 0;  // a Unix mode, when not 0
    bool encrypted = false; // AES-256 with a password
    bool deflated = false;  // deflated even where storing would be smaller
};

// libzip writes an unflagged name only when it reads as code page 437; any other bytes go in
// as a placeholder of the same length ('_' for each byte above ASCII), replaced afterwards.
QByteArray placeholder(const QByteArray& name) {
    QByteArray ascii = name;
    for (char& c : ascii)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '_';
    return ascii;
}

QByteArray makeZip(const std::vector<TEntry>& entries) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("a.zip")));
    int error = 0;
    zip_t* zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const TEntry& e : entries) {
        const QByteArray name = e.utf8 ? e.name : placeholder(e.name);
        const zip_flags_t encoding = e.utf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
        zip_int64_t index = 0;
        if (e.folder) {
            index = zip_dir_add(zip, name.constData(), encoding);
        } else {
            zip_source_t* source = zip_source_buffer(zip, e.bytes.constData(), e.bytes.size(), 0);
            index = zip_file_add(zip, name.constData(), source, encoding);
        }
        EXPECT_GE(index, 0) << zip_strerror(zip);
        if (e.mode)
            zip_file_set_external_attributes(zip, index, 0, ZIP_OPSYS_UNIX, e.mode << 16);
        if (e.deflated) {
            EXPECT_EQ(zip_set_file_compression(zip, index, ZIP_CM_DEFLATE, 0), 0);
        }
        if (e.encrypted) {
            EXPECT_EQ(zip_file_set_encryption(zip, index, ZIP_EM_AES_256, "secret"), 0);
        }
    }
    EXPECT_EQ(zip_close(zip), 0);
    QFile file(dir.filePath(QStringLiteral("a.zip")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    for (const TEntry& e : entries)
        if (!e.utf8)
            bytes.replace(placeholder(e.name), e.name);
    return bytes;
}

// The message a call throws, or nothing.
template <class F> std::optional<QString> errorOf(F&& f) {
    try {
        f();
    } catch (const TError& e) {
        return e.message();
    }
    return std::nullopt;
}

// The inflated size of the entry `name` as its local and central headers give it, set to
// `claimed`: an archive that lies about how much it inflates to.
void patchUncompressedSize(QByteArray& zip, const QByteArray& name, quint32 claimed) {
    int patched = 0;
    // Each header: its signature, where its name's length and name start, where the size is.
    for (const auto& [signature, nameAt, sizeAt] :
         {std::tuple{QByteArray("PK\x03\x04"), 30, 22}, {QByteArray("PK\x01\x02"), 46, 24}}) {
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 1)) {
            if (zip.mid(at + nameAt, name.size()) != name)
                continue;
            for (int i = 0; i < 4; ++i)
                zip[at + sizeAt + i] = char((claimed >> (8 * i)) & 0xFF);
            ++patched;
            break;
        }
    }
    ASSERT_EQ(patched, 2);
}

QByteArray zeros(qint64 size) {
    return QByteArray(qsizetype(size), '\0');
}

TEST(ZipArchive, ReadsNamesAndRefusesHostileEntries) {
    const QByteArray cp866Name = QByteArray("\x8a\xad\xae\xaf\xa0.bmp");      // "Кнопа.bmp"
    const QByteArray cp1251Name = QByteArray("\xca\xed\xee\xef\xea\xe0.bmp"); // "Кнопка.bmp"
    const QByteArray longShown = "d/" + QByteArray(78, 'a') + "\u2026";
    struct Case {
        const char* what;
        std::vector<TEntry> entries;
        QStringList names;  // what entries() gives when nothing is refused
        const char* error;  // else: the message names this entry and says why
        const char* reason; // a part of the message
    };
    const std::vector<Case> cases = {
        {"plain names, a folder",
         {{"A.zvs", "x"}, {"A/", {}, true, true}, {"A/b.bmp", "y"}},
         {u"A.zvs"_s, u"A"_s, u"A/b.bmp"_s},
         nullptr,
         nullptr},
        {"UTF-8 flagged", {{"Скин/Кнопка.bmp", "x"}}, {u"Скин/Кнопка.bmp"_s}, nullptr, nullptr},
        {"code page 866", {{cp866Name, "x", false}}, {u"Кнопа.bmp"_s}, nullptr, nullptr},
        {"UTF-8 not flagged, as Unix archivers write it",
         {{QString(u"Скин/Кнопка.bmp"_s).toUtf8(), "x", false}},
         {u"Скин/Кнопка.bmp"_s},
         nullptr,
         nullptr},
        {"code page 1251 where 866 gives no words",
         {{cp1251Name, "x", false}},
         {u"Кнопка.bmp"_s},
         nullptr,
         nullptr},
        {"leftovers of other systems",
         {{"A.zvs", "x"}, {"__MACOSX/._A.zvs", "m"}, {"A/.DS_Store", "d"}, {"A/thumbs.db", "t"}},
         {u"A.zvs"_s},
         nullptr,
         nullptr},
        {"absolute", {{"/etc/A.zvs", "x"}}, {}, "/etc/A.zvs", "задан полным путём"},
        {"absolute with a backslash", {{"\\A.zvs", "x"}}, {}, "\\A.zvs", "задан полным путём"},
        {"drive letter", {{"C:/A.zvs", "x"}}, {}, "C:/A.zvs", "указывает на диск"},
        {"dot-dot with slashes",
         {{"A/../../x.bmp", "x"}},
         {},
         "A/../../x.bmp",
         "ведёт за пределы папки архива"},
        {"dot-dot with backslashes",
         {{"..\\..\\x.bmp", "x"}},
         {},
         "..\\..\\x.bmp",
         "ведёт за пределы папки архива"},
        {"link",
         {{"A/link.bmp", "/etc/passwd", true, false, 0120777}},
         {},
         "A/link.bmp",
         "является ссылкой или устройством, а не файлом"},
        {"device",
         {{"A/dev.bmp", "", true, false, 0020666}},
         {},
         "A/dev.bmp",
         "является ссылкой или устройством, а не файлом"},
        {"invalid name",
         {{"A/b?.bmp", "x"}},
         {},
         "A/b?.bmp",
         "назван так, как файлы называть нельзя"},
        {"device name",
         {{"A/CON.bmp", "x"}},
         {},
         "A/CON.bmp",
         "назван так, как файлы называть нельзя"},
        {"empty component",
         {{"A//b.bmp", "x"}},
         {},
         "A//b.bmp",
         "назван так, как файлы называть нельзя"},
        {"letter case only",
         {{"A/b.bmp", "x"}, {"A/B.BMP", "y"}},
         {},
         "A/B.BMP",
         "назван так же, как элемент \"A/b.bmp\", если не считать регистра букв"},
        {"folders that differ in letter case only",
         {{"Arch/Start.bmp", "x"}, {"arch/Home.bmp", "y"}},
         {},
         "arch/Home.bmp",
         "папке \"arch\", которая отличается от папки \"Arch\" элемента \"Arch/Start.bmp\""},
        {"a file and a folder of one name",
         {{"Evil", "x"}, {"Evil/", {}, true, true}},
         {},
         "Evil/",
         "один из них файл, а другой папка"},
        {"a name inside a file",
         {{"Evil", "x"}, {"Evil/a.bmp", "y"}},
         {},
         "Evil/a.bmp",
         "лежит в \"Evil\", а это файл"},
        {"a file where a folder is",
         {{"Evil/a.bmp", "y"}, {"EVIL", "x"}},
         {},
         "EVIL",
         "является файлом, но элемент \"Evil/a.bmp\" лежит в папке с тем же именем"},
        {"a name of 260 characters",
         {{"d/" + QByteArray(254, 'a') + ".bmp", "x"}},
         {u"d/"_s + QString(254, u'a') + u".bmp"_s},
         nullptr,
         nullptr},
        {"a name of 261 characters, shown cut",
         {{"d/" + QByteArray(255, 'a') + ".bmp", "x"}},
         {},
         longShown.constData(),
         "назван длиннее 260 знаков"},
        {"encrypted", {{"A.zvs", "x", true, false, 0, true}}, {}, "A.zvs", "зашифрован"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = makeZip(c.entries);
        std::optional<TZipArchive> zip;
        const auto error = errorOf([&] { zip.emplace(bytes, u"Skins.zip"_s); });
        if (!c.error) {
            ASSERT_EQ(error, std::nullopt);
            QStringList names;
            for (const TZipEntry& e : zip->entries())
                names << e.name;
            EXPECT_EQ(names, c.names);
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains(
            QStringLiteral("Элемент \"%1\" архива \"Skins.zip\"").arg(QString::fromUtf8(c.error))))
            << error->toStdString();
        EXPECT_TRUE(error->contains(QString::fromUtf8(c.reason))) << error->toStdString();
    }
}

TEST(ZipArchive, LimitsCountTheBytesInflated) {
    constexpr qint64 MB = 1024 * 1024;
    struct Case {
        const char* what;
        std::vector<qint64> sizes; // entries of zeros, read in this order
        quint32 claimed;           // 0: the sizes are told truly
        const char* reason;        // nothing: every entry reads whole
    };
    const std::vector<Case> cases = {
        {"within the limits", {16 * MB, 16 * MB}, 0, nullptr},
        {"one entry too large", {16 * MB + 1}, 0, "после распаковки занимает больше 16 МБ"},
        {"a bomb claiming 100 bytes", {40 * MB}, 100, nullptr /* see below */},
        {"too much in all", {16 * MB, 16 * MB, 16 * MB, 16 * MB, 1}, 0, "до более чем 64 МБ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TEntry> entries;
        for (size_t i = 0; i < c.sizes.size(); ++i)
            entries.push_back({QByteArray::number(qulonglong(i)) + ".bmp", zeros(c.sizes[i])});
        QByteArray bytes = makeZip(entries);
        if (c.claimed)
            patchUncompressedSize(bytes, "0.bmp", c.claimed);
        TZipArchive zip(bytes, u"Skins.zip"_s);
        const auto error = errorOf([&] {
            for (size_t i = 0; i < zip.entries().size(); ++i)
                EXPECT_EQ(zip.read(zip.entries()[i]).size(), c.sizes[i]);
        });
        if (c.claimed) {
            // Whatever libzip makes of the lie, no more than the limit is ever inflated.
            ASSERT_TRUE(error);
            EXPECT_TRUE(error->contains(u"Элемент \"0.bmp\" архива \"Skins.zip\""_s))
                << error->toStdString();
        } else if (c.reason) {
            ASSERT_TRUE(error);
            EXPECT_TRUE(error->contains(QString::fromUtf8(c.reason))) << error->toStdString();
        } else {
            EXPECT_EQ(error, std::nullopt);
        }
    }
}

// Every entry's inflated size as its local and central headers give it, set to `claimed`.
[[maybe_unused]] void claimSizeOfEvery(QByteArray& zip, quint32 claimed) {
    for (const auto& [signature, sizeAt] :
         {std::pair{QByteArray("PK\x03\x04"), 22}, {QByteArray("PK\x01\x02"), 24}})
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 1))
            for (int i = 0; i < 4; ++i)
                zip[at + sizeAt + i] = char((claimed >> (8 * i)) & 0xFF);
}

#ifdef Q_OS_LINUX
// Runs `body` in a child process whose address space may grow by no more than `extra` bytes
// beyond what it starts with. Its exit status: 0 when `body` returns true, 1 when false, 3
// when it throws anything (std::bad_alloc among them).
[[maybe_unused]] int inBoundedChild(qint64 extra, const std::function<bool()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlim_t bound = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + rlim_t(extra);
        const rlimit limit{bound, bound};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(2);
        int status = 3;
        try {
            status = body() ? 0 : 1;
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

// Archives that cost far more than they are worth unless what they claim is bounded: names
// of 65,535 bytes whose folders would be gathered by every prefix, entries of one byte that
// claim 16 MB each, and one that claims 4 GB. Each is unpacked, or refused for its names,
// within 1 GB.
TEST(ZipArchive, LongNamesAndLyingSizesStayWithinMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the bound";
#elif !defined(Q_OS_LINUX)
    GTEST_SKIP() << "the bound on a child's address space is Linux's";
#else
    QByteArray longName = "a";
    while (longName.size() + 2 <= 65535)
        longName += "/a";
    std::vector<TEntry> longNames{{"A.zvs", "[Bitmaps]"}};
    for (int i = 0; i < 4; ++i)
        longNames.push_back({"A/" + QByteArray::number(i) + longName.mid(3), "x"});
    // Deflated: libzip then finds no fault in the lie, and every entry reads.
    std::vector<TEntry> lying{{"A.zvs", "[Bitmaps]", true, false, 0, false, true}};
    for (int i = 0; i < 1976; ++i)
        lying.push_back({"A/" + QByteArray::number(i) + ".bmp", "x", true, false, 0, false, true});
    QByteArray lyingZip = makeZip(lying);
    claimSizeOfEvery(lyingZip, 16 * 1024 * 1024);
    QByteArray bigClaim = makeZip(
        {{"A.zvs", "[Bitmaps]"}, {"A/Photo.bmp", zeros(1024 * 1024), true, false, 0, false, true}});
    patchUncompressedSize(bigClaim, "A/Photo.bmp", 0xFFFFFFFE);
    const struct {
        const char* what;
        QByteArray zip;
        const char* refusal; // nothing: unpacked whole
    } cases[] = {
        {"names of 65,535 bytes", makeZip(longNames), "назван длиннее 260 знаков"},
        {"1,976 entries of one byte claiming 16 MB each", lyingZip, nullptr},
        {"an entry of 1 MB claiming 4 GB", bigClaim, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir unpacked;
        const int status = inBoundedChild(qint64(1024) * 1024 * 1024, [&] {
            const auto error = errorOf([&] {
                TZipArchive archive(c.zip, u"Skins.zip"_s);
                unpackSkins(archive, unpacked.path());
            });
            if (!c.refusal) {
                if (error)
                    std::fprintf(stderr, "%s\n", qPrintable(*error));
                return !error;
            }
            return error && error->contains(QString::fromUtf8(c.refusal)) && error->size() < 400;
        });
        EXPECT_EQ(status, 0);
    }
#endif
}

TEST(ZipArchive, DamagedArchivesAndTooManyEntries) {
    const QByteArray good = makeZip({{"A.zvs", QByteArray(5000, 'x')}, {"B.zvs", "y"}});
    std::vector<TEntry> many;
    for (int i = 0; i <= ziplimits::MaxEntries; ++i)
        many.push_back({QByteArray::number(i) + ".bmp"});
    QByteArray corrupt = good;
    corrupt[40] = char(corrupt[40] ^ 0x55); // inside A.zvs's compressed data
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"not an archive", "just text", "повреждён или не является zip-архивом."},
        {"truncated", good.left(good.size() / 2), "повреждён или не является zip-архивом."},
        {"too many entries", makeZip(many), "содержит больше 2000 файлов и папок."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto error = errorOf([&] { TZipArchive(c.bytes, u"Skins.zip"_s); });
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->startsWith(u"Архив \"Skins.zip\" "_s)) << error->toStdString();
        EXPECT_TRUE(error->contains(QString::fromUtf8(c.reason))) << error->toStdString();
    }
    TZipArchive damaged(corrupt, u"Skins.zip"_s);
    const auto error = errorOf([&] { damaged.read(damaged.entries()[0]); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(u"Элемент \"A.zvs\" архива \"Skins.zip\" повреждён."_s))
        << error->toStdString();
}

TEST(ZipArchive, WriterNamesReadBackAsUtf8) {
    TZipWriter writer;
    writer.addFolder(u"Скин"_s);
    writer.addFile(u"Скин/Кнопка.bmp"_s, "pixels");
    writer.addFile(u"Скин.zvs"_s, "[Bitmaps]");
    TZipArchive zip(writer.finish(), u"out.zip"_s);
    QStringList names;
    for (const TZipEntry& e : zip.entries())
        names << e.name;
    EXPECT_EQ(names, (QStringList{u"Скин"_s, u"Скин/Кнопка.bmp"_s, u"Скин.zvs"_s}));
    EXPECT_EQ(zip.read(zip.entries()[1]), "pixels");
}

// Every file and folder under `folder` by its relative path (a folder ends in '/'), with the
// bytes of each file.
QMap<QString, QByteArray> filesUnder(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        QFile file(path);
        if (it.fileInfo().isDir())
            files.insert(relative + u'/', {});
        else if (file.open(QIODevice::ReadOnly))
            files.insert(relative, file.readAll());
    }
    return files;
}

std::vector<TEntry> asEntries(const TArchiveFiles& files, const QByteArray& prefix = {}) {
    std::vector<TEntry> entries;
    for (const auto& [name, bytes] : files)
        entries.push_back({prefix + name.toUtf8(), bytes});
    return entries;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

TEST(SkinArchive, ImportsEverySkinOrRefusesWithTheGameUnchanged) {
    using Make = std::function<std::vector<TEntry>(const QString& game)>;
    const auto skin = [](const char* name, const QByteArray& prefix = {}) {
        return [=](const QString& game) {
            return asEntries(renamedSkinFiles(game, u"Keramik"_s, QString::fromUtf8(name)), prefix);
        };
    };
    // The Arch skin with one entry more, or one changed.
    const auto plus = [&](TEntry extra) {
        return [=](const QString& game) {
            std::vector<TEntry> entries = skin("Arch")(game);
            entries.push_back(extra);
            return entries;
        };
    };
    const auto changed = [&](const char* entry, std::function<void(TEntry&)> change) {
        return [=](const QString& game) {
            std::vector<TEntry> entries = skin("Arch")(game);
            for (TEntry& e : entries)
                if (e.name == entry)
                    change(e);
            return entries;
        };
    };
    struct Case {
        const char* what;
        Make entries;
        QStringList imported;                        // the skins written, when none is refused
        const char* error = nullptr;                 // else a part of the message
        std::function<void(QByteArray&)> patch = {}; // the archive's bytes changed
    };
    const QByteArray skin866 = "\x91\xaa\xa8\xad"; // "Скин" in code page 866
    const std::vector<Case> cases = {
        {"a plain skin", skin("Arch"), {u"Arch"_s}},
        {"in a wrapper folder", skin("Arch", "Pack/"), {u"Arch"_s}},
        {"two skins",
         [&](const QString& game) {
             std::vector<TEntry> entries = skin("One")(game);
             for (TEntry& e : skin("Two")(game))
                 entries.push_back(e);
             return entries;
         },
         {u"One"_s, u"Two"_s}},
        {"UTF-8 names", skin("Скин"), {u"Скин"_s}},
        {"code page 866 names",
         [&](const QString& game) {
             std::vector<TEntry> entries = skin("Скин")(game);
             for (TEntry& e : entries) {
                 e.name.replace(QString(u"Скин"_s).toUtf8(), skin866);
                 e.utf8 = false;
             }
             return entries;
         },
         {u"Скин"_s}},
        {"leftovers of a Mac",
         [&](const QString& game) {
             std::vector<TEntry> entries = skin("Arch")(game);
             entries.push_back({"__MACOSX/._Arch.zvs", "mac"});
             entries.push_back({"Arch/.DS_Store", "mac"});
             return entries;
         },
         {u"Arch"_s}},
        {"absolute", plus({"/Evil.zvs", "x"}), {}, "Элемент \"/Evil.zvs\""},
        {"drive letter", plus({"C:\\Evil.zvs", "x"}), {}, "Элемент \"C:\\Evil.zvs\""},
        {"dot-dot with slashes",
         plus({"Arch/../../Evil.zvs", "x"}),
         {},
         "Элемент \"Arch/../../Evil.zvs\""},
        {"dot-dot with backslashes",
         plus({"Arch\\..\\..\\Evil.zvs", "x"}),
         {},
         "Элемент \"Arch\\..\\..\\Evil.zvs\""},
        {"link",
         plus({"Arch/Link.bmp", "/etc/passwd", true, false, 0120777}),
         {},
         "Элемент \"Arch/Link.bmp\""},
        {"device",
         plus({"Arch/Device.bmp", {}, true, false, 0060660}),
         {},
         "Элемент \"Arch/Device.bmp\""},
        {"invalid name", plus({"Arch/a|b.bmp", "x"}), {}, "Элемент \"Arch/a|b.bmp\""},
        {"letter case only", plus({"ARCH.ZVS", "x"}), {}, "Элемент \"ARCH.ZVS\""},
        {"encrypted",
         changed("Arch.zvs", [](TEntry& e) { e.encrypted = true; }),
         {},
         "Элемент \"Arch.zvs\" архива \"Skins.zip\" зашифрован."},
        {"a bomb claiming 100 bytes",
         plus({"Arch/Bomb.bmp", zeros(40 * 1024 * 1024)}),
         {},
         "Элемент \"Arch/Bomb.bmp\"",
         [](QByteArray& zip) { patchUncompressedSize(zip, "Arch/Bomb.bmp", 100); }},
        {"truncated",
         skin("Arch"),
         {},
         "повреждён или не является zip-архивом.",
         [](QByteArray& zip) { zip.chop(zip.size() / 3); }},
        {"a picture the loader refuses",
         changed("Arch/Start.bmp", [](TEntry& e) { e.bytes = "BM not a bitmap"; }),
         {},
         "Скин \"Arch\" из архива \"Skins.zip\" не загружается: Bitmap image is not valid"},
        {"pictures named in another letter case and through . and ..",
         changed("Arch.zvs",
                 [](TEntry& e) {
                     e.bytes.replace("Start=Arch\\Start.bmp", "Start=aRCH\\START.bmp");
                     e.bytes.replace("Home=Arch\\Home.bmp", "Home=.\\Arch\\..\\Arch//Home.bmp");
                 }),
         {u"Arch"_s}},
        {"a .. through a folder the archive does not hold",
         changed("Arch.zvs",
                 [](TEntry& e) {
                     e.bytes.replace("Start=Arch\\Start.bmp", "Start=Nowhere\\..\\Arch\\Start.bmp");
                 }),
         {},
         "Скин \"Arch\" из архива \"Skins.zip\" не загружается: Cannot open file"},
        {"a picture missing",
         [&](const QString& game) {
             std::vector<TEntry> entries = skin("Arch")(game);
             std::erase_if(entries, [](const TEntry& e) { return e.name == "Arch/Start.bmp"; });
             return entries;
         },
         {},
         "Скин \"Arch\" из архива \"Skins.zip\" не загружается: Cannot open file"},
        {"no skin",
         [](const QString&) {
             return std::vector<TEntry>{{"readme.txt", "hi"}};
         },
         {},
         "В архиве \"Skins.zip\" нет скина: файл скина (Имя.zvs) должен лежать"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TDemoGameFolder game;
        const QTemporaryDir outside;
        const std::vector<TEntry> entries = c.entries(game.path());
        QByteArray bytes = makeZip(entries);
        if (c.patch)
            c.patch(bytes);
        QDir::setCurrent(outside.path()); // messages name the archive as it was given
        writeFile(outside, u"Skins.zip"_s, bytes);
        const QMap<QString, QByteArray> before = filesUnder(game.path());
        QStringList imported;
        const auto error = errorOf([&] {
            imported =
                importSkins(u"Skins.zip"_s, game.path(), [](const QString&) { return true; });
        });
        QDir::setCurrent(game.path());
        if (c.error) {
            ASSERT_TRUE(error);
            EXPECT_TRUE(error->contains(QString::fromUtf8(c.error))) << error->toStdString();
            EXPECT_TRUE(filesUnder(game.path()) == before);
            continue;
        }
        ASSERT_EQ(error, std::nullopt) << error->toStdString();
        EXPECT_EQ(imported, c.imported);
        // Exactly the skins' files came in, with the archive's bytes.
        QMap<QString, QByteArray> expected = before;
        for (const TEntry& e : entries) {
            QString name = e.utf8 ? QString::fromUtf8(e.name) : fromCp866(e.name);
            if (name.contains(u"MACOSX"_s) || name.endsWith(u".DS_Store"_s))
                continue;
            name.remove(QRegularExpression(u"^Pack/"_s));
            expected.insert(u"Skins/"_s + name, e.bytes);
            if (name.contains(u'/'))
                expected.insert(u"Skins/"_s + name.section(u'/', 0, 0) + u'/', {});
        }
        const QMap<QString, QByteArray> after = filesUnder(game.path());
        EXPECT_EQ(after.keys(), expected.keys());
        EXPECT_TRUE(after == expected);
    }
}

// An 8-bit run-length bitmap of one colour: a few hundred KB that decode to width x height.
QByteArray rle8(int width, int height) {
    QByteArray rows;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 255)
            rows += QByteArray{char(std::min(255, width - x)), char(1)};
        rows += QByteArray(2, '\0'); // end of the row
    }
    rows += QByteArray("\0\1", 2); // end of the bitmap
    QByteArray bmp;
    const auto put = [&bmp](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp += char((value >> (8 * i)) & 0xFF);
    };
    constexpr quint32 Offset = 14 + 40 + 2 * 4;
    bmp += "BM";
    put(Offset + quint32(rows.size()), 4);
    put(0, 4);
    put(Offset, 4);
    for (const auto& [value, bytes] : {std::pair{40u, 4},
                                       {quint32(width), 4},
                                       {quint32(height), 4},
                                       {1u, 2},
                                       {8u, 2},
                                       {1u /* RLE8 */, 4},
                                       {quint32(rows.size()), 4},
                                       {2835u, 4},
                                       {2835u, 4},
                                       {2u, 4},
                                       {0u, 4},
                                       {0u, 4} /* black */,
                                       {0x00FFFFFFu, 4} /* white */})
        put(value, bytes);
    return bmp + rows;
}

// The skins of an archive are checked within the picture budget of one skin's load, and
// each picture once: one that every skin names counts once, while pictures that fit each
// skin's budget but not all together are refused.
TEST(SkinArchive, EachPictureIsDecodedOnceWithinOneBudget) {
    const TDemoGameFolder game;
    const QByteArray big = rle8(8192, 8192);
    const auto skins = [&](int count, bool shared) {
        TArchiveFiles files;
        for (int i = 0; i < count; ++i) {
            const QString name = u"Big"_s + QString::number(i);
            TArchiveFiles skin = renamedSkinFiles(game.path(), u"Keramik"_s, name);
            // In the folder of the first skin, or of each.
            const QString picture = (shared ? u"Big0"_s : name) + u"/Big.bmp"_s;
            const QString value = QString(picture).replace(u'/', u'\\');
            skin[0].second =
                QString::fromLatin1(skin[0].second)
                    .replace(QRegularExpression(u"\r\nPhoto=[^\r]*"_s), u"\r\nPhoto="_s + value)
                    .toLatin1();
            files.insert(files.end(), skin.begin(), skin.end());
            if (!shared || i == 0)
                files.emplace_back(picture, big);
        }
        return files;
    };
    const struct {
        const char* what;
        TArchiveFiles files;
        bool imported;
    } cases[] = {
        {"one picture named by four skins", skins(4, true), true},
        {"four pictures, each in a skin of its own", skins(4, false), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir outside;
        const QString zip = writeFile(outside, u"Skins.zip"_s, zipOf(c.files));
        const auto error =
            errorOf([&] { importSkins(zip, game.path(), [](const QString&) { return true; }); });
        if (c.imported) {
            EXPECT_EQ(error, std::nullopt) << error->toStdString();
        } else {
            ASSERT_TRUE(error);
            EXPECT_TRUE(error->contains(u"too large together"_s)) << error->toStdString();
        }
    }
}

// The demo game in the editor, and an archive outside it.
class ArchiveMenu : public ::testing::Test {
protected:
    QString archive(const TArchiveFiles& files) {
        return writeFile(outside, u"Skins.zip"_s, zipOf(files));
    }
    // Imports `file` through the menu, answering the questions that follow with `answers`.
    void import(const QString& file, const std::vector<TMsgResult>& answers = {}) {
        modal->answer(std::optional<QString>(file));
        for (const TMsgResult a : answers)
            modal->answer(a);
        form.actions().ImportArchive->trigger();
    }

    TDemoGameFolder game;
    TScriptedModalGuard modal;
    TMainForm form;
    QTemporaryDir outside;
};

TEST_F(ArchiveMenu, AnImportedSkinIsAppliedAsOneStepAndSelectedInTheChooser) {
    const int steps = form.undoStack()->count();
    import(archive(renamedSkinFiles(game.path(), u"Sumerki"_s, u"Zeta"_s)));
    ASSERT_TRUE(QFileInfo::exists(game.file(u"Skins/Zeta.zvs"_s)));
    EXPECT_EQ(form.undoStack()->count(), steps + 1);
    EXPECT_EQ(form.undoStack()->undoText(), u"загрузку скина"_s);
    EXPECT_TRUE(form.undoStack()->isClean());
    // What the archive brings is on the mock-up: the same as opening the skin itself.
    const TSkin imported = form.skin();
    LoadSkin(form, game.file(u"Skins/Sumerki.zvs"_s));
    EXPECT_TRUE(imported.about == form.skin().about);

    TChSkin chooser{&form};
    chooser.FormActivate();
    ASSERT_NE(chooser.ListBox1()->currentItem(), nullptr);
    EXPECT_EQ(chooser.ListBox1()->currentItem()->text(), u"Zeta"_s);
    chooser.FormActivate(); // once: the next opening starts at the top again
    EXPECT_EQ(chooser.ListBox1()->currentRow(), 0);
}

TEST_F(ArchiveMenu, ASkinOfTheSameNameIsReplacedOnlyWhenAnsweredYes) {
    const QString file = archive(renamedSkinFiles(game.path(), u"Sumerki"_s, u"Keramik"_s));
    const QMap<QString, QByteArray> before = filesUnder(game.path());
    import(file, {TMsgResult::No});
    EXPECT_TRUE(filesUnder(game.path()) == before);
    ASSERT_EQ(modal->calls().size(), 2u);
    EXPECT_EQ(modal->calls()[0].kind, u"openArchive"_s);
    EXPECT_EQ(modal->calls()[1].text, u"Скин \"Keramik\" уже есть в игре. Заменить его?"_s);
    EXPECT_EQ(modal->calls()[1].buttons, TMsgButtons::YesNo);

    import(file, {TMsgResult::Yes});
    QFile skin(game.file(u"Skins/Keramik.zvs"_s));
    ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
    EXPECT_EQ(skin.readAll(), renamedSkinFiles(game.path(), u"Sumerki"_s, u"Keramik"_s)[0].second);
}

// The Unix mode of every entry of the zip file `path`, by name.
QMap<QString, zip_uint32_t> modesOf(const QString& path) {
    QMap<QString, zip_uint32_t> modes;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    EXPECT_NE(zip, nullptr);
    if (!zip)
        return modes;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &system, &attributes);
        modes.insert(QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0)),
                     system == ZIP_OPSYS_UNIX ? attributes >> 16 : 0);
    }
    zip_discard(zip);
    return modes;
}

// The export offers the name of the skin loaded or last saved, writes files and folders that
// only their owner may change, and says at the menu bar's right end that it is done.
TEST_F(ArchiveMenu, ExportIsNamedAfterTheSkinAndSaysItIsDone) {
    auto* note = form.mainMenu1()->findChild<TMenuBarNote*>(u"DoneNote"_s);
    ASSERT_TRUE(note);
    EXPECT_EQ(form.mainMenu1()->cornerWidget(Qt::TopRightCorner), note->parentWidget());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QSize window = form.size();
    EXPECT_TRUE(note->isHidden()) << "nothing to say yet";
    struct Case {
        const char* name;
        std::function<void()> before;
        QString offered;
    };
    const std::vector<Case> cases = {
        {"the skin the editor started with", [] {}, u"Keramik.zip"_s},
        {"a skin saved under a new name",
         [&] {
             modal->answer(std::optional<QString>(u"Копия"_s));
             modal->answer(TMsgResult::No);
             form.actions().N5->trigger();
         },
         u"Копия.zip"_s},
        {"a skin opened", [&] { LoadSkin(form, game.file(u"Skins/Sumerki.zvs"_s)); },
         u"Sumerki.zip"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        modal->clearCalls();
        const QString zip = outside.filePath(c.offered);
        modal->answer(std::optional<QString>(zip));
        form.actions().ExportArchive->trigger();
        ASSERT_EQ(modal->calls().size(), 1u);
        EXPECT_EQ(modal->calls()[0].kind, u"saveArchive"_s);
        EXPECT_EQ(modal->calls()[0].extra, c.offered);

        const QMap<QString, zip_uint32_t> modes = modesOf(zip);
        ASSERT_FALSE(modes.isEmpty());
        for (auto [entry, mode] : modes.asKeyValueRange())
            EXPECT_EQ(mode, entry.endsWith(u'/') ? 040755u : 0100644u) << entry.toStdString();

        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), u"Скин экспортирован в "_s + c.offered);
        EXPECT_TRUE(form.mainMenu1()->rect().contains(
            QRect(note->mapTo(form.mainMenu1(), QPoint()), note->size())))
            << "shown whole inside the bar";
        EXPECT_EQ(form.size(), window) << "the window keeps its size";
    }
    // A name the game cannot open a skin by, as the save judges it, is refused in the
    // program's words: one it could not spell, or one whose skin file no file system takes.
    for (const QString& name : {u"a|b"_s, QString(252, u'a')}) {
        SCOPED_TRACE(name.toStdString());
        modal->clearCalls();
        const QString zip = outside.filePath(name + u".zip"_s);
        modal->answer(std::optional<QString>(zip));
        form.actions().ExportArchive->trigger();
        ASSERT_EQ(modal->calls().size(), 2u);
        EXPECT_EQ(modal->calls()[1].text,
                  u"Скин нельзя назвать \"%1\": игра не откроет скин с таким именем."_s.arg(name));
        EXPECT_FALSE(QFileInfo::exists(zip));
    }
}

// An archive writes only into the folders of the skins it brings, each asked about when
// anything of its name is in Skins, and never writes what the player declined, whatever names
// it: a picture it holds elsewhere, or a declined skin's, is taken from the game instead.
TEST_F(ArchiveMenu, AnArchiveWritesOnlyIntoItsSkinsFoldersAndNothingDeclined) {
    // The skin `from` as `to`, its Start picture named as `start` (and brought there when
    // `bring`).
    const auto startElsewhere = [&](const QString& from, const QString& to, const QString& start,
                                    bool bring) {
        TArchiveFiles files = renamedSkinFiles(game.path(), from, to);
        files[0].second.replace(toCp1251(to + u"\\Start.bmp"_s), toCp1251(start));
        if (bring)
            files.emplace_back(QString(start).replace(u'\\', u'/'), files[1].second);
        return files;
    };
    const auto plus = [](TArchiveFiles a, const TArchiveFiles& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    ASSERT_TRUE(QDir(game.file(u"Skins"_s)).mkdir(u"Yuna"_s));
    QFile notes(game.file(u"Skins/Yuna/Notes.txt"_s));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly) && notes.write("the player's own") > 0);
    notes.close();
    const struct {
        const char* what;
        TArchiveFiles files;
        std::vector<TMsgResult> answers;
        QStringList asked;     // the skins asked about
        QStringList untouched; // below Skins
        QStringList written;   // skin files that come in
    } cases[] = {
        {"a new skin naming a picture in another skin's folder",
         startElsewhere(u"Sumerki"_s, u"Fresh"_s, u"Keramik\\Start.bmp"_s, true),
         {},
         {},
         {u"Keramik"_s, u"Keramik.zvs"_s},
         {u"Fresh.zvs"_s}},
        {"a skin naming a picture of a skin declined",
         plus(renamedSkinFiles(game.path(), u"Sumerki"_s, u"Keramik"_s),
              startElsewhere(u"Sumerki"_s, u"Zeta"_s, u"Keramik\\Start.bmp"_s, false)),
         {TMsgResult::No},
         {u"Keramik"_s},
         {u"Keramik"_s, u"Keramik.zvs"_s},
         {u"Zeta.zvs"_s}},
        {"a folder of the skin's name without its file, declined",
         renamedSkinFiles(game.path(), u"Sumerki"_s, u"Yuna"_s),
         {TMsgResult::No},
         {u"Yuna"_s},
         {u"Yuna"_s, u"Yuna.zvs"_s},
         {}},
        {"a folder of the skin's name without its file, replaced",
         renamedSkinFiles(game.path(), u"Sumerki"_s, u"Yuna"_s),
         {TMsgResult::Yes},
         {u"Yuna"_s},
         {u"Yuna/Notes.txt"_s},
         {u"Yuna.zvs"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto under = [&](const QString& relative) {
            const QString path = game.file(u"Skins/"_s + relative);
            if (QFileInfo(path).isDir())
                return filesUnder(path);
            QFile file(path);
            return QMap<QString, QByteArray>{
                {relative, file.open(QIODevice::ReadOnly) ? file.readAll() : "absent"}};
        };
        QList<QMap<QString, QByteArray>> before;
        for (const QString& path : c.untouched)
            before.append(under(path));
        modal->clearCalls();
        import(archive(c.files), c.answers);
        QStringList asked;
        for (const auto& call : modal->calls())
            if (call.kind == u"message")
                asked.append(call.text);
        QStringList expected;
        for (const QString& name : c.asked)
            expected.append(u"Скин \"%1\" уже есть в игре. Заменить его?"_s.arg(name));
        EXPECT_EQ(asked, expected);
        for (qsizetype i = 0; i < c.untouched.size(); ++i)
            EXPECT_TRUE(under(c.untouched[i]) == before[i]) << c.untouched[i].toStdString();
        for (const QString& file : c.written)
            EXPECT_TRUE(QFileInfo::exists(game.file(u"Skins/"_s + file))) << file.toStdString();
    }
}

// The check of an archive's skins shows how far it has come, and Cancel stops the import
// with nothing written and nothing to tell.
TEST_F(ArchiveMenu, TheCheckShowsProgressAndCancelWritesNothing) {
    TArchiveFiles files;
    for (const QString& name : {u"Alpha"_s, u"Beta"_s, u"Gamma"_s}) {
        const TArchiveFiles skin = renamedSkinFiles(game.path(), u"Sumerki"_s, name);
        files.insert(files.end(), skin.begin(), skin.end());
    }
    const QString file = archive(files);
    const QMap<QString, QByteArray> before = filesUnder(game.path());
    modal->cancelProgressAt = 1;
    import(file);
    EXPECT_TRUE(filesUnder(game.path()) == before);
    ASSERT_EQ(modal->progressBoxes.size(), 1u);
    EXPECT_EQ(modal->progressBoxes[0].total, 3);
    EXPECT_EQ(modal->progressBoxes[0].steps, (std::vector<int>{0, 1}));
    ASSERT_EQ(modal->calls().size(), 1u); // the open dialog alone
    EXPECT_EQ(modal->calls()[0].kind, u"openArchive"_s);

    modal->cancelProgressAt.reset();
    import(file);
    ASSERT_EQ(modal->progressBoxes.size(), 2u);
    EXPECT_EQ(modal->progressBoxes[1].steps, (std::vector<int>{0, 1, 2}));
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        EXPECT_TRUE(
            QFileInfo::exists(game.file(u"Skins/"_s + QString::fromUtf8(name) + u".zvs"_s)));
}

// A name from an archive cannot forge lines in the error box: its control characters show
// escaped, as the command-line tool writes them.
TEST_F(ArchiveMenu, AnEntryNameShowsWithItsControlCharactersEscaped) {
    // libzip writes no control character into a name: they go in afterwards.
    const QByteArray marked = "A.zvs~fake.zvs:1: error: forged^[2J";
    QByteArray zip = makeZip({{marked, "x"}});
    zip.replace(marked, QByteArray(marked).replace('~', '\n').replace('^', '\x1b'));
    const QString file = writeFile(outside, u"Forged.zip"_s, zip);
    import(file);
    ASSERT_EQ(modal->calls().size(), 2u);
    const QString shown = modal->calls()[1].text;
    EXPECT_EQ(modal->calls()[1].icon, TMsgIcon::Error);
    EXPECT_TRUE(shown.contains(u"A.zvs\\nfake.zvs:1: error: forged\\x1b[2J"_s))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(u'\n') || shown.contains(u'\x1b')) << shown.toStdString();
}

TEST_F(ArchiveMenu, ExportThenImportGivesBackWhatASaveWrites) {
    const QString zip = outside.filePath(u"Копия.zip"_s);
    modal->answer(std::optional<QString>(zip));
    form.actions().ExportArchive->trigger();
    ASSERT_TRUE(QFileInfo::exists(zip));
    // The same skin saved under the same name into this game ...
    modal->answer(std::optional<QString>(u"Копия"_s));
    modal->answer(TMsgResult::No);
    form.N5Click();
    const QMap<QString, QByteArray> saved = filesUnder(game.file(u"Skins"_s));
    // ... and imported into another.
    const TDemoGameFolder other;
    ASSERT_EQ(importSkins(zip, other.path(), [](const QString&) { return false; }),
              QStringList{u"Копия"_s});
    EXPECT_TRUE(filesUnder(other.file(u"Skins"_s)) == saved);
    // The names are UTF-8 and flagged so.
    TZipArchive archive = TZipArchive::openFile(zip);
    EXPECT_EQ(archive.entries()[0].name, u"Копия.zvs"_s);
}

#ifdef Q_OS_LINUX
// Another program swaps the folder of the skin being replaced for a link to a folder
// elsewhere while the import works (a file made in the staging folder, closed there, or moved
// in or out of it): nothing is written where the link leads, and the import lands whole in the
// skin's own folder, wherever that went, or is refused with the game unchanged.
TEST_F(ArchiveMenu, AFolderSwappedForALinkWhileImportingIsNeverFollowed) {
    const TArchiveFiles looks[] = {renamedSkinFiles(game.path(), u"Sumerki"_s, u"Keramik"_s),
                                   renamedSkinFiles(game.path(), u"Keramik"_s, u"Keramik"_s)};
    const QString archives[] = {writeFile(outside, u"Dusk.zip"_s, zipOf(looks[0])),
                                writeFile(outside, u"Same.zip"_s, zipOf(looks[1]))};
    const QTemporaryDir elsewhere;
    writeFile(elsewhere, u"Start.bmp"_s, "not a skin's");
    const QMap<QString, QByteArray> there = filesUnder(elsewhere.path());
    int swaps = 0;
    for (const auto& c : swapMoments) {
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(std::string(c.when) + ", round " + std::to_string(round));
            const QMap<QString, QByteArray> skins = filesUnder(game.file(u"Skins"_s));
            {
                const TLinkSwapper swapper(game.file(u"Skins"_s), u"Keramik"_s, elsewhere.path(),
                                           c.trigger);
                if (!swapper.available())
                    GTEST_SKIP() << "no inotify or no links here";
                modal->clearCalls();
                import(archives[round % 2], {TMsgResult::Yes});
                swaps += swapper.swapped();
            }
            EXPECT_TRUE(filesUnder(elsewhere.path()) == there);
            // A folder that already leads out when the import comes to it is refused. (The
            // skin imported is then opened while the link still stands, which may fail.)
            if (modal->calls().size() > 2 &&
                modal->calls()[2].text.startsWith(u"Cannot create file"_s)) {
                EXPECT_TRUE(modal->calls()[2].text.endsWith(u"It lies outside the game folder"_s))
                    << modal->calls()[2].text.toStdString();
                EXPECT_TRUE(filesUnder(game.file(u"Skins"_s)) == skins);
                continue;
            }
            for (const auto& [name, bytes] : looks[round % 2]) {
                QFile file(game.file(u"Skins/"_s + name));
                EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == bytes)
                    << name.toStdString();
            }
        }
    }
    EXPECT_GT(swaps, 0) << "the swapper never won a race";
}
#endif

} // namespace
