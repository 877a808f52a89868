#pragma once
// CMp3Decoder: one open MP3 file turned into blocks of 16-bit PCM, written straight into
// the caller's memory.
//
// A block is the PCM of one MPEG frame: samples per frame x block alignment bytes (4608
// for MPEG-1 Layer III stereo, 2304 for mono or for MPEG-2 stereo, 1152 for MPEG-2 mono).
// The decoded stream is the song from its first real sample (gapless: no encoder or
// decoder delay) followed by silence without end.
//
// Seek(ms) places the stream so that the requested time lies `start skip` bytes into what
// the following reads deliver.  In front of it come the lead-in bytes: the decoded song
// just before the seek point (pre-roll), or silence where the song has none:
//   block size >= 4608: 4608 bytes of lead-in, 5568 (4608 + 960) at block 0;
//   block size <  4608: 2304 bytes, 2784 (2304 + 480) at block 0;
// plus the offset of the time inside its block.  The first byte at the start skip is
// the song's sample at ms (rounded down to a whole sample frame), exactly.
//
// Threads: a decoder belongs to one channel; every call is made under that channel's
// lock.  Messages are shown only by Seek (user-interface thread) and by calls on a
// decoder that is not open, which the channel never makes.

#include "audio/EqualizerRecord.h"
#include "audio/PcmFormat.h"
#include "audio/SongDecoder.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class DspFilter;
class MessageService;
class Mpg123Stream;

class CMp3Decoder final : public SongDecoder {
public:
    // Where a seek puts the stream.  All in bytes of the song's PCM.
    struct SeekPoint {
        std::uint32_t blockIndex = 0;
        PcmBytes startSkip = 0;       // offset of the requested time in the following reads
        std::int64_t streamStart = 0; // song position of the first byte read; < 0 is silence before the song
    };

    // The three texts of FormatTime.
    struct TimeTexts {
        QString seconds;    // (ms / 1000) mod 60
        QString hundredths; // (ms mod 1000) / 10
        QString minutes;    // ms / 60000
    };

    // Creates the decoder ("Could not initialize mp3 decoder" when the library gives
    // none) and opens path; test IsOpen().
    CMp3Decoder(const QString& path, MessageService& messages);
    ~CMp3Decoder() override;
    CMp3Decoder(const CMp3Decoder&) = delete;
    CMp3Decoder& operator=(const CMp3Decoder&) = delete;

    // Closes any open file, then opens path.  False, and not open, for a missing or
    // unreadable file, a file without MPEG audio, or one shorter than one block.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const override { return m_bOpen; }

    // Seek(ms) and SeekToByte: "Could not seek because file not open" (returns 0) when
    // not open; "Could not seek to position" when the file refuses the seek.
    PcmBytes SeekToByte(SongBytes position) override;

    // Decodes whole sample frames into destination (ReadBlocks reads blocks through it):
    // fills exactly `bytes` bytes and returns those that came from the song (the rest
    // is silence).
    PcmBytes ReadBytes(void* destination, PcmBytes bytes) override;

    std::optional<PcmFormat> GetFormat() const override;
    std::uint32_t GetDurationMs() const override { return m_bOpen ? m_nDuration : 0; }
    SongBytes SongEnd() const override;
    PcmBytes GetBlockSize() const override { return m_nBlockSize; }
    std::uint32_t GetBlockCount() const { return m_nBlockCount; }
    std::uint32_t GetBlockIndex() const { return m_nBlockIndex; }

    static constexpr std::uint32_t ToMs(std::uint32_t minutes, std::uint32_t seconds, std::uint32_t ms)
    {
        return ms + seconds * 1000 + minutes * 60000;
    }
    static TimeTexts FormatTime(std::uint32_t ms);

    // Where Seek(ms) goes for a song of this format, block size and duration.
    static SeekPoint PlanSeek(const PcmFormat& format, PcmBytes blockSize, std::uint32_t durationMs,
                              std::uint32_t ms);
    // Where a seek to a song position in bytes (a whole frame) goes.
    static SeekPoint PlanSeekToByte(const PcmFormat& format, PcmBytes blockSize, SongBytes position);

    // The equalizer record in force; kept across Open, so a decoder keeps its sound.
    // libmpg123's own equalizer, with the record's headroom taken off every band.
    void SetEqualizer(const EqualizerRecord& record) override;
    void GetEqualizer(EqualizerRecord& record) const override { record = m_eqRecord; }
    float Headroom() const override { return m_fHeadroom; }

    // The DSP effect every decoded block passes through, or none (nullptr).  Setting one
    // replaces the previous, so a decoder never carries two; the filter is prepared for
    // the song's format.  The filter must outlive its use here (until replaced or the
    // decoder is gone).
    void SetDspFilter(DspFilter* filter) override;
    // Through libmpg123's output volume, which its synthesis applies together with the
    // equalizer's band gains.
    void SetGain(float factor) override;

private:
    void applyEqualizer();
    PcmBytes filtered(unsigned char* data, PcmBytes bytes);

    std::unique_ptr<Mpg123Stream> m_stream;
    bool m_bOpen = false;
    PcmFormat m_format;
    std::uint32_t m_nDuration = 0;   // ms
    SongBytes m_nSongBytes = 0;      // the whole song, to the sample
    std::uint32_t m_nBlockCount = 0;
    PcmBytes m_nBlockSize = 0;
    std::uint32_t m_nBlockIndex = 0;
    PcmBytes m_nStartSkip = 0;
    std::int64_t m_nStreamPos = 0;   // song position of the next byte read; < 0 before the song
    bool m_bAtEnd = false;           // the song is decoded to its end; silence from here
    EqualizerRecord m_eqRecord {};
    float m_fHeadroom = 1.0f;
    DspFilter* m_pDspFilter = nullptr;
    float m_gain = 1.0f;
};
