/*
 * Loads and saves the recording and broadcast settings, each in a group of its own, directly
 * through the store. Loading takes a stored value or seeds a missing one with the field's current
 * content, then corrects unusable bitrates, ports and format names both in memory and in the
 * store. Saving writes the fields as they stand, under the same names, so a name changed on one
 * side must change on the other. Each load and save ends with a sync.
 */
#include "settings/OutputSettings.h"

#include "settings/RegistrySettings.h"

#include <QDir>
#include <QStandardPaths>

#include <array>
#include <cstdlib>

namespace {

// In ascending order, which nearestBitrate relies on when two rates are equally near.
constexpr std::array<std::uint32_t, 14> kBitrates { 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };

const QString kRecordingGroup = QStringLiteral("Recording");
const QString kBroadcastGroup = QStringLiteral("Broadcast");

// Read-or-seed of one value through the store (a folder may be longer than a
// registry string buffer).  True when a stored value was read.
bool readOrSeed(SettingsStore& store, const QString& group, const QString& name, QString& field)
{
    if (store.readString(group, name, field))
        return true;
    store.writeString(group, name, field);
    return false;
}

bool readOrSeed(SettingsStore& store, const QString& group, const QString& name, std::uint32_t& field)
{
    // A value that exists but cannot be read as a number is treated as missing and overwritten
    // with the field's value.
    if (store.valueExists(group, name) && store.readDword(group, name, field))
        return true;
    store.writeDword(group, name, field);
    return false;
}

// A stored number outside what is usable: the usable value, written back.
void mend(SettingsStore& store, const QString& group, const QString& name, std::uint32_t& field, std::uint32_t usable)
{
    // A usable value causes no write. A stored bitrate of 200 becomes 192 here, in the field and
    // in the store.
    if (field == usable)
        return;
    field = usable;
    store.writeDword(group, name, field);
}

template<class Format>
void readOrSeedFormat(SettingsStore& store, const QString& group, Format& field, std::initializer_list<Format> all)
{
    // The text starts as the current format's name, so that is what gets seeded when nothing is
    // stored.
    QString text = formatName(field);
    if (!readOrSeed(store, group, QStringLiteral("Format"), text))
        return;
    for (Format f : all) {
        // Case is ignored, so "flac" selects FLAC and its stored spelling is left alone.
        if (text.compare(formatName(f), Qt::CaseInsensitive) == 0) {
            field = f;
            return;
        }
    }
    // The stored name matched no format: the field keeps its value, and that format's name
    // replaces the unknown one.
    store.writeString(group, QStringLiteral("Format"), formatName(field));
}

} // namespace

std::span<const std::uint32_t> offeredBitrates()
{
    return kBitrates;
}

// The strict comparison keeps the earlier, lower rate on a tie: 144 lies 16 from both 128 and 160
// and gives 128. Below the table the result is 32, above it 320. The differences are taken in
// signed 64 bits because unsigned ones would wrap round.
std::uint32_t nearestBitrate(std::uint32_t kbps)
{
    std::uint32_t best = kBitrates.front();
    for (std::uint32_t rate : kBitrates) {
        if (std::llabs(std::int64_t(rate) - kbps) < std::llabs(std::int64_t(best) - kbps))
            best = rate;
    }
    return best;
}

// These names are what the store holds under "Format". If one is changed, values stored under the
// old name no longer match and are replaced on the next load.
QString formatName(RecordingFormat format)
{
    switch (format) {
    case RecordingFormat::Wav:
        return QStringLiteral("WAV");
    case RecordingFormat::Mp3:
        return QStringLiteral("MP3");
    case RecordingFormat::Flac:
        break;
    }
    return QStringLiteral("FLAC");
}

QString formatName(StreamFormat format)
{
    return format == StreamFormat::OggVorbis ? QStringLiteral("Ogg Vorbis") : QStringLiteral("MP3");
}

// Derived from the stored name, so FLAC gives "flac"; a new format's name must also serve as an
// extension.
QString fileExtension(RecordingFormat format)
{
    return formatName(format).toLower();
}

QString defaultRecordingFolder()
{
    QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (music.isEmpty())
        music = QDir::homePath() + QStringLiteral("/Music");
    return music + QStringLiteral("/Spinhall Recordings");
}

// The folder can still be empty after loading, when an empty text was stored, so the default is
// applied here as well.
QString recordingFolder(const RecordingSettings& settings)
{
    return settings.Folder.isEmpty() ? defaultRecordingFolder() : settings.Folder;
}

void loadRecordingSettings(SettingsStore& store, RecordingSettings& s)
{
    const QString& g = kRecordingGroup;
    readOrSeedFormat(store, g, s.Format, { RecordingFormat::Flac, RecordingFormat::Wav, RecordingFormat::Mp3 });
    // Only a number that came from the store is checked; a seeded one is the field's own value.
    if (readOrSeed(store, g, QStringLiteral("Bitrate"), s.Bitrate))
        mend(store, g, QStringLiteral("Bitrate"), s.Bitrate, nearestBitrate(s.Bitrate));
    // Filled in before the read, so that a missing value is seeded with the actual path and not
    // with an empty text.
    if (s.Folder.isEmpty())
        s.Folder = defaultRecordingFolder();
    readOrSeed(store, g, QStringLiteral("Folder"), s.Folder);
    store.sync();
}

void loadBroadcastSettings(SettingsStore& store, BroadcastSettings& s)
{
    const QString& g = kBroadcastGroup;
    readOrSeed(store, g, QStringLiteral("Server"), s.Server);
    // A port has to lie within 1..65535; anything else is replaced by the default of a freshly
    // made BroadcastSettings, not by what s held before.
    if (readOrSeed(store, g, QStringLiteral("Port"), s.Port) && (s.Port == 0 || s.Port > 65535))
        mend(store, g, QStringLiteral("Port"), s.Port, BroadcastSettings {}.Port);
    readOrSeed(store, g, QStringLiteral("Mount"), s.Mount);
    readOrSeed(store, g, QStringLiteral("User"), s.User);
    readOrSeed(store, g, QStringLiteral("Password"), s.Password);
    readOrSeedFormat(store, g, s.Format, { StreamFormat::Mp3, StreamFormat::OggVorbis });
    if (readOrSeed(store, g, QStringLiteral("Bitrate"), s.Bitrate))
        mend(store, g, QStringLiteral("Bitrate"), s.Bitrate, nearestBitrate(s.Bitrate));
    readOrSeed(store, g, QStringLiteral("Name"), s.Name);
    // Kept in the store as a number, so it passes through a local variable; any value but 0 means
    // enabled.
    std::uint32_t enabled = s.Enabled ? 1 : 0;
    readOrSeed(store, g, QStringLiteral("Enabled"), enabled);
    s.Enabled = enabled != 0;
    store.sync();
}

// The bitrate is written unchecked; the next load brings it to an offered rate.
void saveRecordingSettings(SettingsStore& store, const RecordingSettings& s)
{
    const QString& g = kRecordingGroup;
    store.writeString(g, QStringLiteral("Format"), formatName(s.Format));
    store.writeDword(g, QStringLiteral("Bitrate"), s.Bitrate);
    store.writeString(g, QStringLiteral("Folder"), s.Folder);
    store.sync();
}

void saveBroadcastSettings(SettingsStore& store, const BroadcastSettings& s)
{
    const QString& g = kBroadcastGroup;
    store.writeString(g, QStringLiteral("Server"), s.Server);
    store.writeDword(g, QStringLiteral("Port"), s.Port);
    store.writeString(g, QStringLiteral("Mount"), s.Mount);
    store.writeString(g, QStringLiteral("User"), s.User);
    store.writeString(g, QStringLiteral("Password"), s.Password);
    store.writeString(g, QStringLiteral("Format"), formatName(s.Format));
    store.writeDword(g, QStringLiteral("Bitrate"), s.Bitrate);
    store.writeString(g, QStringLiteral("Name"), s.Name);
    store.writeDword(g, QStringLiteral("Enabled"), s.Enabled ? 1 : 0);
    store.sync();
}
