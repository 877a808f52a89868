#pragma once
// Decoders for what the recorder and the streamer make, so the tests can listen to it:
// each gives the audio as WavData for the WavReader helpers (tones, levels, timing).
// They decode the way a player does: up to the first damage (a file cut short by a
// kill ends in half a frame) and no further.

#include "audio/Mpg123Stream.h"
#include "support/WavReader.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <FLAC/stream_decoder.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <vector>

namespace encoded {

// libFLAC from memory.  False when not even the stream header decodes.
inline bool decodeFlac(const QByteArray& bytes, WavData& out)
{
    struct State {
        const QByteArray& bytes;
        qsizetype pos = 0;
        WavData& out;
        bool damaged = false;
    } state { bytes, 0, out };
    out = WavData {};
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    const auto read = [](const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* n, void* data) {
        auto* s = static_cast<State*>(data);
        const auto left = std::size_t(s->bytes.size() - s->pos);
        *n = std::min(*n, left);
        if (*n == 0)
            return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
        std::memcpy(buffer, s->bytes.constData() + s->pos, *n);
        s->pos += qsizetype(*n);
        return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    };
    const auto write = [](const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const buffer[], void* data) {
        auto* s = static_cast<State*>(data);
        if (s->damaged)
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        s->out.rate = int(frame->header.sample_rate);
        s->out.channels = int(frame->header.channels);
        for (unsigned i = 0; i < frame->header.blocksize; ++i)
            for (unsigned c = 0; c < frame->header.channels; ++c)
                s->out.samples.push_back(std::int16_t(buffer[c][i]));
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    };
    const auto error = [](const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
        static_cast<State*>(data)->damaged = true;
    };
    bool ok = FLAC__stream_decoder_init_stream(decoder, read, nullptr, nullptr, nullptr, nullptr, write, nullptr, error,
                                               &state)
        == FLAC__STREAM_DECODER_INIT_STATUS_OK;
    ok = ok && FLAC__stream_decoder_process_until_end_of_metadata(decoder);
    if (ok)
        FLAC__stream_decoder_process_until_end_of_stream(decoder);
    FLAC__stream_decoder_delete(decoder);
    return ok && out.channels > 0;
}

// libmpg123 through the engine's own stream (it reads files only).
inline bool decodeMp3(const QByteArray& bytes, WavData& out)
{
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size())
        return false;
    file.close();
    Mpg123Stream stream;
    if (!stream.open(file.fileName(), false))
        return false;
    out = WavData {};
    out.rate = int(stream.info().rate);
    out.channels = stream.info().channels;
    std::vector<unsigned char> piece(1 << 16);
    while (const std::size_t n = stream.read(piece.data(), piece.size())) {
        const std::size_t at = out.samples.size();
        out.samples.resize(at + n / 2);
        std::memcpy(out.samples.data() + at, piece.data(), n / 2 * 2);
    }
    return true;
}

// One logical stream of a chained Ogg Vorbis stream.
struct OggLink {
    QString title;
    QString artist;
    int firstFrame = 0; // where its audio starts in the decoded whole
};

// libvorbisfile from memory, every link of a chain in turn.
inline bool decodeOggVorbis(const QByteArray& bytes, WavData& out, std::vector<OggLink>* links = nullptr)
{
    struct Source {
        const QByteArray& bytes;
        qsizetype pos = 0;
    } source { bytes };
    ov_callbacks callbacks {};
    callbacks.read_func = [](void* ptr, size_t size, size_t count, void* data) -> size_t {
        auto* s = static_cast<Source*>(data);
        const auto n = std::min<size_t>(size * count, size_t(s->bytes.size() - s->pos));
        std::memcpy(ptr, s->bytes.constData() + s->pos, n);
        s->pos += qsizetype(n);
        return size ? n / size : 0;
    };
    // Not seekable: vorbisfile then reads the chain in order, as a listener does.
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
        return false;
    out = WavData {};
    // A new link shows as a new serial number (an unseekable chain numbers no links).
    long current = -1;
    std::vector<char> piece(1 << 15);
    for (;;) {
        int section = 0;
        const long n = ov_read(&file, piece.data(), int(piece.size()), 0, 2, 1, &section);
        if (n == OV_HOLE)
            continue;
        if (n <= 0)
            break;
        if (ov_serialnumber(&file, -1) != current || out.channels == 0) {
            const vorbis_info* info = ov_info(&file, -1);
            out.rate = int(info->rate);
            out.channels = info->channels;
            current = ov_serialnumber(&file, -1);
            if (links) {
                OggLink link;
                link.firstFrame = out.frames();
                vorbis_comment* comment = ov_comment(&file, -1);
                if (const char* t = vorbis_comment_query(comment, "TITLE", 0))
                    link.title = QString::fromUtf8(t);
                if (const char* a = vorbis_comment_query(comment, "ARTIST", 0))
                    link.artist = QString::fromUtf8(a);
                links->push_back(link);
            }
        }
        const std::size_t at = out.samples.size();
        out.samples.resize(at + std::size_t(n) / 2);
        std::memcpy(out.samples.data() + at, piece.data(), std::size_t(n) / 2 * 2);
    }
    ov_clear(&file);
    return out.channels > 0;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace encoded
