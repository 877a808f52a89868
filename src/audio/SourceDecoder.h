#pragma once
// CSourceDecoder: a player channel's decoder for every song that is not an MP3 (WAV,
// AIFF, FLAC, Ogg Vorbis, Opus, MP4 audio), over an AudioSource.
//
// Float frames are scaled by the gain (SetGain), equalized (BandEqualizer.h), rounded to
// 16 bits with saturation (a 16-bit file comes back bit for bit; a boosting record's
// headroom is taken off first) and passed through the DSP effect a block at a time.
// Seek is sample-exact with no lead-in: the start skip is always 0 and the first
// byte read is the song's sample at ms (rounded down to a whole frame).  A block is
// about 23 ms: 256 frames up to 12 kHz, doubling with the rate up to 4096 above 96 kHz.
//
// Threads: as every SongDecoder, under its channel's lock.  Reads allocate nothing
// here (the libraries below may).

#include "audio/AudioSource.h"
#include "audio/BandEqualizer.h"
#include "audio/SongDecoder.h"

#include <memory>
#include <vector>

class CSourceDecoder final : public SongDecoder {
public:
    // source may be null: the decoder is then not open.
    CSourceDecoder(std::unique_ptr<AudioSource> source, MessageService& messages);

    bool IsOpen() const override { return m_source != nullptr; }
    PcmBytes SeekToByte(SongBytes position) override;
    PcmBytes ReadBytes(void* destination, PcmBytes bytes) override;

    std::optional<PcmFormat> GetFormat() const override;
    std::uint32_t GetDurationMs() const override { return m_nDuration; }
    SongBytes SongEnd() const override;
    PcmBytes GetBlockSize() const override { return m_nBlockSize; }

    void SetEqualizer(const EqualizerRecord& record) override;
    void GetEqualizer(EqualizerRecord& record) const override { record = m_eqRecord; }
    float Headroom() const override { return m_fHeadroom; }
    void SetDspFilter(DspFilter* filter) override;
    void SetGain(float factor) override { m_gain = factor; }

    // Frames in one block at a rate.
    static std::uint32_t BlockFrames(std::uint32_t rate);

private:
    std::unique_ptr<AudioSource> m_source;
    PcmFormat m_format;
    std::uint32_t m_nDuration = 0; // ms
    SongBytes m_nSongBytes = 0;    // the whole song, as its header or container gives it
    SongBytes m_nStreamPos = 0;    // song position of the next byte read
    PcmBytes m_nBlockSize = 0;
    std::uint32_t m_nBlockFrames = 0;
    bool m_bAtEnd = false;
    std::vector<float> m_block; // one block of float frames
    BandEqualizer m_equalizer;
    EqualizerRecord m_eqRecord {};
    float m_fHeadroom = 1.0f;
    DspFilter* m_pDspFilter = nullptr;
    float m_gain = 1.0f;
};
