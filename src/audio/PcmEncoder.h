#pragma once
// Encoders of a card's output (16-bit stereo at the card's rate) for recordings and
// streams: WAV, FLAC, MP3 (LAME) and Ogg Vorbis.
//
// Each writes what it makes to its output device as soon as it has it, one write per
// piece, so a file being recorded plays up to its last whole frame at any moment: WAV
// rewrites its header after every second of audio, FLAC writes each frame as it is
// encoded (a block of about 0.1 s), MP3 and Ogg Vorbis write their frames and pages as
// the encoder gives them out.  finish() writes what the encoder still holds and, on an
// output that can seek, brings the start of the file up to date (WAV sizes, FLAC length
// and checksum).
//
// The output device must stay open for the encoder's life.  Threads: one thread at a
// time, never the audio thread (the encoders allocate).

#include "audio/PcmFormat.h"

#include <QString>

#include <cstdint>
#include <memory>

class QIODevice;

class PcmEncoder {
public:
    virtual ~PcmEncoder() = default;

    // Encodes frames of interleaved stereo.  False when the output refused bytes (a full
    // disk, a drive that is gone; the device's errorString() says which) or the encoder
    // failed; the encoder is then of no further use.
    virtual bool encode(const std::int16_t* samples, PcmFrames frames) = 0;
    // Ends the stream: the last frames, then the start of the file brought up to date.
    virtual bool finish() = 0;
    // A new song starts here.  Ogg Vorbis ends its logical stream and starts the next one
    // with the song's title and artist in its comments, which is how a listener's player
    // learns the title; the others carry no titles and ignore it.
    virtual bool startTrack(const QString& title, const QString& artist)
    {
        (void)title;
        (void)artist;
        return true;
    }
};

// The formats.  Each returns null when the encoder cannot be set up for the format (a
// rate the codec does not take), or, for WAV and FLAC, when the header cannot be written.
// kbps: the constant bit rate of MP3, the average of Ogg Vorbis.
std::unique_ptr<PcmEncoder> makeWavEncoder(QIODevice& out, const PcmFormat& format);
std::unique_ptr<PcmEncoder> makeFlacEncoder(QIODevice& out, const PcmFormat& format);
std::unique_ptr<PcmEncoder> makeMp3Encoder(QIODevice& out, const PcmFormat& format, int kbps);
// The first logical stream of an Ogg Vorbis encoder carries title and artist, if given.
std::unique_ptr<PcmEncoder> makeOggVorbisEncoder(QIODevice& out, const PcmFormat& format, int kbps,
                                                 const QString& title = QString(), const QString& artist = QString());

// The WAV header of 44 bytes for dataBytes of PCM (sizes capped at what RIFF can hold).
QByteArray wavHeader(const PcmFormat& format, std::uint64_t dataBytes);
