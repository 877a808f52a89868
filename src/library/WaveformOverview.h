#pragma once
// The waveform overview of a song: its length cut into equal columns, each with the
// largest absolute sample in it (its peak) and its RMS level, both 0..255 for 0..full
// scale on a linear amplitude scale.  The position sliders draw it behind their thumbs.
//
// Stored with the song's analysis as a small blob of its own layout (all integers
// little-endian):
//
//   bytes 0..3   "SWO" and the layout's version, 1
//   bytes 4..5   the number of columns N, 0..kMaxOverviewColumns
//   N bytes      the peaks, from the song's start
//   N bytes      the RMS levels; none above its column's peak
//
// The blob is exactly 6 + 2N bytes.  Anything else (another version, a count that does
// not match the size, an RMS above its peak) is a damaged blob: no overview, never a
// guess at one.
//
// Pure data and functions; any thread.

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <vector>

// Columns the analysis makes: more than any position slider is wide, few enough that a
// song's overview costs 2 kB.
inline constexpr int kOverviewColumns = 1000;
// Columns a stored overview may hold.
inline constexpr int kMaxOverviewColumns = 4096;

struct WaveformOverview {
    std::vector<std::uint8_t> peak;
    std::vector<std::uint8_t> rms; // as many as peaks

    int columns() const { return int(peak.size()); }
    bool empty() const { return peak.empty(); }
    bool operator==(const WaveformOverview&) const = default;
};

QByteArray encodeOverview(const WaveformOverview& overview);
// None when the bytes are not an overview as encodeOverview writes it.
std::optional<WaveformOverview> decodeOverview(QByteArrayView bytes);
