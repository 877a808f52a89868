#include "library/AnalysisSource.h"

#include "audio/AudioSource.h"
#include "audio/SongAnalyzer.h"

#include <cstdint>

namespace {

// Any format the players play, as audio/AudioSource reads it.
class SourceFrameReader final : public SongFrameReader {
public:
    explicit SourceFrameReader(std::unique_ptr<AudioSource> source)
        : m_source(std::move(source))
    {
    }
    int rate() const override { return int(m_source->info().rate); }
    int channels() const override { return m_source->info().channels; }
    std::size_t read(float* dest, std::size_t frames) override
    {
        const std::int64_t got = m_source->read(dest, std::int64_t(frames));
        return got > 0 ? std::size_t(got) : 0;
    }

private:
    std::unique_ptr<AudioSource> m_source;
};

} // namespace

std::unique_ptr<SongFrameReader> openSongFrames(const QString& path, SongOpenFailure* failure)
{
    if (std::unique_ptr<AudioSource> source = openAudioSource(path))
        return std::make_unique<SourceFrameReader>(std::move(source));
    if (failure) {
        const SongFileFault fault = songFileFault(path);
        failure->reason = songFileFaultReason(path); // "not found", "not a FLAC file"...
        // What the file holds, not where it is or who may read it: the same bytes fail
        // again, so the failure is kept with the file's size and time.
        failure->fileAtFault = fault == SongFileFault::Empty || fault == SongFileFault::NotMp3 || fault == SongFileFault::None;
    }
    return nullptr;
}
