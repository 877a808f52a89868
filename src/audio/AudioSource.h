#pragma once
// Any song file as float frames: the one way into a song's audio for everything that
// is not a player channel (the analysis of tempo, loudness and silence, the tests), and
// what the channels' decoders for formats other than MP3 read from.
//
//     QString why;
//     std::unique_ptr<AudioSource> song = openAudioSource(path, &why);
//     if (!song)
//         return report(why);          // "x.flac is not a FLAC file." and the like
//     std::vector<float> frames(4096 * song->info().channels);
//     while (const std::int64_t n = song->read(frames.data(), 4096))
//         analyse(frames.data(), n);   // n interleaved frames
//
// Frames are interleaved floats, full scale -1.0 .. 1.0 (a 16-bit sample s is s / 32768),
// one sample per channel.  A song of one channel stays mono; two stay stereo; more are
// mixed down to stereo (the centre and the surround channels at -3 dB into both sides,
// the low-frequency channel left out, and scaled so that the sum cannot clip).  The
// rate is the file's own, whatever it is (8 kHz to 192 kHz and beyond): nothing is
// resampled.  Sample 0 is the song's first sample: an encoder's delay and padding
// (MP3's LAME header, AAC's edit list, Opus's pre-skip) are already cut.
//
// The format is chosen by the file name's extension (audio/SongFormats.h; a name of no
// known format is tried as an MP3, as the players do): MP3 through libmpg123; WAV,
// AIFF, FLAC and Opus through libsndfile; Ogg Vorbis through libvorbisfile, whose seek
// is sample-exact where libsndfile's is not; MP4 audio (AAC, ALAC) through FFmpeg.  Only regular files are opened, never in a way that blocks.
//
// Threads: a source belongs to one thread at a time; any number of sources may be open
// on as many threads at once (the analysis runs them on its workers).  Nothing here
// shows a message.

#include "audio/SongFormats.h"

#include <QString>

#include <cstdint>
#include <memory>

class AudioSource {
public:
    struct Info {
        SongFormat format = SongFormat::Mp3;
        std::uint32_t rate = 0;        // Hz
        std::uint16_t channels = 0;    // of the frames read: 1 or 2
        std::uint16_t fileChannels = 0; // in the file, before any mixdown
        std::int64_t lengthFrames = 0; // the whole song, from its header or container
        std::uint32_t lengthMs() const { return rate ? std::uint32_t(lengthFrames * 1000 / rate) : 0; }
    };

    virtual ~AudioSource() = default;
    const Info& info() const { return m_info; }

    // Reads up to `frames` frames into out (room for frames x channels floats) and
    // returns how many it read: fewer only at the end of the song, or at damage the
    // decoder cannot get past, which counts as the end.  0 from then on.
    virtual std::int64_t read(float* out, std::int64_t frames) = 0;
    // Places the song so that the next read starts exactly at frame `frame` (at the end
    // when past it).  False when the file refuses; where the next read starts is then
    // not known.
    virtual bool seek(std::int64_t frame) = 0;

protected:
    Info m_info;
};

// The song at path, ready to read from its first frame; none when it cannot be opened
// or decoded, with why (when given) set to the message a player shows the DJ.
std::unique_ptr<AudioSource> openAudioSource(const QString& path, QString* why = nullptr);
// The same for a format chosen by the caller, whatever the name says.
std::unique_ptr<AudioSource> openAudioSource(const QString& path, SongFormat format);

// Mixes n frames of `in` (fileChannels channels, interleaved) down to stereo into out,
// for a file whose channels come in the given order.  Exposed for the tests.
enum class ChannelOrder { Wave, Vorbis };
void mixDownToStereo(const float* in, int fileChannels, ChannelOrder order, std::int64_t n, float* out);
