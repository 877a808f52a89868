#include "library/SongArchive.h"

#include "library/SongText.h"

#include <cstring>

SongArchiveWriter::SongArchiveWriter(Sink sink)
    : m_sink(std::move(sink))
    , m_piece(kPieceBytes, Qt::Uninitialized)
    , m_data(m_piece.data())
    , m_capacity(m_piece.size())
{
}

void SongArchiveWriter::flush()
{
    if (m_used > 0 && m_bOk)
        m_bOk = m_sink(QByteArrayView(m_data, m_used));
    m_used = 0;
}

bool SongArchiveWriter::finish()
{
    flush();
    return m_bOk;
}

char* SongArchiveWriter::roomAfterFlush(qsizetype n)
{
    flush();
    if (n > m_capacity) {
        m_piece.resize(n); // one text longer than a piece
        m_data = m_piece.data();
        m_capacity = n;
    }
    m_used = n;
    return m_data;
}

namespace {

bool hasSurrogate(QStringView text)
{
    for (QChar c : text) {
        if (c.isSurrogate())
            return true;
    }
    return false;
}

// Copies text as bytes when it is all ASCII (the usual path); false otherwise.
bool copyAscii(char* out, QStringView text)
{
    char16_t any = 0;
    for (QChar c : text) {
        any |= c.unicode();
        *out++ = char(c.unicode());
    }
    return any < 0x80;
}

// Copies text as Latin-1 bytes when that is its database form (see SongText.h): every
// character Latin-1 and no "ï»¿" in front.  False otherwise.
bool copyLatin1(char* out, QStringView text)
{
    char16_t any = 0;
    for (QChar c : text) {
        any |= c.unicode();
        *out++ = char(c.unicode());
    }
    if (any > 0xFF)
        return false;
    return text.size() < 3 || text[0].unicode() != 0xEF || !needsUtf8Form(text);
}

} // namespace

void SongArchiveWriter::encodeInto(QByteArray& out, const QString& text, bool path)
{
    if (!path) {
        out = tagTextBytes(text);
    } else if (hasSurrogate(text)) {
        out = pathBytes(text);
    } else {
        out.resize(m_utf8.requiredSpace(text.size()));
        char* end = m_utf8.appendToBuffer(out.data(), text);
        out.resize(end - out.data());
    }
}

// Short texts go right into the output behind a one-byte length.
void SongArchiveWriter::writeText(const QString& text, bool path)
{
    const qsizetype n = text.size();
    if (n < 0xFF) {
        char* p = room(1 + n);
        p[0] = char(n);
        if (path ? copyAscii(p + 1, text) : copyLatin1(p + 1, text))
            return;
        m_used -= 1 + n; // another form: take it back and encode it in full
    }
    encodeInto(m_scratch, text, path);
    writeCounted(m_scratch);
}

// The counted-string layout of BinaryIO.h: a 1, 3 or 7-byte length, then the bytes.
void SongArchiveWriter::writeCounted(QByteArrayView bytes)
{
    const auto n = static_cast<std::uint64_t>(bytes.size());
    if (n < 0xFF) {
        *room(1) = char(n);
    } else if (n < 0xFFFE) {
        char* p = room(3);
        p[0] = char(0xFF);
        p[1] = char(n & 0xff);
        p[2] = char(n >> 8);
    } else {
        char* p = room(3);
        p[0] = p[1] = p[2] = char(0xFF);
        writeI32(static_cast<std::int32_t>(n));
    }
    if (!bytes.isEmpty())
        std::memcpy(room(bytes.size()), bytes.data(), size_t(bytes.size()));
}

void SongArchiveReader::read(QString& out, SongTextField field, bool path)
{
    QByteArrayView bytes;
    if (!m_in.readCountedStringView(bytes))
        return;
    Last* last = field == SongTextField::Other ? nullptr : &m_last[int(field)];
    if (last && last->set && last->bytes == bytes) {
        out = last->text;
        return;
    }
    out = path ? pathFromBytes(bytes) : tagTextFromBytes(bytes);
    if (last) {
        last->bytes = bytes;
        last->text = out;
        last->set = true;
    }
}

void SongArchiveReader::readTagText(QString& out, SongTextField field)
{
    read(out, field, false);
}

void SongArchiveReader::readPath(QString& out, SongTextField field)
{
    read(out, field, true);
}
