#include "platform/core/JpegCodec.h"

#include "platform/core/Errors.h"
#include "platform/core/PictureLimits.h"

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
    std::vector<JSAMPLE> row;
    QImage image;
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

void storeRow(JpegSession& s, int y) {
    const auto& cinfo = s.cinfo;
    const int width = int(cinfo.output_width);
    uchar* line = s.image.scanLine(y);
    if (cinfo.out_color_space == JCS_CMYK) {
        auto* out = reinterpret_cast<QRgb*>(line);
        for (int x = 0; x < width; ++x)
            out[x] = cmykToRgb(&s.row[size_t(x) * 4], cinfo.saw_Adobe_marker);
    } else {
        std::copy_n(s.row.data(), size_t(width) * cinfo.output_components, line);
    }
}

QImage::Format formatFor(J_COLOR_SPACE space) {
    switch (space) {
    case JCS_GRAYSCALE:
        return QImage::Format_Grayscale8;
    case JCS_CMYK:
        return QImage::Format_RGB32;
    default:
        return QImage::Format_RGB888;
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
    if (s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK)
        s.cinfo.out_color_space = JCS_CMYK;
    else if (s.cinfo.jpeg_color_space != JCS_GRAYSCALE)
        s.cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&s.cinfo);
    s.image = QImage(int(s.cinfo.output_width), int(s.cinfo.output_height),
                     formatFor(s.cinfo.out_color_space));
    if (s.image.isNull()) {
        std::snprintf(s.message, sizeof s.message, "Not enough memory for JPEG image");
        return false;
    }
    s.row.assign(size_t(s.cinfo.output_width) * s.cinfo.output_components, 0);
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        const int y = int(s.cinfo.output_scanline);
        JSAMPROW rows[1] = {s.row.data()};
        if (jpeg_read_scanlines(&s.cinfo, rows, 1) != 1)
            break;
        storeRow(s, y);
    }
    jpeg_finish_decompress(&s.cinfo);
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray& bytes) {
    JpegSession session;
    session.cinfo.err = jpeg_std_error(&session.errors);
    session.errors.error_exit = onError;
    session.errors.emit_message = onMessage;
    session.cinfo.client_data = &session;

    const bool ok = decodeGuarded(session, bytes);
    jpeg_destroy_decompress(&session.cinfo);
    if (session.tooLarge)
        checkPictureSize(session.cinfo.image_width, session.cinfo.image_height);
    if (!ok)
        throw TError(QString::fromLocal8Bit(session.message));
    if (session.image.format() == QImage::Format_RGB888)
        session.image.convertTo(QImage::Format_RGB32);
    return std::move(session.image);
}
