#include "platform/files/FileWatch.h"
#include "support/QtPrinters.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// What the watch reports within `ms`.
QStringList reportsWithin(QStringList& reports, int ms) {
    const QDeadlineTimer deadline(ms);
    while (reports.isEmpty() && !deadline.hasExpired())
        QTest::qWait(20);
    QTest::qWait(200); // a second report would come with the first
    return std::exchange(reports, {});
}

// A watched file is reported once after each change made from outside, also when its folder
// was replaced by another; writes to other files of its folder report nothing.
TEST(FileWatch, ReportsItsFilesThroughTheirFolders) {
    const QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Skin"));
    const QString watched = folder + QStringLiteral("/Photo.jpg");
    ASSERT_TRUE(QDir().mkpath(folder) && write(watched, "first"));
    QStringList reports;
    TFileWatch watch([&](const QString& file) { reports << file; }, [] { return true; },
                     std::chrono::milliseconds(50));
    watch.setFiles({watched});
    struct Case {
        const char* name;
        std::function<bool()> change;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"written in place", [&] { return write(watched, "second, longer"); }, {watched}},
        {"another file of the folder",
         [&] { return write(folder + QStringLiteral("/Other.jpg"), "other"); },
         {}},
        {"the folder replaced by another",
         [&] {
             return QDir().rename(folder, root.filePath(QStringLiteral("Old"))) &&
                    QDir().mkpath(folder) && write(watched, "third");
         },
         {watched}},
        {"written in place in the new folder",
         [&] { return write(watched, "fourth!"); },
         {watched}},
        {"the folder moved away",
         [&] { return QDir().rename(folder, root.filePath(QStringLiteral("Away"))); },
         {}},
        {"and moved back, changed while away",
         [&] {
             return write(root.filePath(QStringLiteral("Away/Photo.jpg")), "fifth, away") &&
                    QDir().rename(root.filePath(QStringLiteral("Away")), folder);
         },
         {watched}},
        {"written in place once back", [&] { return write(watched, "sixth"); }, {watched}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.change());
        EXPECT_EQ(reportsWithin(reports, c.expected.isEmpty() ? 1000 : 10000), c.expected);
    }
}

// A folder reached by two names (a link to it) gives one watch of the system: the files of
// both names are reported.
TEST(FileWatch, AFolderOfTwoNamesReportsUnderEach) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "a link to a folder is a Unix link";
#endif
    const QTemporaryDir root;
    const QString real = root.filePath(QStringLiteral("Real"));
    const QString link = root.filePath(QStringLiteral("Link"));
    ASSERT_TRUE(QDir().mkpath(real) && QFile::link(real, link));
    const QString throughLink = link + QStringLiteral("/Start.bmp");
    const QString direct = real + QStringLiteral("/Photo.jpg");
    ASSERT_TRUE(write(throughLink, "first") && write(direct, "first"));
    QStringList reports;
    TFileWatch watch([&](const QString& file) { reports << file; }, [] { return true; },
                     std::chrono::milliseconds(50));
    watch.setFiles({throughLink, direct});
    for (const QString& file : {throughLink, direct}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(write(file, "second, longer"));
        EXPECT_EQ(reportsWithin(reports, 10000), QStringList{file});
    }
}

// Watches of one folder share what the system gives for it: each reports, and one that ends
// leaves the other watching.
TEST(FileWatch, WatchesOfOneFolderStayApart) {
    const QTemporaryDir root;
    const QString watched = root.filePath(QStringLiteral("Photo.jpg"));
    ASSERT_TRUE(write(watched, "first"));
    QStringList kept;
    TFileWatch keep([&](const QString& file) { kept << file; }, [] { return true; },
                    std::chrono::milliseconds(50));
    keep.setFiles({watched});
    {
        QStringList ended;
        TFileWatch end([&](const QString& file) { ended << file; }, [] { return true; },
                       std::chrono::milliseconds(50));
        end.setFiles({watched});
        ASSERT_TRUE(write(watched, "second, longer"));
        EXPECT_EQ(reportsWithin(kept, 10000), QStringList{watched});
        EXPECT_EQ(reportsWithin(ended, 10000), QStringList{watched});
    }
    ASSERT_TRUE(write(watched, "third"));
    EXPECT_EQ(reportsWithin(kept, 10000), QStringList{watched});
}

// A file written in pieces is reported once its writer has been quiet for the whole period,
// however long the writing takes: once, and whole.
TEST(FileWatch, AFileWrittenInPiecesIsReportedOnceWhole) {
    const QTemporaryDir root;
    const QString watched = root.filePath(QStringLiteral("Photo.jpg"));
    ASSERT_TRUE(write(watched, "first"));
    QStringList reports;
    QList<QByteArray> contents; // what each report found
    TFileWatch watch(
        [&](const QString& file) {
            reports << file;
            QFile read(file);
            contents << (read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray());
        },
        [] { return true; }, std::chrono::milliseconds(300));
    watch.setFiles({watched});
    QFile file(watched);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray whole;
    for (int i = 0; i < 8; ++i) {
        const QByteArray piece(1000, char('a' + i));
        whole += piece;
        ASSERT_EQ(file.write(piece), piece.size());
        ASSERT_TRUE(file.flush());
        QTest::qWait(80);
    }
    file.close();
    EXPECT_EQ(reportsWithin(reports, 10000), QStringList{watched});
    QTest::qWait(400); // no second report
    EXPECT_TRUE(reports.isEmpty());
    ASSERT_EQ(contents.size(), 1);
    EXPECT_EQ(contents.front().size(), whole.size());
    EXPECT_EQ(contents.front(), whole);
}

#ifdef Q_OS_LINUX
// More events than the system queues: the rest are lost, and it says so. A change to a watched
// file among those lost is still reported.
TEST(FileWatch, AChangeLostWhenTheSystemsQueueOverflowsIsReported) {
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    const int queued = limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toInt() : 0;
    if (queued <= 0 || queued > 100000)
        GTEST_SKIP() << "the system's queue is unknown or too long to fill";
    const QTemporaryDir root;
    const QString watched = root.filePath(QStringLiteral("Photo.jpg"));
    ASSERT_TRUE(write(watched, "first"));
    QStringList reports;
    TFileWatch watch([&](const QString& file) { reports << file; }, [] { return true; },
                     std::chrono::milliseconds(50));
    watch.setFiles({watched});
    // No event is read before the queue is full: nothing runs the event loop.
    for (int i = 0; i <= queued; ++i)
        ASSERT_TRUE(write(root.filePath(QStringLiteral("new%1").arg(i)), {}));
    ASSERT_TRUE(write(watched, "second, longer"));
    EXPECT_EQ(reportsWithin(reports, 10000), QStringList{watched});
}
#endif

} // namespace
