// The equalizer presets file (eqpresets.eqm), through the load the equalizer dialog
// makes on a real file.
//
// Properties: every position read is a slider position (-50..50); the presets read are
// written back to bytes that read as the same presets; a file that reads whole is left
// as it was, and a damaged one is set aside with its bytes and reported, never left to
// be overwritten.

#include "FuzzTarget.h"

#include "effects/EqPresets.h"
#include "platform/AtomicFile.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFile>

namespace {

void run(FuzzInput input)
{
    const QByteArrayView bytes = fuzzBytes(input);
    std::vector<CEqPreset> decoded;
    const bool whole = decodeEqPresets(bytes, decoded);
    for (const CEqPreset& preset : decoded)
        for (std::int32_t position : preset.m_positions)
            FUZZ_CHECK(position >= kEqSliderMin && position <= kEqSliderMax);
    std::vector<CEqPreset> again;
    FUZZ_CHECK(decodeEqPresets(encodeEqPresets(decoded), again));
    FUZZ_CHECK(again == decoded);

    QDir folder(fuzzScratchDir() + QStringLiteral("/eqpresets"));
    folder.removeRecursively();
    FUZZ_CHECK(folder.mkpath(QStringLiteral(".")));
    const QString path = folder.filePath(eqPresetsFileName());
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly) && f.write(bytes.data(), bytes.size()) == bytes.size());
    }
    ScriptedMessages messages;
    FUZZ_CHECK(loadEqPresets(path, messages) == decoded);
    const bool setAside = !whole && !bytes.isEmpty();
    FUZZ_CHECK(messages.shown.size() == (setAside ? 1 : 0));
    FUZZ_CHECK(QFile::exists(path) == !setAside);
    const QStringList files = folder.entryList(QDir::Files);
    FUZZ_CHECK(files.size() == 1);
    QByteArray kept;
    FUZZ_CHECK(readWholeFile(folder.filePath(files[0]), kept) && kept == bytes);
}

CEqPreset preset(const char* name, EqSliderPositions positions)
{
    return CEqPreset { QString::fromLatin1(name), positions };
}

QList<QByteArray> seeds()
{
    return {
        encodeEqPresets({}),
        encodeEqPresets({ preset("Flat", {}), preset("Club", { 50, 40, 20, 0, 0, 0, -10, -20, -40, -50 }),
                          preset("Caf\xe9 late", { -5, 5, -5, 5, -5, 5, -5, 5, -5, 5 }),
                          preset("Flat", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }) }),
    };
}

} // namespace

SPINHALL_FUZZ_TARGET(eqpresets, run, seeds);
