/*
 * Checks the demo game folder written by demo::writeGameFolder: its executable, config and
 * fallback picture, the keys of each skin file in save order, the code page of the descriptions,
 * every picture a skin names, and the records of its metafiles. The DemoGameFolder fixture writes
 * the folder once per suite into a shared temporary directory, so its tests read the same files
 * and must leave them as they were; the rewrite test runs the writer again over them. Helpers
 * rebuild the expected key order from a skin spec and read little-endian fields straight from file
 * bytes.
 */
#include "demo/DemoGame.h"
#include "platform/base/Errors.h"
#include "platform/files/IniFile.h"
#include "platform/pictures/Picture.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The ten menu buttons in the order a save writes them; each one's picture is a bitmap strip.
const QStringList Buttons = {u"Start"_s,   u"Home"_s,          u"Devices"_s, u"Install"_s,
                             u"Testing"_s, u"Communication"_s, u"Work"_s,    u"Rest"_s,
                             u"Bank"_s,    u"News"_s};
// Panels in save order: a panel's picture key is written only when the skin has that panel, but
// its parameter keys are written for all twelve.
const QStringList PanelsInSaveOrder = {u"Computer"_s,    u"Software"_s,  u"Internet"_s,
                                       u"User"_s,        u"Hacking"_s,   u"Pirate"_s,
                                       u"Development"_s, u"Cash"_s,      u"Photo"_s,
                                       u"Motherboard"_s, u"Processor"_s, u"Videocard"_s};

QByteArray contents(const QString& path) {
    QFile file(path);
    // An unreadable file gives empty bytes, which then fail the byte checks rather than stopping
    // the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 u32At(const QByteArray& bytes, qsizetype offset) {
    // Reads a 32-bit little-endian field; no bounds are checked, so the caller must keep offset +
    // 4 within bytes.
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 u16At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// Section headers and key names of an INI file, in file order.
QStringList sectionsAndKeys(const QString& path) {
    QStringList names;
    // Lines are split on LF only and trimmed, which also drops the CR; Latin-1 is enough because
    // only section and key names are kept.
    for (const QByteArray& line : contents(path).split('\n')) {
        const QString text = QString::fromLatin1(line).trimmed();
        if (text.startsWith(u'['))
            names << text;
        else if (text.contains(u'='))
            names << text.section(u'=', 0, 0);
    }
    return names;
}

// What a save writes into a new skin file, in its order, for the given active panels; the
// demo adds the three caption FontSize keys after their Size keys.
QStringList freshSaveOrder(const demo::SkinSpec& skin) {
    // For a skin with only Computer and Photo panels, [Bitmaps] gets the ten buttons, Taskbar,
    // Computer and Photo, while [Bitmaps parameters] still lists Active, Center and Stretch keys
    // for all twelve panels.
    QStringList keys{u"[Bitmaps]"_s};
    keys << Buttons << u"Taskbar"_s;
    for (const QString& panel : PanelsInSaveOrder)
        if (skin.panel(panel))
            keys << panel;
    keys << u"[Bitmaps parameters]"_s << u"TaskbarActive"_s;
    for (const QString& panel : PanelsInSaveOrder)
        keys << panel + u"Active"_s;
    keys << u"TaskbarTransparent"_s;
    for (const QString& button : Buttons)
        keys << button + u"Transparent"_s;
    for (const QString& panel : PanelsInSaveOrder)
        keys << panel + u"Center"_s << panel + u"Stretch"_s;
    keys << u"[Position]"_s;
    // Buttons, taskbar and the three captions each get a Left key, then a Top key.
    for (const QString& element :
         Buttons + QStringList{u"Taskbar"_s, u"Username"_s, u"Date"_s, u"Version"_s})
        keys << element + u"Left"_s << element + u"Top"_s;
    keys << u"[Style]"_s << u"WindowColor"_s << u"TextFont"_s << u"TextSize"_s << u"TextColor"_s;
    for (const QString& caption : {u"Username"_s, u"Date"_s, u"Version"_s})
        keys << caption + u"Font"_s << caption + u"Size"_s << caption + u"FontSize"_s
             << caption + u"Color"_s;
    keys << u"[About]"_s << u"Author"_s << u"Mail"_s << u"Comment"_s;
    return keys;
}

TPictureKind kindOf(const QString& extension) {
    static const QMap<QString, TPictureKind> kinds = {
        {u"bmp"_s, TPictureKind::Bitmap},   {u"jpg"_s, TPictureKind::Jpeg},
        {u"gif"_s, TPictureKind::Gif},      {u"ico"_s, TPictureKind::Icon},
        {u"emf"_s, TPictureKind::Metafile}, {u"wmf"_s, TPictureKind::Metafile}};
    // Both emf and wmf map to Metafile; any other extension gives None, which then fails the kind
    // check.
    return kinds.value(extension, TPictureKind::None);
}

// Every file below `dir` with its bytes.
QMap<QString, QByteArray> snapshot(const QString& dir) {
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are paths relative to dir with a leading slash, so two snapshots of the same folder
        // compare by key.
        files.insert(path.mid(dir.size()), contents(path));
    }
    return files;
}

class DemoGameFolder : public ::testing::Test {
protected:
    // Writing the folder once per suite keeps runs short; deleting s_dir after the last test
    // removes the folder with it.
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        demo::writeGameFolder(s_dir->path());
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString path(const QString& relative) { return s_dir->path() + u'/' + relative; }
    static QString skinFile(const demo::SkinSpec& skin) {
        return path(u"Skins/"_s + skin.name + u".zvs"_s);
    }
    // The pictures a skin names: element key -> the value of its "Bitmaps" key.
    static QMap<QString, QString> namedPictures(const demo::SkinSpec& skin) {
        const TIniFile ini(skinFile(skin));
        QMap<QString, QString> pictures;
        for (const QString& key : Buttons + QStringList{u"Taskbar"_s} + PanelsInSaveOrder) {
            // Empty or missing values are left out, so a panel without a picture is not counted.
            const QString value = ini.ReadString(u"Bitmaps"_s, key, {});
            if (!value.isEmpty())
                pictures.insert(key, value);
        }
        return pictures;
    }
    static QString picturePath(const QString& value) {
        // Skin files store picture paths relative to Skins with backslashes; a copy is changed
        // because value is const.
        return path(u"Skins/"_s + QString(value).replace(u'\\', u'/'));
    }

    static QTemporaryDir* s_dir;
};

QTemporaryDir* DemoGameFolder::s_dir = nullptr;

TEST_F(DemoGameFolder, HoldsTheGameExecutableConfigAndSkins) {
    const QFileInfo game(path(u"Zelvora4.exe"_s));
    EXPECT_TRUE(game.isFile());
    EXPECT_TRUE(game.isExecutable());
    // The executable is a shell script, recognised by its first line.
    EXPECT_TRUE(contents(game.filePath()).startsWith("#!/bin/sh\n"));
    EXPECT_TRUE(QFileInfo(path(u"Skins"_s)).isDir());
    const TIniFile config(path(u"Config.ini"_s));
    EXPECT_EQ(config.ReadString(u"Options"_s, u"Skin"_s, {}), u"Keramik.zvs"_s);
    EXPECT_EQ(config.ReadString(u"Game"_s, u"Difficulty"_s, {}), u"2"_s);
    // The jpeg format is given explicitly, so the check does not rest on the file extension.
    const QImage fallback = QImageReader(path(u"Skins/Default.jpg"_s), "jpeg").read();
    EXPECT_EQ(fallback.size(), QSize(205, 232));
    EXPECT_TRUE(QFileInfo(path(u"Skins/Keramik.zvs"_s)).isFile());
}

TEST_F(DemoGameFolder, SkinFilesHaveTheKeysOfAFreshSaveInItsOrder) {
    for (const demo::SkinSpec& skin : demo::demoSkins()) {
        SCOPED_TRACE(skin.name.toStdString());
        EXPECT_EQ(sectionsAndKeys(skinFile(skin)), freshSaveOrder(skin));
    }
}

TEST_F(DemoGameFolder, SkinDescriptionsAreReadBackInCodePage1251) {
    for (const demo::SkinSpec& skin : demo::demoSkins()) {
        const TIniFile ini(skinFile(skin));
        EXPECT_EQ(ini.ReadString(u"About"_s, u"Author"_s, {}), skin.author);
        EXPECT_EQ(ini.ReadString(u"About"_s, u"Comment"_s, {}), skin.comment);
        // Comments must fit in 255 characters.
        EXPECT_LE(skin.comment.size(), 255);
        // The author's UTF-8 bytes must be absent, so the text is stored in another encoding that
        // TIniFile turns back into the same string.
        EXPECT_FALSE(contents(skinFile(skin)).contains(skin.author.toUtf8()));
    }
}

TEST_F(DemoGameFolder, EveryNamedPictureExistsAndDecodesAtItsSize) {
    for (const demo::SkinSpec& skin : demo::demoSkins()) {
        const TIniFile ini(skinFile(skin));
        const QMap<QString, QString> pictures = namedPictures(skin);
        // Ten buttons plus the taskbar give 11 pictures, plus one for each panel the skin has.
        EXPECT_EQ(pictures.size(), 11 + skin.panels.size()) << skin.name.toStdString();
        for (auto it = pictures.begin(); it != pictures.end(); ++it) {
            const QString& key = it.key();
            SCOPED_TRACE((skin.name + u' ' + key).toStdString());
            const QString extension = QFileInfo(it.value()).suffix();
            // Each value is the skin's name, a backslash, then the key as file name with its
            // extension.
            EXPECT_EQ(it.value(), skin.name + u'\\' + key + u'.' + extension);
            const QString file = picturePath(it.value());
            ASSERT_TRUE(QFileInfo(file).isFile());
            // The editor's own readers take every picture, metafiles included.
            const QSize size = Buttons.contains(key) ? QSize(96, 24)
                               : key == u"Taskbar"_s ? demo::TaskbarSize
                                                     : demo::panelArea(key);
            if (Buttons.contains(key)) {
                EXPECT_EQ(TPicture::readBitmap(file).size(), size);
            } else {
                const TPicture picture = TPicture::fromFile(file);
                EXPECT_EQ(picture.kind(), kindOf(extension));
                EXPECT_EQ(picture.size(), size);
                EXPECT_EQ(picture.toImage().size(), size);
            }
            const QByteArray bytes = contents(file);
            // QImageReader is not used for metafiles, so only their signatures are checked: record
            // type 1 with the EMF signature at byte 40, or the placeable header key of a WMF.
            if (extension == u"emf"_s) {
                EXPECT_EQ(u32At(bytes, 0), 1u);
                EXPECT_EQ(bytes.mid(40, 4), QByteArray(" EMF"));
                continue;
            }
            if (extension == u"wmf"_s) {
                EXPECT_EQ(u32At(bytes, 0), 0x9AC6CDD7u);
                continue;
            }
            const QImage image = QImageReader(file, extension.toLatin1()).read();
            EXPECT_EQ(image.size(), size);
            if (Buttons.contains(key)) {
                for (int frame = 0; frame < 4; ++frame)
                    EXPECT_EQ(image.pixel(frame * 24, 0), qRgb(255, 0, 255)) << frame;
            }
        }
        // A transparent taskbar bitmap leaves out the colour of its bottom-left pixel.
        if (skin.taskbarTransparent && skin.taskbarFormat == demo::PictureFormat::Bmp) {
            const QImage bar = QImageReader(picturePath(pictures[u"Taskbar"_s]), "bmp").read();
            EXPECT_EQ(bar.pixel(0, bar.height() - 1), qRgb(255, 0, 255));
            EXPECT_NE(bar.pixel(bar.width() / 2, bar.height() / 2), qRgb(255, 0, 255));
        }
    }
}

TEST_F(DemoGameFolder, DefaultSkinShowsEveryPictureKind) {
    // demoSkins() must list Keramik first, which this assertion guards.
    const demo::SkinSpec& keramik = demo::demoSkins().first();
    ASSERT_EQ(keramik.name, u"Keramik"_s);
    QSet<QString> extensions;
    bool progressive = false, baseline = false, animated = false, seeThroughGif = false;
    for (const QString& value : namedPictures(keramik)) {
        const QString file = picturePath(value), extension = QFileInfo(file).suffix();
        extensions.insert(extension);
        const QByteArray bytes = contents(file);
        if (extension == u"jpg"_s) {
            // FFC2 is the progressive and FFC0 the baseline start-of-frame marker; a plain byte
            // search over the whole file is used.
            progressive |= bytes.contains("\xFF\xC2");
            baseline |= bytes.contains("\xFF\xC0");
        } else if (extension == u"gif"_s) {
            QImageReader reader(file, "gif");
            // Two frames mark the animated GIF, and zero alpha at the first frame's corner marks
            // one that is see-through.
            animated |= reader.imageCount() == 2;
            seeThroughGif |= qAlpha(reader.read().pixel(0, 0)) == 0;
        }
    }
    EXPECT_EQ(extensions,
              (QSet<QString>{u"bmp"_s, u"jpg"_s, u"gif"_s, u"ico"_s, u"emf"_s, u"wmf"_s}));
    EXPECT_TRUE(progressive);
    EXPECT_TRUE(baseline);
    EXPECT_TRUE(animated);
    EXPECT_TRUE(seeThroughGif);
}

TEST_F(DemoGameFolder, SecondSkinHasAnInactivePanelWithoutPicture) {
    // The second demo skin has its Photo panel inactive and without a picture, while Computer
    // stays active.
    const demo::SkinSpec& sumerki = demo::demoSkins().at(1);
    const TIniFile ini(skinFile(sumerki));
    EXPECT_FALSE(ini.ReadFlag(u"Bitmaps parameters"_s, u"PhotoActive"_s));
    EXPECT_TRUE(ini.ReadString(u"Bitmaps"_s, u"Photo"_s, {}).isEmpty());
    EXPECT_TRUE(ini.ReadFlag(u"Bitmaps parameters"_s, u"ComputerActive"_s));
}

// Walks the records of every metafile: the sizes in the headers must match the records, or
// readers stop early or read past the end.
TEST_F(DemoGameFolder, MetafileRecordsMatchTheirHeaders) {
    int checked = 0;
    QDirIterator it(path(u"Skins"_s), {u"*.emf"_s, u"*.wmf"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        SCOPED_TRACE(file.toStdString());
        // The file's base name is its element key, such as Photo for Photo.emf, which gives the
        // expected area.
        const QSize area = demo::panelArea(QFileInfo(file).completeBaseName());
        QByteArray bytes = contents(file);
        ++checked;
        if (file.endsWith(u".emf"_s)) {
            // EMF header fields: offset 48 holds the total byte count, 16 and 20 the right and
            // bottom of the bounds, 52 the record count.
            EXPECT_EQ(u32At(bytes, 48), quint32(bytes.size()));
            EXPECT_EQ(qint32(u32At(bytes, 16)), area.width() - 1); // bounds, inclusive
            EXPECT_EQ(qint32(u32At(bytes, 20)), area.height() - 1);
            quint32 records = 0, type = 0;
            // Records are walked by their size fields; each must hold at least its 8-byte type and
            // size, be a multiple of 4 and stay within the file, and type keeps the last record's
            // type.
            for (qsizetype at = 0; at + 8 <= bytes.size(); ++records) {
                type = u32At(bytes, at);
                const quint32 size = u32At(bytes, at + 4);
                ASSERT_TRUE(size >= 8 && size % 4 == 0) << at;
                at += size;
                ASSERT_LE(at, bytes.size());
            }
            EXPECT_EQ(records, u32At(bytes, 52));
            EXPECT_EQ(type, 14u); // EMR_EOF
        } else {
            // The placeable header's checksum is the XOR of its first ten 16-bit words, stored at
            // offset 20; offsets 10 and 12 hold the right and bottom of its box.
            quint16 checksum = 0;
            for (int i = 0; i < 10; ++i)
                checksum ^= u16At(bytes, 2 * i);
            EXPECT_EQ(u16At(bytes, 20), checksum);
            EXPECT_EQ(int(u16At(bytes, 10)), area.width());
            EXPECT_EQ(int(u16At(bytes, 12)), area.height());
            // The standard metafile begins after the 22-byte placeable header; its header gives
            // the total size in 16-bit words at offset 6, the largest record at 12, and records
            // start at byte 18.
            const QByteArray meta = bytes.mid(22);
            EXPECT_EQ(u32At(meta, 6) * 2, quint32(meta.size()));
            quint32 largest = 0, function = 0xFFFF;
            // Each record begins with its size in words and its function number; fewer than 3
            // words could not hold both.
            for (qsizetype at = 18; at + 6 <= meta.size();) {
                const quint32 words = u32At(meta, at);
                function = u16At(meta, at + 4);
                ASSERT_GE(words, 3u) << at;
                largest = std::max(largest, words);
                at += 2 * qsizetype(words);
                ASSERT_LE(at, meta.size());
            }
            EXPECT_EQ(function, 0u); // META_EOF
            EXPECT_EQ(u32At(meta, 12), largest);
        }
    }
    // At least four metafiles must be found, so an empty walk cannot pass.
    EXPECT_GE(checked, 4);
}

TEST_F(DemoGameFolder, RunningAgainOverTheFolderGivesTheSameFiles) {
    const QMap<QString, QByteArray> before = snapshot(s_dir->path());
    // A stray key in a skin file must not survive: the skin file is written anew.
    TIniFile(skinFile(demo::demoSkins().first())).WriteString(u"Bitmaps"_s, u"Stray"_s, u"x"_s);
    // Writing over the existing folder must drop the stray key and leave every file byte for byte
    // as before.
    demo::writeGameFolder(s_dir->path());
    const QMap<QString, QByteArray> after = snapshot(s_dir->path());
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString();
}

TEST(DemoGame, FolderThatCannotBeMadeIsAnError) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath(u"file"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder cannot be made under a regular file, so the writer must throw TError.
    EXPECT_THROW(demo::writeGameFolder(blocker.fileName() + u"/game"_s), TError);
}

TEST(DemoGame, GifKeepsFramesAndTransparency) {
    QImage first(8, 4, QImage::Format_ARGB32);
    first.fill(qRgb(200, 40, 40));
    // The top-left pixel is made fully transparent to check that the GIF keeps it.
    first.setPixel(0, 0, qRgba(0, 0, 0, 0));
    QImage second = first;
    second.fill(qRgb(40, 40, 200));
    QTemporaryDir dir;
    const QString file = dir.filePath(u"a.gif"_s);
    demo::writeFile(file, demo::gifBytes({first, second}));
    QImageReader reader(file, "gif");
    EXPECT_EQ(reader.imageCount(), 2);
    const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(decoded.pixel(0, 0)), 0);
    EXPECT_EQ(decoded.pixel(3, 2), qRgb(200, 40, 40));
    // Each read() moves to the next frame, so this call returns the second one.
    EXPECT_EQ(reader.read().convertToFormat(QImage::Format_ARGB32).pixel(3, 2), qRgb(40, 40, 200));
}

} // namespace
