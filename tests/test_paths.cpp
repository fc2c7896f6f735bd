#include "platform/files/Paths.h"

#include "platform/files/FileNames.h"
#include "platform/files/SafeFiles.h"
#include "support/NativeNames.h"
#include "support/Permissions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QDir root(m_dir.path());
        for (const QString& folder : {u"Skins/Keramik"_s, u"Mixed"_s, u"Скины"_s})
            ASSERT_TRUE(root.mkpath(folder));
        for (const QString& file :
             {u"Skins/Keramik/Start.bmp"_s, u"Mixed/abc"_s, u"Mixed/ABC"_s, u"Скины/Файл.txt"_s}) {
            QFile f(root.filePath(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
#ifndef Q_OS_WIN
        // A folder whose name is code page 1251, as a Windows archive leaves it.
        ASSERT_EQ(::mkdir(QFile::encodeName(root.filePath(u"Skins/"_s)) + Winter, 0755), 0);
        ASSERT_TRUE(writeNativeFile(
            QFile::encodeName(root.filePath(u"Skins/"_s)) + Winter + "/Start.bmp", {}));
#endif
    }

    // "Зима" in code page 1251: not UTF-8.
    static constexpr char Winter[] = "\xC7\xE8\xEC\xE0";

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PathsTest, MatchesComponentsWithoutRegardToCase) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the file system itself ignores case here";
#endif
    struct Case {
        QString gamePath; // after the temporary folder and a backslash
        QString expected; // after the temporary folder and a slash
    };
    const std::vector<Case> cases = {
        {u"Skins\\Keramik\\Start.bmp"_s, u"Skins/Keramik/Start.bmp"_s},
        {u"SKINS\\keramik\\START.BMP"_s, u"Skins/Keramik/Start.bmp"_s},
        {u"skins\\\\Keramik//\\Start.bmp"_s, u"Skins/Keramik/Start.bmp"_s},
        {u"skins\\keramik\\"_s, u"Skins/Keramik/"_s},
        {u"skins\\keramik\\New.bmp"_s, u"Skins/Keramik/New.bmp"_s},
        {u"skins\\New\\start.bmp"_s, u"Skins/New/start.bmp"_s},
        {u"Other\\skins"_s, u"Other/skins"_s},
        {u"Mixed\\abc"_s, u"Mixed/abc"_s}, // as spelled wins
        {u"Mixed\\Abc"_s, u"Mixed/ABC"_s}, // otherwise the first in sorted order
        {u"скины\\ФАЙЛ.TXT"_s, u"Скины/Файл.txt"_s},
        {u"Skins\\..\\skins\\keramik"_s, u"Skins/../Skins/Keramik"_s},
#ifndef Q_OS_WIN
        {u"skins\\"_s + fileNameFromNative(Winter) + u"\\START.BMP"_s,
         u"Skins/"_s + fileNameFromNative(Winter) + u"/Start.bmp"_s},
#endif
    };
    // One resolver for every path, as a save uses it, answers as a fresh one for each.
    const TPathResolver resolver;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gamePath.toStdString());
        const QString gamePath = m_dir.path() + u'\\' + c.gamePath;
        EXPECT_EQ(resolvePath(gamePath), m_dir.path() + u'/' + c.expected);
        EXPECT_EQ(resolver.resolve(gamePath), m_dir.path() + u'/' + c.expected);
    }
}

// A resolver lists a folder once and then answers from what it saw: a folder made after that
// is found only by a new resolver, which is why one lives no longer than a save.
TEST_F(PathsTest, OneResolverListsEachFolderOnce) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the file system itself ignores case here";
#endif
    const TPathResolver resolver;
    const QString gamePath = m_dir.path() + u"\\Skins\\Новый\\Start.bmp"_s;
    EXPECT_EQ(resolver.resolve(gamePath), m_dir.path() + u"/Skins/Новый/Start.bmp"_s);
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"Skins/НОВЫЙ"_s));
    EXPECT_EQ(resolver.resolve(gamePath), m_dir.path() + u"/Skins/Новый/Start.bmp"_s);
    EXPECT_EQ(resolvePath(gamePath), m_dir.path() + u"/Skins/НОВЫЙ/Start.bmp"_s);
}

TEST(Paths, NormalisesSeparators) {
    EXPECT_EQ(resolvePath(QString()), QString());
    EXPECT_EQ(resolvePath(u"no_such_folder_x\\\\a\\/b"_s), u"no_such_folder_x/a/b"_s);
}

TEST(Paths, ShortStringsHold255Characters) {
    EXPECT_EQ(shortString(u"Keramik"_s), u"Keramik"_s);
    EXPECT_EQ(shortString(QString(255, u'ж')), QString(255, u'ж'));
    EXPECT_EQ(shortString(QString(300, u'ж')), QString(255, u'ж'));
}

TEST(PathClimbsOut, OnlyPathsLeavingTheirFolder) {
    const std::vector<std::pair<QString, bool>> cases = {
        {u"Skins\\Keramik\\Start.bmp"_s, false},
        {u"Skins\\..\\Default.jpg"_s, false},
        {u"Skins\\Keramik\\..\\Other\\a.bmp"_s, false},
        {u"Skins\\.\\..\\x.bmp"_s, false},
        {u"Skins\\..\\.."_s, true},
        {u"Skins\\..\\..\\..\\home\\photo.jpg"_s, true},
        {u"Skins/../../photo.jpg"_s, true},
        {u"Skins\\a\\..\\..\\..\\b"_s, true},
        {u"Skins\\\\..\\\\..//x"_s, true},
        {u"..\\x"_s, true},
        {u"\\x"_s, true},
        {u"/etc/passwd"_s, true},
        {u"C:\\photo.jpg"_s, true},
        {u"c:photo.jpg"_s, true},
        {u"Skins\\...\\x"_s, false},
        {u"Skins\\..x\\..\\y"_s, false},
        {u""_s, false},
    };
    for (const auto& [path, climbs] : cases)
        EXPECT_EQ(pathClimbsOut(path), climbs) << path.toStdString();
}

// Any bytes a name may hold come back from their string unchanged; only names that are not
// UTF-8 carry escapes, and they show as code page 1251.
TEST(NativeFileNames, SurviveTheRoundTripAndShowAsTheirAuthorsWroteThem) {
    const struct {
        const char* what;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"ASCII", "Keramik.zvs", u"Keramik.zvs"_s},
        {"UTF-8", "Зима.zvs", u"Зима.zvs"_s},
        {"UTF-8 beyond the basic plane", "\xF0\x9F\x98\x80.zvs", u"\U0001F600.zvs"_s},
        {"code page 1251", "\xC7\xE8\xEC\xE0.zvs", u"Зима.zvs"_s},
        {"code page 1251 in one component", "Skins/\xC7\xE8\xEC\xE0/\xD0\xB0.bmp",
         u"Skins/Зима/а.bmp"_s},
        {"a sequence cut short", "a\xD0", u"aР"_s},
        {"a sequence cut short before a valid one", "\xE2\x82\xD0\xB0", u"в‚Р°"_s},
        {"an overlong form", "\xC0\xAF", u"АЇ"_s},
        {"a surrogate's form", "\xED\xA0\x80", u"н\u00A0Ђ"_s},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"фђЂЂ"_s},
        {"a byte no UTF-8 has", "\xFF", u"я"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = fileNameFromNative(c.bytes);
        EXPECT_EQ(nativeFileName(name), c.bytes);
        EXPECT_EQ(displayFileName(name), c.shown);
    }
}

#ifdef Q_OS_LINUX

namespace {

// What a fresh listing says `name` in `folder` resolves to.
QString listedMatch(const QString& folder, const QString& name) {
    QString reason;
    const QStringList names = folderEntryNames(folder, &reason).value_or(QStringList());
    if (names.contains(name))
        return name;
    QString first = name;
    bool found = false;
    for (const QString& entry : names)
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && (!found || entry < first))
            first = entry, found = true;
    return first;
}

bool makeFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// A folder of as many skins as make it large, in `dir`.
QString largeSkinsFolder(const QTemporaryDir& dir) {
    const QString skins = dir.filePath(u"Skins"_s);
    QDir().mkpath(skins);
    for (int i = 0; i < LargeFolderEntries; ++i)
        makeFile(skins + u"/Скин %1.zvs"_s.arg(i, 4, 10, QLatin1Char('0')));
    return skins;
}

} // namespace

// A large folder is listed once and then follows the system's notices: whatever changes from
// outside shows in the next answer exactly as a fresh listing would give it.
TEST(LiveFolders, ALargeFolderFollowsEveryChangeMadeFromOutside) {
    const QTemporaryDir dir;
    const QString skins = largeSkinsFolder(dir);
    const auto rename = [](const QString& from, const QString& to) {
        ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()),
                  0);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        QStringList probes;
    };
    const std::vector<Step> steps = {
        {"as listed", [] {}, {u"скин 0001.ZVS"_s, u"Новый.zvs"_s}},
        {"a file made", [&] { makeFile(skins + u"/Новый.zvs"_s); }, {u"НОВЫЙ.ZVS"_s}},
        {"a folder made", [&] { QDir(skins).mkdir(u"Папка"_s); }, {u"ПАПКА"_s}},
        {"a file removed",
         [&] { QFile::remove(skins + u"/Скин 0001.zvs"_s); },
         {u"скин 0001.zvs"_s}},
        {"a file renamed",
         [&] { rename(skins + u"/Скин 0002.zvs"_s, skins + u"/Другой.zvs"_s); },
         {u"скин 0002.zvs"_s, u"ДРУГОЙ.zvs"_s}},
        {"a file moved in",
         [&] {
             makeFile(dir.filePath(u"in.zvs"_s));
             rename(dir.filePath(u"in.zvs"_s), skins + u"/Пришлый.zvs"_s);
         },
         {u"пришлый.ZVS"_s}},
        {"a file moved out",
         [&] { rename(skins + u"/Новый.zvs"_s, dir.filePath(u"out.zvs"_s)); },
         {u"новый.zvs"_s}},
        {"two names differing in case",
         [&] {
             makeFile(skins + u"/новый.zvs"_s);
             makeFile(skins + u"/НОВЫЙ.zvs"_s);
         },
         {u"Новый.zvs"_s, u"новый.zvs"_s}},
        {"the folder replaced by another",
         [&] {
             rename(skins, dir.filePath(u"Old"_s));
             QDir().mkpath(skins);
             makeFile(skins + u"/Иной.zvs"_s);
         },
         {u"ИНОЙ.zvs"_s, u"скин 0003.zvs"_s}},
    };
    // A resolver that looked before the folder was replaced lists the new one when it looks
    // again.
    const TPathResolver held;
    EXPECT_EQ(held.resolve(skins + u"\\скин 0009.ZVS"_s), skins + u"/Скин 0009.zvs"_s);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        for (const QString& probe : step.probes)
            EXPECT_EQ(TPathResolver().resolve(skins + u'\\' + probe),
                      skins + u'/' + listedMatch(skins, probe))
                << probe.toStdString();
    }
    EXPECT_EQ(held.resolve(skins + u"\\иНОЙ.zvs"_s), skins + u"/Иной.zvs"_s);
}

// Once kept, a large folder is not listed again: it answers even when it can no longer be
// listed. More notices than the system queues are lost, and the folder is listed again.
TEST(LiveFolders, AKeptFolderIsListedAgainOnlyWhenNoticesWereLost) {
    const QTemporaryDir dir;
    const QString skins = largeSkinsFolder(dir);
    const QString probe = skins + u"\\скин 0005.ZVS"_s;
    EXPECT_EQ(TPathResolver().resolve(probe), skins + u"/Скин 0005.zvs"_s);
    {
        const TPermissionsEnforced enforced;
        ASSERT_EQ(::chmod(QFile::encodeName(skins).constData(), 0311), 0);
        QString reason;
        EXPECT_FALSE(folderEntryNames(skins, &reason)); // a listing would find nothing now
        EXPECT_EQ(TPathResolver().resolve(probe), skins + u"/Скин 0005.zvs"_s);
        ASSERT_EQ(::chmod(QFile::encodeName(skins).constData(), 0755), 0);
    }
    QFile queued(u"/proc/sys/fs/inotify/max_queued_events"_s);
    if (!queued.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the size of the system's queue of notices is unknown";
    const int lost = queued.readAll().trimmed().toInt() + 10;
    for (int i = 0; i < lost; ++i)
        makeFile(skins + u"/x%1"_s.arg(i));
    const QString last = u"X%1"_s.arg(lost - 1);
    EXPECT_EQ(TPathResolver().resolve(skins + u'\\' + last),
              skins + u'/' + listedMatch(skins, last));
    EXPECT_EQ(listedMatch(skins, last), last.toLower());
}

#endif

// Files judged together lie inside exactly as each judged alone: through links to files and
// folders, in and out of the game folders, and for files not made yet.
TEST(GameFolders, FilesJudgedTogetherAsEachAlone) {
    const QTemporaryDir game;
    const QTemporaryDir outside;
    const QString skins = game.filePath(QStringLiteral("Skins"));
    for (const QString& folder : {skins + QStringLiteral("/A"), skins + QStringLiteral("/B")})
        ASSERT_TRUE(QDir().mkpath(folder));
    const auto make = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    const QString secret = outside.filePath(QStringLiteral("secret.jpg"));
    ASSERT_TRUE(make(secret) && make(skins + QStringLiteral("/A/pic.jpg")) &&
                make(skins + QStringLiteral("/B/pic.jpg")));
    ASSERT_TRUE(QFile::link(secret, skins + QStringLiteral("/A/out.jpg")));
    ASSERT_TRUE(
        QFile::link(skins + QStringLiteral("/B/pic.jpg"), skins + QStringLiteral("/A/in.jpg")));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("gone.jpg")),
                            skins + QStringLiteral("/A/dead.jpg")));
    ASSERT_TRUE(QFile::link(outside.path(), skins + QStringLiteral("/Out")));
    const std::vector<std::pair<QString, bool>> cases = {
        {skins + QStringLiteral("/A/pic.jpg"), true},
        {skins + QStringLiteral("/A/not-yet.jpg"), true},
        {skins + QStringLiteral("/A/in.jpg"), true},
        {skins + QStringLiteral("/A/out.jpg"), false},
        {skins + QStringLiteral("/A/dead.jpg"), false},
        {skins + QStringLiteral("/Out/secret.jpg"), false},
        {skins + QStringLiteral("/Out/not-yet.jpg"), false},
        {secret, false},
    };
    const TGameFolders folders(game.path());
    QStringList paths;
    QStringList expected;
    for (const auto& [path, inside] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(folders.holds(path), inside);
        paths << path;
        if (inside)
            expected << path;
    }
    EXPECT_EQ(folders.heldOf(paths), expected);
}
