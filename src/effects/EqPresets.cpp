/*
 * Converts equalizer presets between a byte layout and a list in memory, and reads and writes that
 * layout on disk. Loading decodes the whole file through a reader that reports when the bytes run
 * out; on damage it keeps what was decoded and has the file set aside with a message. Saving
 * encodes the complete list and replaces the file in one step. Names travel as Latin-1 both ways,
 * so a name has to pass eqPresetNameStorable before it enters the list. The display order is a
 * separate list of indexes, so sorting leaves the saved order alone.
 */
#include "effects/EqPresets.h"

#include "platform/AtomicFile.h"
#include "platform/BinaryIO.h"
#include "platform/Messages.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

// The smallest preset: a one-byte length and ten positions.
constexpr qsizetype kSmallestPreset = 1 + kEqSliderCount * 4;

} // namespace

QString eqPresetsFileName()
{
    return QStringLiteral("eqpresets.eqm");
}

bool eqPresetNameStorable(const QString& name)
{
    // Tests UTF-16 units: "é" (0xe9) passes, "€" (0x20ac) does not. A character beyond the 16-bit
    // range is two surrogates, both above 0xff, so it is refused too. An empty name passes.
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() <= 0xff; });
}

QString eqPresetNameNotStorableMessage(const QString& name)
{
    return QStringLiteral("The preset name \"%1\" has characters that the presets file cannot hold.\n\n"
                          "Use letters, digits and signs of Western European languages only.")
        .arg(name);
}

std::vector<std::size_t> eqPresetDisplayOrder(const std::vector<CEqPreset>& presets)
{
    // The user's language; with none (the C locale, which would compare code points) the
    // common order of Latin letters.
    QLocale language;
    if (language.language() == QLocale::C)
        language = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(language);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::vector<std::size_t> order(presets.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indexes, not presets. Names that compare equal keep their list order only because the
    // sort is stable: "Club" at 0 and "club" at 2 come out as 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return collator.compare(presets[a].m_strName, presets[b].m_strName) < 0;
    });
    return order;
}

bool decodeEqPresets(QByteArrayView bytes, std::vector<CEqPreset>& presets)
{
    presets.clear();
    BinaryReader in(bytes);
    std::uint32_t count = 0;
    if (!in.readU32(count))
        return false;
    // Reserve only what the bytes can hold: a damaged count must not claim the memory.
    presets.reserve(std::min<std::size_t>(count, std::size_t(in.remaining() / kSmallestPreset)));
    // A preset takes at least 41 bytes, so a count of 1000000 in front of 82 bytes reserves room
    // for two. The loop then ends at the first read that fails. A preset is appended only once its
    // name and all ten positions are read, so a half-read one never reaches the caller.
    for (std::uint32_t i = 0; i < count; ++i) {
        CEqPreset preset;
        QByteArrayView name;
        if (!in.readCountedStringView(name))
            return false;
        for (std::int32_t& position : preset.m_positions) {
            if (!in.readI32(position))
                return false;
            // Only a slider position means anything: the sliders stop at their ends.
            position = std::clamp(position, kEqSliderMin, kEqSliderMax);
        }
        preset.m_strName = QString::fromLatin1(name);
        presets.push_back(std::move(preset));
    }
    return true;
}

QByteArray encodeEqPresets(const std::vector<CEqPreset>& presets)
{
    QByteArray bytes;
    BinaryWriter out(bytes);
    out.writeU32(std::uint32_t(presets.size()));
    for (const CEqPreset& preset : presets) {
        // 8-bit text; the presets box refuses names beyond Latin-1 (eqPresetNameStorable).
        out.writeCountedString(preset.m_strName.toLatin1());
        for (std::int32_t position : preset.m_positions)
            out.writeI32(position);
    }
    return bytes;
}

std::vector<CEqPreset> loadEqPresets(const QString& path, MessageService& messages)
{
    std::vector<CEqPreset> presets;
    QByteArray bytes;
    // An empty file has to be caught here: decoding would fail on the missing count and report it
    // as damage.
    if (!readWholeFile(path, bytes) || bytes.isEmpty())
        return presets;
    if (decodeEqPresets(bytes, presets))
        return presets;

    // With a count of 5 and bytes that end inside the third preset, this says that the first 2
    // were read.
    const QString kept = presets.empty()
                             ? QStringLiteral("No preset could be read.")
                             : QStringLiteral("The first %1 preset(s) were read.").arg(presets.size());
    setAsideAndSay(path, messages, [&](const QString& aside) {
        // The arguments go in through one arg call, so a "%2" inside the path is not taken for a
        // placeholder.
        return aside.isEmpty() ? QStringLiteral("The equalizer presets file \"%1\" is damaged. %2").arg(path, kept)
                               : QStringLiteral("The equalizer presets file \"%1\" is damaged. %2 The file was kept "
                                                "as \"%3\".")
                                     .arg(path, kept, aside);
    });
    return presets;
}

bool saveEqPresets(const QString& path, const std::vector<CEqPreset>& presets, MessageService& messages)
{
    QString error;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (writeFileAtomically(path, encodeEqPresets(presets), &error))
        return true;
    messages.show({ QStringLiteral("The equalizer presets could not be saved (%1). The presets changed since the "
                                   "equalizer opened are lost.")
                        .arg(error.isEmpty() ? path : error),
                    appTitle(), MsgIcon::Error });
    return false;
}
