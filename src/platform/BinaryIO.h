#pragma once
// Little-endian integers and counted strings, the layout of every binary data file
// (song database, played-list history, equalizer presets).
//
// Counted string: a length L then L bytes of 8-bit text, no terminator.  L is one byte
// when below 255; otherwise the byte 0xFF and L as a 16-bit integer when below 0xFFFE;
// otherwise 0xFF, the 16-bit 0xFFFF and L as a 32-bit integer.  Readers accept every form.
//
// BinaryReader works on bytes in memory and never reads past their end: a short or damaged
// input makes it fail (ok() false) and every later read return false with its output
// untouched, so a loader can read a whole record and check once.

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

class BinaryReader {
public:
    explicit BinaryReader(QByteArrayView data)
        : m_data(data)
    {
    }

    bool readU8(std::uint8_t& out);
    bool readU16(std::uint16_t& out);
    bool readU32(std::uint32_t& out);
    bool readI32(std::int32_t& out);
    bool readBytes(qsizetype n, QByteArray& out);
    // out gets the string's bytes (no conversion).
    bool readCountedString(QByteArray& out);
    // The same without a copy: out views the input bytes (valid while they live).
    bool readCountedStringView(QByteArrayView& out);

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_data.size() - m_pos; }

private:
    bool need(qsizetype n);
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

class BinaryWriter {
public:
    explicit BinaryWriter(QByteArray& out)
        : m_out(out)
    {
    }
    void writeU8(std::uint8_t v);
    void writeU16(std::uint16_t v);
    void writeU32(std::uint32_t v);
    void writeI32(std::int32_t v) { writeU32(static_cast<std::uint32_t>(v)); }
    void writeBytes(QByteArrayView bytes) { m_out.append(bytes.data(), bytes.size()); }
    // Always writes the shortest form.
    void writeCountedString(QByteArrayView text);

private:
    QByteArray& m_out;
};
