#pragma once
// The settings of the live recording ("Recording") and of the stream to an Icecast
// server ("Broadcast"), read at start-up by the read-or-seed rule like every other
// setting and written by the configuration dialog.
//
//   [Recording]  Format=FLAC|WAV|MP3  Bitrate=<kbps, MP3>  Folder=<path>
//   [Broadcast]  Server Port Mount User Password Format=MP3|Ogg Vorbis Bitrate Name Enabled=0|1
//
// A value the program cannot use (an unknown format, a bit rate no encoder offers, port
// 0) is replaced by the nearest usable one, or the default, and written back.

#include <QString>

#include <cstdint>
#include <span>

class SettingsStore;

enum class RecordingFormat { Flac, Wav, Mp3 };
enum class StreamFormat { Mp3, OggVorbis };

// The bit rates offered, in kbps: those of MPEG-1 layer III.
std::span<const std::uint32_t> offeredBitrates();
// The offered rate nearest to kbps (the lower of two as near).
std::uint32_t nearestBitrate(std::uint32_t kbps);

QString formatName(RecordingFormat format);
QString formatName(StreamFormat format);
// The file name extension of a recording, without the dot.
QString fileExtension(RecordingFormat format);

struct RecordingSettings {
    RecordingFormat Format = RecordingFormat::Flac;
    std::uint32_t Bitrate = 320;
    // Empty: defaultRecordingFolder().
    QString Folder;
};

struct BroadcastSettings {
    QString Server = QStringLiteral("localhost");
    std::uint32_t Port = 8000;
    QString Mount = QStringLiteral("/spinhall");
    QString User = QStringLiteral("source");
    // Never logged and never shown in a message.
    QString Password;
    StreamFormat Format = StreamFormat::Mp3;
    std::uint32_t Bitrate = 128;
    QString Name = QStringLiteral("Spinhall");
    // Connect at start and carry the main output from then on.
    bool Enabled = false;

    bool operator==(const BroadcastSettings&) const = default;
};

// "Spinhall Recordings" in the user's music folder (XDG_MUSIC_DIR, else ~/Music).
QString defaultRecordingFolder();
// The folder a recording goes to: the setting, or the default when it is empty.
QString recordingFolder(const RecordingSettings& settings);

// Read-or-seed of each group's values.
void loadRecordingSettings(SettingsStore& store, RecordingSettings& settings);
void loadBroadcastSettings(SettingsStore& store, BroadcastSettings& settings);
// The dialog's writes.
void saveRecordingSettings(SettingsStore& store, const RecordingSettings& settings);
void saveBroadcastSettings(SettingsStore& store, const BroadcastSettings& settings);
