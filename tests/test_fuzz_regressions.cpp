/*
 * Replays every file kept under the test data's fuzz folder, at any depth, through a fuzzcheck
 * function and expects each to return an empty fault text; all checks share one scratch folder.
 */
#include "FuzzChecks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every input a fuzz target once stopped on (tests/data/fuzz/<target>/), run through the
// same checks: it must now be handled without a fault.
TEST(FuzzRegressions, KeptInputsPass) {
    const QDir data(QStringLiteral(TESSARIN_TEST_DATA_DIR "/fuzz"));
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    int inputs = 0;
    QDirIterator it(data.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = it.fileInfo().dir().dirName();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        // The folder directly holding a file picks its check: ini and zip by name, and any other
        // name becomes a picture extension, so a file under bmp is checked as .bmp.
        const QString fault = target == QLatin1String("ini")
                                  ? fuzzcheck::checkIni(bytes, scratch.path())
                              : target == QLatin1String("zip")
                                  ? fuzzcheck::checkArchive(bytes, scratch.path())
                                  : fuzzcheck::checkPicture(u'.' + target, bytes, scratch.path());
        EXPECT_EQ(fault, QString()) << data.relativeFilePath(path).toStdString();
        ++inputs;
    }
    if (inputs == 0)
        GTEST_SKIP() << "no inputs kept in " << data.path().toStdString();
}

} // namespace
