/*
 * Appends integers to a growing QByteArray in little-endian order. Every call returns the sink, so
 * writes chain.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>

namespace demo {

// Little-endian byte sink.
class Bytes {
public:
    // The cast keeps only the low 16 bits: 70000 is stored as 4464.
    Bytes& u16(int v) { return put<quint16>(quint16(v)); }
    Bytes& i16(int v) { return put<qint16>(qint16(v)); }
    Bytes& u32(quint32 v) { return put<quint32>(v); }
    Bytes& i32(int v) { return put<qint32>(qint32(v)); }
    Bytes& raw(const QByteArray& bytes) {
        m_data.append(bytes);
        return *this;
    }
    const QByteArray& data() const { return m_data; }
    qsizetype size() const { return m_data.size(); }

private:
    template <typename T> Bytes& put(T v) {
        char buffer[sizeof(T)];
        qToLittleEndian(v, buffer);
        m_data.append(buffer, sizeof(T));
        return *this;
    }
    QByteArray m_data;
};

} // namespace demo
