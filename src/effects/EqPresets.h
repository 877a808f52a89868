#pragma once
// Named equalizer presets and their file, "eqpresets.eqm" in the data folder.
//
// The file: a 32-bit count, then each preset as a counted-string name followed by the
// ten slider positions as 32-bit signed integers (60 Hz first), all little-endian.
// Presets are raw slider positions, not band values; a position beyond the sliders'
// range reads as the range's end.  Names may repeat; the list keeps
// the order of the file.
//
// The equalizer dialog reads the file each time it opens and rewrites it each time it
// closes.  A damaged file keeps the presets read before the damage and is set aside,
// so the save that follows does not overwrite what the DJ may still want back.

#include "effects/EqualizerBands.h"

#include <QByteArray>
#include <QString>

#include <vector>

class MessageService;

inline constexpr int kEqPresetNameMax = 30; // characters, as entered

struct CEqPreset {
    QString m_strName;
    EqSliderPositions m_positions {};

    bool operator==(const CEqPreset&) const = default;
};

// The file's name inside the data folder.
QString eqPresetsFileName();

// The file holds names as 8-bit (Latin-1) text: a name with any other character cannot
// be stored as it was typed, and is refused rather than changed.
bool eqPresetNameStorable(const QString& name);
// The message that refuses such a name.
QString eqPresetNameNotStorableMessage(const QString& name);

// The order in which the presets box lists the presets (indexes into presets): by name as
// a person reads them, whatever the letter case, with numbers by their value ("Club 2"
// before "club 10"); equal names in the order of the list.
std::vector<std::size_t> eqPresetDisplayOrder(const std::vector<CEqPreset>& presets);

// The presets in bytes of the file.  False when the bytes end inside the count or a
// preset, or announce more presets than they hold; presets holds those read before.
bool decodeEqPresets(QByteArrayView bytes, std::vector<CEqPreset>& presets);
QByteArray encodeEqPresets(const std::vector<CEqPreset>& presets);

// Reads the file: a missing or empty file gives no presets.  A damaged one gives the
// presets read before the damage, is renamed aside and reported.
std::vector<CEqPreset> loadEqPresets(const QString& path, MessageService& messages);
// Replaces the file atomically; reports a failure (the file keeps its old contents).
bool saveEqPresets(const QString& path, const std::vector<CEqPreset>& presets, MessageService& messages);
