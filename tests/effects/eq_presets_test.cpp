// The equalizer's band mapping and its presets file, on bytes and on real files.

#include "effects/EqPresets.h"
#include "effects/EqualizerBands.h"
#include "platform/Messages.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Covers the equalizer from slider positions to the presets file. The first tests map ten sliders
// onto a 64-entry record, 32 bands for each channel, and back. The next ones encode presets to
// bytes and decode them, including names, range limits and damaged input. The last ones go through
// loadEqPresets and saveEqPresets on real files in a TestHome, with ScriptedMessages recording
// what the user would be told. This helper returns empty bytes for a file it can't open, so a
// missing file and an empty one look alike to its callers.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT here leaves only this helper; the calling test is marked failed but carries on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Uses the same value for all ten sliders, so a test that must notice swapped sliders needs
// something else, such as the ramp in the round-trip test.
EqSliderPositions allAt(int position)
{
    EqSliderPositions p;
    p.fill(position);
    return p;
}

} // namespace

TEST(EqualizerBands, EachSliderDrivesItsBandsOnBothChannels)
{
    struct Case {
        int slider;
        const char* label;
        int firstBand;
        int endBand;
    };
    // The end band is exclusive. The first eight sliders drive one band each, "14k" drives bands 8
    // and 9, and "16k" drives the remaining 22, bands 10 to 31.
    const Case cases[] = {
        { 0, "60", 0, 1 },   { 1, "170", 1, 2 }, { 2, "310", 2, 3 }, { 3, "600", 3, 4 },  { 4, "1k", 4, 5 },
        { 5, "3k", 5, 6 },   { 6, "6k", 6, 7 },  { 7, "12k", 7, 8 }, { 8, "14k", 8, 10 }, { 9, "16k", 10, 32 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(eqSliderLabel(c.slider), c.label);
        // The slider at the top (-50) boosts exactly its bands by +50, left and right.
        EqSliderPositions positions {};
        // Positions grow downwards while gains grow upwards, so the sign flips: -50 at the top
        // becomes +50 in the record.
        positions[std::size_t(c.slider)] = -50;
        const EqualizerRecord record = eqRecordFromSliders(positions);
        for (int band = 0; band < 32; ++band) {
            const int expected = band >= c.firstBand && band < c.endBand ? 50 : 0;
            EXPECT_EQ(record[std::size_t(band)], expected) << "left band " << band;
            EXPECT_EQ(record[std::size_t(32 + band)], expected) << "right band " << band;
        }
        // And the record shows as that slider position again.
        EXPECT_EQ(eqSlidersFromRecord(record), positions);
    }
}

TEST(EqualizerBands, PositionsBeyondTheRangeCountAsItsEnds)
{
    EqSliderPositions positions = allAt(0);
    // -400 counts as -50 and so gives a gain of +50; two billion counts as 50 and gives -50.
    // Entries 31 and 63 are the last left and right bands, both driven by slider 9.
    positions[0] = -400;
    positions[9] = 2'000'000'000;
    const EqualizerRecord record = eqRecordFromSliders(positions);
    EXPECT_EQ(record[0], 50);
    EXPECT_EQ(record[31], -50);
    EXPECT_EQ(record[63], -50);
    EXPECT_EQ(eqRecordFromSliders({}), EqualizerRecord {});
}

TEST(EqPresetBytes, OnePresetWithFourLettersIsFortyNineBytes)
{
    const std::vector<CEqPreset> presets { { QStringLiteral("Club"), allAt(-10) } };
    // The literal is split because a hex escape takes every hex digit after it: in "\x04Club" the
    // C would become part of the escape.
    QByteArray expected = QByteArray::fromHex("01000000") + "\x04" "Club";
    // Each position is a 32-bit two's complement number, low byte first, so -10 is F6 FF FF FF.
    for (int i = 0; i < 10; ++i)
        expected += QByteArray::fromHex("F6FFFFFF");
    const QByteArray bytes = encodeEqPresets(presets);
    // 4 bytes of count, 1 of name length, 4 letters and 10 positions of 4 bytes: 4 + 1 + 4 + 40 =
    // 49.
    EXPECT_EQ(bytes.size(), 49);
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    std::vector<CEqPreset> back;
    EXPECT_TRUE(decodeEqPresets(bytes, back));
    EXPECT_EQ(back, presets);
}

TEST(EqPresetBytes, RoundTripKeepsOrderRepeatedNamesLongNamesAndLatin1)
{
    // Runs from -50 to 40 in steps of 10, so every slider differs and a swapped or shifted
    // position would show.
    EqSliderPositions ramp {};
    for (int i = 0; i < 10; ++i)
        ramp[std::size_t(i)] = i * 10 - 50;
    // The two "Rock" entries differ in positions, so merging or reordering them would fail. The
    // 300-letter name needs the long form: 300 is 0x012C, stored low byte first as 2c 01 after the
    // ff marker.
    const std::vector<CEqPreset> presets {
        { QStringLiteral("Rock"), ramp },
        { QStringLiteral("Rock"), allAt(50) },
        { QString(300, QLatin1Char('x')), allAt(-1) }, // the three-byte length form
        { QStringLiteral("Caf\u00e9"), allAt(7) },
        { QString(), allAt(0) },
    };
    std::vector<CEqPreset> back;
    ASSERT_TRUE(decodeEqPresets(encodeEqPresets(presets), back));
    EXPECT_EQ(back, presets);
    // A name's length over 254 is stored as 0xFF and 16 bits.
    EXPECT_EQ(encodeEqPresets({ presets[2] }).mid(4, 3).toHex(), "ff2c01");
}

TEST(EqPresetNames, ListedAsAPersonReadsThem)
{
    const QStringList names { "Zebra", "apple", "Club", "club 10", "Club 2", "\u00e9cho", "Echo", "apple" };
    std::vector<CEqPreset> presets;
    for (const QString& name : names)
        presets.push_back({ name, allAt(0) });
    QStringList listed;
    std::vector<std::size_t> places;
    // The order comes back as indexes into the stored list, so sorting for display leaves the
    // presets where they are.
    for (std::size_t i : eqPresetDisplayOrder(presets)) {
        listed << presets[i].m_strName;
        places.push_back(i);
    }
    // Letter case and accents aside, numbers by value; equal names keep their order.
    EXPECT_EQ(listed, QStringList({ "apple", "apple", "Club", "Club 2", "club 10", "Echo", "\u00e9cho", "Zebra" }));
    // The two "apple" entries read the same in the list above, so only their indexes, 1 before 7,
    // show that the sort is stable.
    EXPECT_EQ(places[0], 1u);
    EXPECT_EQ(places[1], 7u);
}

TEST(EqPresetNames, OnlyLatin1NamesCanBeStored)
{
    // U+00FF is the last Latin-1 character, and an empty name is allowed too.
    for (const QString& name : { QStringLiteral("Club"), QStringLiteral("Caf\u00e9 \u00ff"), QString() })
        EXPECT_TRUE(eqPresetNameStorable(name)) << name.toStdString();
    // The euro sign is outside Latin-1, although some similar 8-bit code pages include it.
    for (const QString& name : { QStringLiteral("\u03a9mega"), QStringLiteral("Bass \u20ac"),
                                 QStringLiteral("\u6771\u4eac"), QStringLiteral("\U0001F3B5") })
        EXPECT_FALSE(eqPresetNameStorable(name)) << name.toStdString();
}

TEST(EqPresetBytes, PositionsBeyondTheSlidersReadAsTheirEnds)
{
    const struct {
        std::int32_t stored;
        std::int32_t read;
    } table[] = {
        { -50, -50 }, { 50, 50 }, { 51, 50 }, { -51, -50 }, { INT32_MAX, 50 }, { INT32_MIN, -50 }, { 0, 0 },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.stored);
        std::vector<CEqPreset> back;
        // Encoding and decoding are checked as a pair, so this does not tell which of them limits
        // the value.
        ASSERT_TRUE(decodeEqPresets(encodeEqPresets({ { QStringLiteral("X"), allAt(row.stored) } }), back));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].m_positions, allAt(row.read));
    }
}

TEST(EqPresetBytes, DamageKeepsThePresetsBeforeIt)
{
    const std::vector<CEqPreset> two { { QStringLiteral("A"), allAt(1) }, { QStringLiteral("B"), allAt(2) } };
    const QByteArray whole = encodeEqPresets(two);
    QByteArray overCounted = whole;
    // The count is stored low byte first, so changing byte 0 turns 2 into 3 while the data still
    // holds two presets.
    overCounted[0] = char(3);
    QByteArray hugeCount = whole;
    // The count must not be trusted for reserving memory: decoding has to stop where the data ends
    // and keep the two presets already read.
    hugeCount.replace(0, 4, QByteArray::fromHex("FFFFFFFF"));

    struct Case {
        const char* what;
        QByteArray bytes;
        bool ok;
        std::size_t kept;
    };
    // A preset with a one-letter name takes 1 + 1 + 40 = 42 bytes, so the whole is 88. Dropping 3
    // bytes cuts the last position of the second preset; keeping 5 leaves the count and a name
    // length with no name.
    const Case cases[] = {
        { "whole", whole, true, 2 },
        { "count only", QByteArray::fromHex("00000000"), true, 0 },
        { "short count", QByteArray::fromHex("0100"), false, 0 },
        { "cut inside the second preset", whole.left(whole.size() - 3), false, 1 },
        { "cut inside the first name", whole.left(5), false, 0 },
        { "count larger than the presets", overCounted, false, 2 },
        { "count of four billion", hugeCount, false, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CEqPreset> presets;
        EXPECT_EQ(decodeEqPresets(c.bytes, presets), c.ok);
        ASSERT_EQ(presets.size(), c.kept);
        for (std::size_t i = 0; i < c.kept; ++i)
            EXPECT_EQ(presets[i], two[i]);
    }
}

TEST(EqPresetFile, MissingOrEmptyFileGivesNoPresetsAndSavingWritesTheCount)
{
    TestHome home;
    ScriptedMessages messages;
    const QString path = home.paths().dataFile(eqPresetsFileName());
    EXPECT_TRUE(loadEqPresets(path, messages).empty());
    // A file of no bytes counts as having no presets, not as damage, so no message may appear.
    writeBytes(path, QByteArray());
    EXPECT_TRUE(loadEqPresets(path, messages).empty());
    EXPECT_TRUE(messages.shown.isEmpty());

    // The first closing of the equalizer writes the four-byte file.
    EXPECT_TRUE(saveEqPresets(path, {}, messages));
    EXPECT_EQ(bytesOf(path).toHex(), "00000000");

    const std::vector<CEqPreset> presets { { QStringLiteral("Bass"), allAt(-20) } };
    EXPECT_TRUE(saveEqPresets(path, presets, messages));
    EXPECT_EQ(loadEqPresets(path, messages), presets);
    EXPECT_TRUE(messages.shown.isEmpty());
    // Nothing of the temporary file is left beside it.
    EXPECT_EQ(QDir(home.dir()).entryList({ QStringLiteral("eqpresets*") }, QDir::Files),
              QStringList { eqPresetsFileName() });
}

TEST(EqPresetFile, DamagedFileIsSetAsideAndReported)
{
    TestHome home;
    ScriptedMessages messages;
    const QString path = home.file(eqPresetsFileName());
    const std::vector<CEqPreset> two { { QStringLiteral("A"), allAt(1) }, { QStringLiteral("B"), allAt(2) } };
    // The first preset ends at byte 46, so 60 bytes keep it whole and leave the second with its
    // name and three of its ten positions.
    const QByteArray damaged = encodeEqPresets(two).left(60);
    writeBytes(path, damaged);

    const std::vector<CEqPreset> read = loadEqPresets(path, messages);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], two[0]);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("is damaged. The first 1 preset(s) were read.")));

    // The damaged bytes are kept under another name; the next save makes a new file.
    EXPECT_FALSE(QFile::exists(path));
    // The end of the name is matched by a wildcard, so the test relies only on the prefix.
    const QStringList aside = QDir(home.dir()).entryList({ QStringLiteral("eqpresets.eqm.damaged-*") });
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(bytesOf(home.file(aside[0])), damaged);
    // The message must name the file that was set aside, or the user could not find it.
    EXPECT_TRUE(messages.shown[0].text.contains(aside[0]));
}

TEST(EqPresetFile, AFileThatCannotBeReplacedIsReported)
{
    // A folder where the file should be: no write can replace it, even for root.
    TestHome home;
    ScriptedMessages messages;
    const QString path = home.file(eqPresetsFileName());
    // The inner folder keeps the outer one from being empty, so it can't be swapped out by a
    // rename or a plain folder removal.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    EXPECT_FALSE(saveEqPresets(path, { { QStringLiteral("Lost"), allAt(3) } }, messages));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("The equalizer presets could not be saved")));
    EXPECT_TRUE(QDir(path + QStringLiteral("/inside")).exists());
    // Only files are listed, so the blocking folder doesn't count; a temporary file left by the
    // failed save would.
    EXPECT_EQ(QDir(home.dir()).entryList(QDir::Files), QStringList());
}
