// The decoder layer: CMp3Decoder over libmpg123, opening a file as a channel does.
//
// Properties: a decoder that opens has a format a card can play and at least one block;
// reads never hand out more blocks than asked, and after the end only silence; a seek
// anywhere, even past the end, starts within one block and its lead-in.
//
// Not checked yet: that the decoder's length is the analyzer's and the audio it decodes.
// On damaged streams the frame walks of the two disagree by a frame or more, and a
// damaged Info header gives a length shorter than the audio decoded (inputs in
// pending/decoder/).

#include "FuzzTarget.h"

#include "audio/Mp3Decoder.h"
#include "platform/Messages.h"

#include <QFile>

#include <vector>

#ifndef SPINHALL_FIXTURES_DIR
#error "SPINHALL_FIXTURES_DIR must name the folder of the build's MP3 fixtures"
#endif

namespace {

// Blocks read per input at most: a header may claim hours.
constexpr std::uint32_t kMaxBlocks = 200;
constexpr PcmBytes kLongestLeadIn = 4608 + 960;

bool allZero(const std::vector<unsigned char>& bytes)
{
    for (unsigned char b : bytes) {
        if (b != 0)
            return false;
    }
    return true;
}

void run(FuzzInput input)
{
    const QString path = fuzzScratchDir() + QStringLiteral("/song.mp3");
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate)
                   && f.write(reinterpret_cast<const char*>(input.data()), qint64(input.size())) == qint64(input.size()));
    }
    ScriptedMessages messages;
    CMp3Decoder decoder(path, messages);
    if (!decoder.IsOpen())
        return;
    const auto format = decoder.GetFormat();
    FUZZ_CHECK(format && format->isValid());
    FUZZ_CHECK(decoder.GetBlockCount() >= 1);
    const PcmBytes block = decoder.GetBlockSize();
    FUZZ_CHECK(block > 0 && block % format->blockAlign() == 0);
    const std::uint32_t duration = decoder.GetDurationMs();

    std::vector<unsigned char> buffer(block);
    for (std::uint32_t i = 0; i < kMaxBlocks; ++i) {
        const std::uint32_t got = decoder.ReadBlocks(buffer.data(), 1);
        FUZZ_CHECK(got <= 1);
        if (got == 0) {
            FUZZ_CHECK(allZero(buffer));
            FUZZ_CHECK(decoder.ReadBlocks(buffer.data(), 1) == 0 && allZero(buffer));
            break;
        }
    }

    for (const std::uint32_t ms : { duration / 2, duration, duration + 5000 }) {
        const PcmBytes skip = decoder.Seek(ms);
        FUZZ_CHECK(skip < block + kLongestLeadIn);
        FUZZ_CHECK(decoder.ReadBlocks(buffer.data(), 1) <= 1);
    }
}

QByteArray fixture(const char* name, qsizetype maxBytes)
{
    QFile f(QStringLiteral(SPINHALL_FIXTURES_DIR "/%1.mp3").arg(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.read(maxBytes) : QByteArray();
}

QList<QByteArray> seeds()
{
    return {
        fixture("short_stereo_44k", 4096),
        fixture("tone300_mono_8k", 4096),
        fixture("tone440_mono_22k", 4096),
        fixture("ramp_stereo_44k_vbr", 6000),
        fixture("tone440_id3v2_44k", 4096),
    };
}

} // namespace

SPINHALL_FUZZ_TARGET(decoder, run, seeds);
