#pragma once

#include <QByteArray>
#include <QtEndian>

// Reading little-endian fields of metafile records. Callers check that the field lies
// inside `bytes` first.
namespace le {
inline quint16 u16(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
inline qint64 s16(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<qint16>(bytes.constData() + at);
}
inline quint32 u32(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
inline qint64 s32(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}
} // namespace le
