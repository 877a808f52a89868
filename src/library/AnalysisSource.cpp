#include "library/AnalysisSource.h"

#include "audio/Mpg123Stream.h"
#include "audio/SongAnalyzer.h"

#include <cstdint>
#include <vector>

namespace {

class Mp3FrameReader final : public SongFrameReader {
public:
    bool open(const QString& path)
    {
        // No length scan: the analysis reads the song to its end anyway.
        return m_stream.valid() && m_stream.open(path, false);
    }
    int rate() const override { return int(m_stream.info().rate); }
    int channels() const override { return m_stream.info().channels; }

    std::size_t read(float* dest, std::size_t frames) override
    {
        const std::size_t samples = frames * std::size_t(channels());
        if (m_pcm.size() < samples)
            m_pcm.resize(samples);
        const std::size_t bytes = m_stream.read(reinterpret_cast<unsigned char*>(m_pcm.data()), samples * 2);
        const std::size_t got = bytes / 2;
        for (std::size_t i = 0; i < got; ++i)
            dest[i] = float(m_pcm[i]) * (1.0f / 32768.0f);
        return got / std::size_t(channels());
    }

private:
    Mpg123Stream m_stream;
    std::vector<std::int16_t> m_pcm;
};

} // namespace

std::unique_ptr<SongFrameReader> openSongFrames(const QString& path, SongOpenFailure* failure)
{
    auto reader = std::make_unique<Mp3FrameReader>();
    if (reader->open(path))
        return reader;
    if (failure) {
        const SongFileFault fault = songFileFault(path);
        failure->reason = songFileFaultText(fault);
        failure->fileAtFault = fault == SongFileFault::Empty || fault == SongFileFault::NotMp3 || fault == SongFileFault::None;
    }
    return nullptr;
}
