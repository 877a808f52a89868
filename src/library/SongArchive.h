#pragma once
// The song database's reading and writing of one record's fields: counted strings and
// little-endian integers, with the two kinds of 8-bit text (SongText.h).
//
// A library holds 100,000 songs and more.  The writer encodes every text straight into
// its output.  Most songs share their directory, artist, album and genre with the song
// before: the reader remembers the last text of each such field, so a repeated one is
// neither converted nor allocated again (the records share one QString).

#include "platform/BinaryIO.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <cstdint>
#include <functional>

// The fields whose texts repeat from record to record.
enum class SongTextField { Directory, Artist, Album, Genre, Other, Count };

class SongArchiveWriter {
public:
    // Receives the bytes in pieces of kPieceBytes or less (a single longer text comes as
    // one piece of its own size); false stops the writing.
    using Sink = std::function<bool(QByteArrayView)>;
    static constexpr qsizetype kPieceBytes = 1024 * 1024;

    explicit SongArchiveWriter(Sink sink);
    SongArchiveWriter(const SongArchiveWriter&) = delete;
    SongArchiveWriter& operator=(const SongArchiveWriter&) = delete;

    void writeTagText(const QString& text) { writeText(text, false); }
    void writePath(const QString& path) { writeText(path, true); }
    void writeI32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        char* p = room(4);
        p[0] = char(u & 0xff);
        p[1] = char((u >> 8) & 0xff);
        p[2] = char((u >> 16) & 0xff);
        p[3] = char(u >> 24);
    }
    // Hands over the last piece; false when the sink refused any piece.
    bool finish();

private:
    void writeText(const QString& text, bool path);
    void encodeInto(QByteArray& out, const QString& text, bool path);
    void writeCounted(QByteArrayView bytes);
    char* room(qsizetype n)
    {
        if (m_used + n > m_capacity)
            return roomAfterFlush(n);
        char* at = m_data + m_used;
        m_used += n;
        return at;
    }
    char* roomAfterFlush(qsizetype n);
    void flush();

    // Bytes go into a piece buffer through a cursor (a database is millions of small
    // writes), and the piece stays in the cache while the sink takes it.
    Sink m_sink;
    QByteArray m_piece;
    char* m_data; // m_piece's bytes, taken once
    qsizetype m_capacity;
    qsizetype m_used = 0;
    bool m_bOk = true;
    QByteArray m_scratch;
    QStringEncoder m_utf8 { QStringEncoder::Utf8 };
};

class SongArchiveReader {
public:
    explicit SongArchiveReader(QByteArrayView bytes)
        : m_in(bytes)
    {
    }
    // Every read leaves out untouched once the bytes have run out; check ok() at the end.
    void readTagText(QString& out, SongTextField field = SongTextField::Other);
    void readPath(QString& out, SongTextField field = SongTextField::Other);
    void readI32(std::int32_t& v) { m_in.readI32(v); }
    bool readU32(std::uint32_t& v) { return m_in.readU32(v); }

    bool ok() const { return m_in.ok(); }
    bool atEnd() const { return m_in.atEnd(); }
    qsizetype remaining() const { return m_in.remaining(); }

private:
    struct Last {
        QByteArrayView bytes;
        QString text;
        bool set = false;
    };
    void read(QString& out, SongTextField field, bool path);

    BinaryReader m_in;
    Last m_last[int(SongTextField::Count)];
};
