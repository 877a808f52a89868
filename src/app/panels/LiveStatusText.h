#pragma once
// The texts of the record panel's display, from the live output's status.  Pure
// functions, tested as tables.

#include <QString>

#include <cstdint>

struct RecordingStatus;
struct StreamStatus;

namespace livestatus {

// A running time: "mm:ss" under an hour, "h:mm:ss" from there on.
QString elapsedText(std::int64_t ms);
// A file's size in the user's locale, decimal units: "512 bytes", "45.6 MB".
QString sizeText(std::uint64_t bytes);

// "REC 12:34 · 45.6 MB" while recording, "Recorded 12:34 · 45.6 MB" after a recording,
// "Not recording" before the first; lost audio is added as "· 1.5 s dropped".
QString recordingText(const RecordingStatus& status);
// "Stream off", "Stream connecting...", "On the air 1:02:03", "Stream reconnecting in 8 s",
// with lost audio added as above.
QString streamText(const StreamStatus& status);

} // namespace livestatus
