#include "platform/pictures/JpegCodec.h"

#include "platform/base/Errors.h"
#include "platform/pictures/PictureLimits.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

// A damaged progressive file can repeat scans without end; real files have a few dozen.
constexpr int MaxScans = 500;

// libjpeg reports fatal errors through error_exit, which must not return. Everything it
// touches lives in this session, outside the frame that calls setjmp, so nothing with a
// destructor is skipped by the jump and no local changes after setjmp.
struct JpegSession {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    bool tooLarge = false;
    std::vector<JSAMPLE> row;  // a check's one row
    std::vector<JSAMPLE> inks; // a CMYK row
    QImage image;
    // What to decode: libjpeg's scale (eighths; 0 only checks the file, one row at a time at
    // the smallest scale), and the part of the scaled picture, empty for all of it.
    int eighths = 8;
    QRect part;
    QPoint origin; // of the decoded rows in the scaled picture
    // Sampling the scaled picture down to `fit` as it is read: the source column of each
    // column of the image, and the next image row to fill.
    QSize fit;
    std::vector<int> columns;
    int nextRow = 0;
};

JpegSession& sessionOf(j_common_ptr cinfo) {
    return *reinterpret_cast<JpegSession*>(cinfo->client_data);
}

void onError(j_common_ptr cinfo) {
    JpegSession& session = sessionOf(cinfo);
    (*cinfo->err->format_message)(cinfo, session.message);
    std::longjmp(session.jump, 1);
}

// Warnings (corrupt or missing scan data) are not fatal: the picture shows what was read.
void onMessage(j_common_ptr, int) {}

void onProgress(j_common_ptr cinfo) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > MaxScans) {
        JpegSession& session = sessionOf(cinfo);
        std::snprintf(session.message, sizeof session.message, "Too many scans in JPEG file");
        std::longjmp(session.jump, 1);
    }
}

QRgb cmykToRgb(const JSAMPLE* p, bool inverted) {
    int c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) { // plain CMYK stores ink amounts; Adobe files store their complement
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    return qRgb(c * k / 255, m * k / 255, y * k / 255);
}

// Rows of RGB32 straight from libjpeg: blue, green, red, then 255 in memory order.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE Rgb32Space = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE Rgb32Space = JCS_EXT_ARGB;
#endif

// The image's row for an output row of the picture; a check, which keeps no pixels, reads
// every row into the one row buffer.
uchar* rowOf(JpegSession& s, JDIMENSION scanline) {
    return s.image.isNull() || !s.fit.isEmpty() ? s.row.data()
                                                : s.image.scanLine(int(scanline) - s.origin.y());
}

// The nearest pixels of the row just read go to every image row that samples it.
void sampleRow(JpegSession& s, JDIMENSION scanline) {
    if (s.fit.isEmpty())
        return;
    const qint64 height = s.cinfo.output_height;
    const auto* from = reinterpret_cast<const QRgb*>(s.row.data());
    while (s.nextRow < s.fit.height() &&
           (2 * qint64(s.nextRow) + 1) * height / (2 * qint64(s.fit.height())) ==
               qint64(scanline)) {
        auto* to = reinterpret_cast<QRgb*>(s.image.scanLine(s.nextRow++));
        for (int x = 0; x < s.fit.width(); ++x)
            to[x] = from[s.columns[size_t(x)]];
    }
}

// libjpeg has no conversion from CMYK: those rows go through a buffer of inks.
void readCmykRows(JpegSession& s, JDIMENSION last) {
    const int width = int(s.cinfo.output_width);
    s.inks.assign(size_t(width) * 4, 0);
    while (s.cinfo.output_scanline < last) {
        auto* out = reinterpret_cast<QRgb*>(rowOf(s, s.cinfo.output_scanline));
        JSAMPROW rows[1] = {s.inks.data()};
        if (jpeg_read_scanlines(&s.cinfo, rows, 1) != 1)
            return;
        if (!s.image.isNull())
            for (int x = 0; x < width; ++x)
                out[x] = cmykToRgb(&s.inks[size_t(x) * 4], s.cinfo.saw_Adobe_marker);
        sampleRow(s, s.cinfo.output_scanline - 1);
    }
}

void readRgb32Rows(JpegSession& s, JDIMENSION last) {
    constexpr JDIMENSION Batch = 16;
    JSAMPROW rows[Batch];
    while (s.cinfo.output_scanline < last) {
        const JDIMENSION first = s.cinfo.output_scanline;
        const bool oneRow = s.image.isNull() || !s.fit.isEmpty();
        const JDIMENSION count = oneRow ? 1 : std::min(Batch, last - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = rowOf(s, first + i);
        if (jpeg_read_scanlines(&s.cinfo, rows, count) == 0)
            return;
        sampleRow(s, first);
    }
}

// Returns false with s.message set when libjpeg gave up or the picture is refused.
bool decodeGuarded(JpegSession& s, const QByteArray& bytes) {
    if (setjmp(s.jump))
        return false;
    jpeg_create_decompress(&s.cinfo);
    s.progress.progress_monitor = onProgress;
    s.cinfo.progress = &s.progress;
    jpeg_mem_src(&s.cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&s.cinfo, TRUE);
    if (pictureTooLarge(s.cinfo.image_width, s.cinfo.image_height)) {
        s.tooLarge = true;
        return false;
    }
    const bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    // Every other kind, grey too, is decoded into the format the window paints.
    s.cinfo.out_color_space = cmyk ? JCS_CMYK : Rgb32Space;
    const bool check = s.eighths == 0;
    s.cinfo.scale_num = check ? 1 : unsigned(s.eighths);
    s.cinfo.scale_denom = 8;
    jpeg_start_decompress(&s.cinfo);
    const QRect whole(0, 0, int(s.cinfo.output_width), int(s.cinfo.output_height));
    const QRect part = s.part.isEmpty() || !s.fit.isEmpty() ? whole : s.part & whole;
    if (part.isEmpty()) {
        jpeg_abort_decompress(&s.cinfo);
        return true;
    }
    if (part.width() < whole.width()) {
        // libjpeg widens the columns to whole blocks.
        auto left = JDIMENSION(part.left());
        auto width = JDIMENSION(part.width());
        jpeg_crop_scanline(&s.cinfo, &left, &width);
        s.origin.setX(int(left));
    }
    if (part.top() > 0)
        jpeg_skip_scanlines(&s.cinfo, JDIMENSION(part.top()));
    s.origin.setY(part.top());
    if (check || !s.fit.isEmpty())
        s.row.assign(size_t(s.cinfo.output_width) * 4, 0);
    for (int x = 0; x < s.fit.width(); ++x)
        s.columns.push_back(int((2 * qint64(x) + 1) * s.cinfo.output_width / (2 * s.fit.width())));
    if (!check) {
        s.image = s.fit.isEmpty()
                      ? QImage(int(s.cinfo.output_width), part.height(), QImage::Format_RGB32)
                      : QImage(s.fit, QImage::Format_RGB32);
        if (s.image.isNull()) {
            std::snprintf(s.message, sizeof s.message, "Not enough memory for JPEG image");
            return false;
        }
    }
    const auto last = JDIMENSION(part.bottom() + 1);
    if (cmyk)
        readCmykRows(s, last);
    else
        readRgb32Rows(s, last);
    // The rows below the part are never decoded.
    if (last < s.cinfo.output_height)
        jpeg_abort_decompress(&s.cinfo);
    else
        jpeg_finish_decompress(&s.cinfo);
    return true;
}

TJpegPart decodeSession(const QByteArray& bytes, int eighths, const QRect& part, QSize fit) {
    JpegSession session;
    session.cinfo.err = jpeg_std_error(&session.errors);
    session.errors.error_exit = onError;
    session.errors.emit_message = onMessage;
    session.cinfo.client_data = &session;
    session.eighths = eighths;
    session.part = part;
    session.fit = fit;

    const bool ok = decodeGuarded(session, bytes);
    const QSize size(int(session.cinfo.image_width), int(session.cinfo.image_height));
    jpeg_destroy_decompress(&session.cinfo);
    if (session.tooLarge)
        checkPictureSize(size.width(), size.height());
    if (!ok)
        throw TError(QString::fromLocal8Bit(session.message));
    return {std::move(session.image), session.origin, size};
}

} // namespace

QImage decodeJpeg(const QByteArray& bytes) {
    return decodeSession(bytes, 8, QRect(), QSize()).image;
}

QSize checkJpeg(const QByteArray& bytes) {
    return decodeSession(bytes, 0, QRect(), QSize()).size;
}

int jpegScaleFor(QSize size, QSize fill) {
    for (int eighths = 1; eighths < 8; ++eighths)
        if (jpegScaledSize(size, eighths).width() >= fill.width() &&
            jpegScaledSize(size, eighths).height() >= fill.height())
            return eighths;
    return 8;
}

QSize jpegScaledSize(QSize size, int eighths) {
    // libjpeg rounds a scaled dimension up.
    return {(size.width() * eighths + 7) / 8, (size.height() * eighths + 7) / 8};
}

TJpegPart decodeJpegPart(const QByteArray& bytes, int eighths, const QRect& part, QSize fit) {
    return decodeSession(bytes, eighths, part, fit);
}
