/*
 * Moves integers and counted strings between memory and C++ values byte by byte, so the result
 * does not depend on the machine's byte order. On the reading side each access first passes
 * need(), which latches the first failure in m_ok; the position advances only after a check
 * succeeds. The writing side appends to the caller's array and has no failure state.
 */
#include "platform/BinaryIO.h"

bool BinaryReader::need(qsizetype n)
{
    // Comparing with the bytes left, rather than adding n to m_pos, cannot overflow however large
    // n is. Zero bytes at the very end still succeed.
    if (!m_ok || n < 0 || m_data.size() - m_pos < n) {
        m_ok = false;
        return false;
    }
    return true;
}

bool BinaryReader::readU8(std::uint8_t& out)
{
    if (!need(1))
        return false;
    out = static_cast<std::uint8_t>(m_data[m_pos]);
    m_pos += 1;
    return true;
}

bool BinaryReader::readU16(std::uint16_t& out)
{
    if (!need(2))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(m_data.data() + m_pos);
    out = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    m_pos += 2;
    return true;
}

bool BinaryReader::readU32(std::uint32_t& out)
{
    if (!need(4))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(m_data.data() + m_pos);
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    out = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
    m_pos += 4;
    return true;
}

bool BinaryReader::readI32(std::int32_t& out)
{
    std::uint32_t u = 0;
    if (!readU32(u))
        return false;
    out = static_cast<std::int32_t>(u);
    return true;
}

bool BinaryReader::readBytes(qsizetype n, QByteArray& out)
{
    if (!need(n))
        return false;
    out = QByteArray(m_data.data() + m_pos, n);
    m_pos += n;
    return true;
}

bool BinaryReader::readCountedString(QByteArray& out)
{
    QByteArrayView view;
    if (!readCountedStringView(view))
        return false;
    out = view.toByteArray();
    return true;
}

bool BinaryReader::readCountedStringView(QByteArrayView& out)
{
    const qsizetype start = m_pos;
    std::uint8_t b = 0;
    if (!readU8(b))
        return false;
    std::uint32_t length = b;
    if (b == 0xFF) {
        std::uint16_t w = 0;
        if (!readU16(w))
            return false;
        // The bytes FF 2C 01 give 0x012C, a length of 300; FF FF FF sends the reader on to a
        // 32-bit length.
        length = w;
        if (w == 0xFFFF && !readU32(length))
            return false;
    }
    // need() checks the length against what is left, so a damaged length cannot make us
    // allocate gigabytes.
    if (!need(static_cast<qsizetype>(length))) {
        m_pos = start;
        return false;
    }
    out = m_data.sliced(m_pos, static_cast<qsizetype>(length));
    m_pos += static_cast<qsizetype>(length);
    return true;
}

void BinaryWriter::writeU8(std::uint8_t v)
{
    m_out.append(static_cast<char>(v));
}

void BinaryWriter::writeU16(std::uint16_t v)
{
    const char b[2] = { char(v & 0xff), char(v >> 8) };
    m_out.append(b, 2);
}

void BinaryWriter::writeU32(std::uint32_t v)
{
    const char b[4] = { char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24) };
    m_out.append(b, 4);
}

void BinaryWriter::writeCountedString(QByteArrayView text)
{
    const auto length = static_cast<std::uint64_t>(text.size());
    // So 254 bytes are prefixed with FE, 255 with FF FF 00, and 65534 with FF FF FF FE FF 00 00.
    if (length < 0xFF) {
        writeU8(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
        writeU8(0xFF);
        writeU16(static_cast<std::uint16_t>(length));
    } else {
        writeU8(0xFF);
        writeU16(0xFFFF);
        writeU32(static_cast<std::uint32_t>(length));
    }
    writeBytes(text);
}
