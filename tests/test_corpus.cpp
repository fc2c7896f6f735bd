/*
 * Sends pictures through TPicture and checks that every input either loads or is refused with a
 * TError carrying a message, and never throws anything else, crashes or hangs. Two sources feed
 * it: a corpus of sample files under a folder fixed at build time, skipped when absent, and
 * pictures from PictureSamples.h that are cut short or have bytes changed. Each file is read as a
 * panel picture, loaded with fromFile and drawn, and as a menu-button bitmap through readBitmap.
 * Known corpus files are pinned to an exact size or message, and everything that loads must save
 * and read back as the same picture.
 */
#include "PictureSamples.h"

#include "platform/base/Errors.h"
#include "platform/pictures/Picture.h"

#include <QDir>
#include <QDirIterator>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// What became of one load: the picture's size, or the error the user would see.
struct Outcome {
    // When loaded is true, size holds the picture's size and error is empty; otherwise error holds
    // the TError message.
    bool loaded = false;
    QSize size;
    QString error;
};

// Draws what loaded the ways the controls do: at its own size, stretched, transparently.
void drawEveryWay(const TPicture& picture) {
    QImage canvas(64, 48, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::gray);
    QPainter painter(&canvas);
    // Drawn at its own size and then stretched over the whole canvas.
    picture.draw(painter, QRect(QPoint(0, 0), picture.size()), false);
    picture.draw(painter, canvas.rect(), true);
    // The converted image is discarded: only that converting does not throw or crash matters.
    picture.toImage();
}

// Any exception but TError escapes and fails the test; so does a crash or a hang.
Outcome asPanelPicture(const QString& path) {
    try {
        // Drawing runs inside the try, so a TError raised while drawing also counts as a refusal.
        const TPicture picture = TPicture::fromFile(path);
        drawEveryWay(picture);
        return {true, picture.size(), {}};
    } catch (const TError& error) {
        return {false, {}, error.message()};
    }
}

// readBitmap gives a plain image; the corpus test expects a non-empty one only from BMP files.
Outcome asMenuButton(const QString& path) {
    try {
        const QImage image = TPicture::readBitmap(path);
        return {true, image.size(), {}};
    } catch (const TError& error) {
        return {false, {}, error.message()};
    }
}

QStringList corpusFiles() {
    QStringList files;
    QDirIterator it(QStringLiteral(TESSARIN_CORPUS_DIR), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // Sorted so the order of checks and printed lines does not depend on the listing order of the
    // file system.
    files.sort();
    return files;
}

// Files whose outcome is known: features that must load, and the guards that must refuse.
struct Expected {
    QSize size;    // when it must load
    QString error; // when it must be refused
};

// Keyed by the path relative to the corpus folder with forward slashes; a size with an empty error
// means the file must load at that size, an empty size with a message means that exact message,
// and files not listed need only load or be refused.
const std::map<QString, Expected>& expectations() {
    static const std::map<QString, Expected> known = {
        {u"bmp/bmpsuite-g-pal1.bmp"_s, {{127, 64}, {}}},
        {u"bmp/bmpsuite-g-pal4rle.bmp"_s, {{127, 64}, {}}},
        {u"bmp/bmpsuite-g-pal8topdown.bmp"_s, {{127, 64}, {}}},
        {u"bmp/bmpsuite-g-pal8os2.bmp"_s, {{127, 64}, {}}},
        {u"bmp/bmpsuite-g-rgb16-565.bmp"_s, {{127, 64}, {}}},
        {u"bmp/bmpsuite-b-reallybig.bmp"_s, {{}, u"Bitmap image is not valid"_s}},
        {u"bmp/imagers-Bad_height.bmp"_s, {{}, u"Bitmap image is not valid"_s}},
        {u"jpeg/ljt-testorig.jpg"_s, {{227, 149}, {}}},
        {u"jpeg/ljt-testimgp.jpg"_s, {{227, 149}, {}}},
        {u"jpeg/ljt-testimggray.jpg"_s, {{227, 149}, {}}},
        {u"jpeg/pillow-pil_sample_cmyk.jpg"_s, {{100, 100}, {}}},
        {u"jpeg/jpegdec-jpg-cmyk-1.jpg"_s, {{32, 32}, {}}},
        {u"jpeg/jpegdec-empty.jpg"_s, {{}, u"Empty input file"_s}},
        {u"jpeg/ljt-testorig12.jpg"_s, {{}, u"Unsupported JPEG data precision 12"_s}},
        {u"gif/giflib-treescap-interlaced.gif"_s, {{40, 40}, {}}},
        {u"gif/giflib-fire.gif"_s, {{30, 60}, {}}},
        {u"gif/pillow-no_palette.gif"_s, {{1, 1}, {}}},
        {u"gif/pillow-decompression_bomb.gif"_s, {{}, u"Picture is too large (65535 x 1321)"_s}},
        {u"gif/pillow-hopper_zero_comment_subblocks.gif"_s, {{128, 128}, {}}},
        {u"ico/pillow-python.ico"_s, {{48, 48}, {}}},
        {u"ico/imagers-png-32bpp-alpha.ico"_s, {{32, 32}, {}}},
        {u"ico/dotnet-invalid.ico"_s, {{}, u"Icon image is not valid"_s}},
        {u"emf/pillow-drawing.emf"_s, {{110, 110}, {}}},
        {u"emf/poi-wrench.emf"_s, {{224, 136}, {}}},
        {u"emf/emf2svg-bad_corrupted_2014-12-02-215338.emf"_s, {{}, u"Metafile is not valid"_s}},
        {u"wmf/pillow-drawing.wmf"_s, {{110, 110}, {}}},
        {u"wmf/libwmf-text.wmf"_s, {{}, u"Metafile is not valid"_s}}, // not placeable
        {u"wmf/poi-64716_image3.wmf"_s, {{445, 520}, {}}},            // 8-bit texts in the drawing
        {u"wmf/DERIVED-arrow01-truncated-midrecord.wmf"_s, {{}, u"Metafile is not valid"_s}},
    };
    return known;
}

TEST(Corpus, EveryFileLoadsOrIsRefusedAsPanelPictureAndMenuButton) {
    const QDir corpus(QStringLiteral(TESSARIN_CORPUS_DIR));
    // GTEST_SKIP marks the test skipped rather than failed when the corpus is not present.
    if (!corpus.exists())
        GTEST_SKIP() << "The picture corpus is not beside the repository: "
                     << corpus.path().toStdString();
    const QStringList files = corpusFiles();
    // An existing but empty corpus would pass without checking anything, so it fails here.
    ASSERT_FALSE(files.isEmpty());
    int loaded = 0;
    for (const QString& path : files) {
        const QString name = corpus.relativeFilePath(path);
        SCOPED_TRACE(name.toStdString());
        const Outcome panel = asPanelPicture(path);
        const Outcome button = asMenuButton(path);
        // A bool adds as 0 or 1, counting panel loads for the summary line.
        loaded += panel.loaded;
        // One line per file, so the outcome for the whole corpus can be read from the log.
        std::cout
            << (panel.loaded ? "loads   " : "refused ") << name.toStdString() << ": "
            << (panel.loaded
                    ? QStringLiteral("%1 x %2").arg(panel.size.width()).arg(panel.size.height())
                    : panel.error)
                   .toStdString()
            << " | button: " << (button.loaded ? "loads" : button.error.toStdString()) << "\n";
        // A refusal must carry a message for the user; a TError with empty text fails here.
        EXPECT_TRUE(panel.loaded || !panel.error.isEmpty());
        // BMP files go through both readers and must agree; for any other kind readBitmap may
        // succeed only with an empty image.
        if (name.startsWith(u"bmp/"_s)) {
            EXPECT_EQ(button.loaded, panel.loaded) << "a BMP is read alike for both";
        } else {
            EXPECT_FALSE(button.loaded && !button.size.isEmpty())
                << "only BMP files make menu-button pictures";
        }
        const auto known = expectations().find(name);
        if (known != expectations().end()) {
            // Compared as std::string so a mismatch prints readable text; both fields are checked,
            // so an expected load must also have an empty error.
            EXPECT_EQ(panel.error.toStdString(), known->second.error.toStdString());
            EXPECT_EQ(panel.size, known->second.size);
        }
    }
    std::cout << loaded << " of " << files.size() << " corpus files load\n";
}

// What loads is saved in its own form (GIF encoded anew, bitmap written as BMP, the rest
// as read) and reads back as the same picture.
TEST(Corpus, EveryLoadedFileSavesAndReadsBackAlike) {
    const QDir corpus(QStringLiteral(TESSARIN_CORPUS_DIR));
    if (!corpus.exists())
        GTEST_SKIP() << "The picture corpus is not beside the repository: "
                     << corpus.path().toStdString();
    QTemporaryDir dir;
    for (const QString& path : corpusFiles()) {
        SCOPED_TRACE(corpus.relativeFilePath(path).toStdString());
        TPicture picture;
        try {
            // Refused files are skipped; only what loads is saved.
            picture = TPicture::fromFile(path);
        } catch (const TError&) {
            continue;
        }
        // The file gets the extension saveExtension reports, so it is read back in the form it was
        // saved in.
        const QString saved = dir.filePath(u"saved"_s + picture.saveExtension());
        picture.saveToFile(saved);
        const TPicture again = TPicture::fromFile(saved);
        EXPECT_EQ(again.kind(), picture.kind());
        EXPECT_EQ(again.size(), picture.size());
        // GIF and bitmap are encoded anew, so only their pixels, converted to one format, are
        // compared; other kinds are saved as read, so their bytes must match exactly.
        if (picture.kind() == TPictureKind::Gif || picture.kind() == TPictureKind::Bitmap)
            EXPECT_TRUE(again.toImage().convertToFormat(QImage::Format_ARGB32) ==
                        picture.toImage().convertToFormat(QImage::Format_ARGB32));
        else
            EXPECT_EQ(again.bytes(), picture.bytes());
    }
}

// ---- Damaged copies of the project's own pictures ---------------------------------------

struct Sample {
    const char* name;
    // The file name used in the temporary folder; its extension picks the extra BMP and GIF checks
    // in load.
    QString file;
    QByteArray bytes;
};

std::vector<Sample> generatedSamples() {
    // A 16 by 16 image of four coloured quadrants, the base of most samples.
    const QImage quarters = samples::quadrants(16, 16, Qt::red, Qt::green, Qt::blue, Qt::yellow);
    QImage icon = quarters.convertToFormat(QImage::Format_ARGB32);
    // One transparent corner pixel gives the icon alpha to keep.
    icon.setPixelColor(0, 0, Qt::transparent);
    samples::GifFrame first{0,  0, 4,   4, {0, 1, 2, 3, 1, 0, 3, 2, 2, 3, 0, 1, 3, 2, 1, 0},
                            {}, 0, true};
    samples::GifFrame second{1, 1, 2, 2, {1, 1, 0, 1}, {Qt::white, Qt::black}, -1, false};
    return {
        {"24-bit BMP", u"p.bmp"_s, samples::bmp(quarters.scaled(8, 8))},
        {"8-bit BMP", u"p.bmp"_s,
         samples::bmp(quarters.scaled(8, 8).convertToFormat(QImage::Format_Indexed8))},
        {"baseline JPEG", u"p.jpg"_s, samples::jpeg(quarters, samples::JpegKind::Baseline)},
        {"progressive JPEG", u"p.jpg"_s, samples::jpeg(quarters, samples::JpegKind::Progressive)},
        {"CMYK JPEG", u"p.jpg"_s, samples::jpeg(quarters, samples::JpegKind::AdobeCmyk)},
        {"animated GIF", u"p.gif"_s,
         samples::gif(4, 4, {Qt::black, Qt::red, Qt::green, Qt::blue}, {first, second})},
        {"icon", u"p.ico"_s, samples::ico(icon)},
        {"enhanced metafile", u"p.emf"_s, samples::emf(48, 24, Qt::blue)},
        {"placeable Windows metafile", u"p.wmf"_s, samples::wmf(40, 20, Qt::green)},
    };
}

class DamagedPictures : public ::testing::Test {
protected:
    // Every load writes to the same file name in one temporary folder, overwriting the previous
    // bytes.
    Outcome load(const Sample& sample, const QByteArray& bytes) {
        const QString path = dir.filePath(sample.file);
        samples::writeFile(path, bytes);
        // BMP input also goes through the menu-button reader; only a crash or an exception other
        // than TError would fail, since the outcome is ignored.
        if (sample.file.endsWith(u".bmp"_s))
            asMenuButton(path);
        const Outcome outcome = asPanelPicture(path);
        // A GIF that loads must also save and read back.
        if (outcome.loaded && sample.file.endsWith(u".gif"_s))
            expectSavedAlike(path);
        return outcome;
    }
    // A GIF is encoded anew on save: whatever loads must save as a GIF that loads again
    // with the same pixels.
    void expectSavedAlike(const QString& path) {
        const TPicture picture = TPicture::fromFile(path);
        const QString saved = dir.filePath(u"saved.gif"_s);
        // saveToFile runs outside the try, so a TError while saving escapes and fails the test,
        // while a failed reload is reported with its message.
        picture.saveToFile(saved);
        try {
            EXPECT_EQ(TPicture::fromFile(saved).toImage(), picture.toImage());
        } catch (const TError& error) {
            ADD_FAILURE() << "the saved GIF does not load: " << error.message().toStdString();
        }
    }
    QTemporaryDir dir;
};

TEST_F(DamagedPictures, EveryPrefixLoadsOrIsRefused) {
    for (const Sample& sample : generatedSamples()) {
        SCOPED_TRACE(sample.name);
        // The intact sample must load, or its prefixes would test nothing.
        ASSERT_TRUE(load(sample, sample.bytes).loaded) << "the whole file loads";
        // Every length from 0 up to one byte short of the whole file; a 100-byte sample gives 100
        // truncated copies.
        for (qsizetype length = 0; length < sample.bytes.size(); ++length) {
            SCOPED_TRACE(length);
            const Outcome outcome = load(sample, sample.bytes.left(length));
            EXPECT_TRUE(outcome.loaded || !outcome.error.isEmpty());
        }
    }
}

TEST_F(DamagedPictures, FlippedBytesLoadOrAreRefused) {
    // A fixed seed makes every run change the same bytes, so a failure can be replayed.
    std::mt19937 random(4);
    for (const Sample& sample : generatedSamples()) {
        SCOPED_TRACE(sample.name);
        // Positions cover the whole sample, both ends included.
        std::uniform_int_distribution<qsizetype> position(0, sample.bytes.size() - 1);
        for (int variant = 0; variant < 150; ++variant) {
            QByteArray bytes = sample.bytes;
            // One to four changes, cycling with the variant: variant 5 makes 2 changes, variant 6
            // makes 3.
            const int changes = 1 + variant % 4;
            for (int i = 0; i < changes; ++i) {
                const qsizetype at = position(random);
                // Odd variants flip one random bit of the byte; even variants replace it with a
                // random byte.
                bytes[at] =
                    variant % 2 ? char(bytes[at] ^ (1 << (random() % 8))) : char(random() % 256);
            }
            SCOPED_TRACE(variant);
            const Outcome outcome = load(sample, bytes);
            EXPECT_TRUE(outcome.loaded || !outcome.error.isEmpty());
        }
    }
}

} // namespace
