#pragma once

#include <QByteArrayView>
#include <QString>

// What the fuzz targets check on every input, and the ordinary tests on the inputs kept in
// tests/data/fuzz/. Each returns a description of the fault found, or an empty string.
// `scratch` is a folder the check may write into.
namespace fuzzcheck {

// A picture file with the extension `extension` (".bmp", ".jpg", ...): it is refused with
// the program's own error, or it loads, paints, saves in its kind's form and opens again
// with the same kind and size. A ".bmp" is also read as a menu button's bitmap.
QString checkPicture(const QString& extension, QByteArrayView data, const QString& scratch);

// INI text: `data` is "section\0key\0value\0" followed by the file's bytes (or only the
// file's bytes, then Options/Skin is written). Any section and key reads without fault; a
// write reads back as written and changes no byte outside the one line it writes.
QString checkIni(QByteArrayView data, const QString& scratch);

// A zip archive: it is refused with the program's own error, or every entry it lists has a
// safe name (relative, no "..", each component portable, within the length bound) and reads
// within the limits, and unpacking its skins writes only inside `scratch`.
QString checkArchive(QByteArrayView data, const QString& scratch);

} // namespace fuzzcheck
