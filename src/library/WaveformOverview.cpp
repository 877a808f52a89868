/*
 * Converts a waveform overview to its stored bytes and back. The encoder repairs what it is given,
 * by cutting, padding and clamping, so that its output passes the decoder, which rejects a blob at
 * the first broken rule.
 */
#include "library/WaveformOverview.h"

#include <algorithm>

namespace {

constexpr char kMagic[3] = { 'S', 'W', 'O' };
constexpr std::uint8_t kLayoutVersion = 1;
constexpr qsizetype kHeaderBytes = 6;

} // namespace

QByteArray encodeOverview(const WaveformOverview& overview)
{
    const int n = std::min(overview.columns(), kMaxOverviewColumns);
    QByteArray out;
    out.reserve(kHeaderBytes + 2 * n);
    out.append(kMagic, 3);
    out.append(char(kLayoutVersion));
    out.append(char(n & 0xff));
    out.append(char((n >> 8) & 0xff));
    out.append(reinterpret_cast<const char*>(overview.peak.data()), n);
    // A caller's RMS longer or shorter than its peaks: the stored form stays whole.
    for (int i = 0; i < n; ++i)
        out.append(char(i < int(overview.rms.size()) ? std::min(overview.rms[size_t(i)], overview.peak[size_t(i)]) : 0));
    return out;
}

std::optional<WaveformOverview> decodeOverview(QByteArrayView bytes)
{
    // The size test comes first, as the header bytes are read right after it.
    if (bytes.size() < kHeaderBytes || !std::equal(kMagic, kMagic + 3, bytes.data())
        || std::uint8_t(bytes[3]) != kLayoutVersion)
        return std::nullopt;
    const int n = int(std::uint8_t(bytes[4])) | (int(std::uint8_t(bytes[5])) << 8);
    // With the count known, the size must match exactly: bytes E8 03 give n = 232 + 3 * 256 =
    // 1000, which needs 2006 bytes. The copies below rely on this.
    if (n > kMaxOverviewColumns || bytes.size() != kHeaderBytes + 2 * qsizetype(n))
        return std::nullopt;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + kHeaderBytes;
    WaveformOverview out;
    out.peak.assign(data, data + n);
    out.rms.assign(data + n, data + 2 * n);
    for (int i = 0; i < n; ++i)
        if (out.rms[size_t(i)] > out.peak[size_t(i)])
            return std::nullopt;
    return out;
}
