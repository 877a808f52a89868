// The waveform overview as the analysis store keeps it: a blob in a song's row of
// spinhallanalysis.db, read by the store when a position slider asks for it.
//
// Properties: a blob decodes to a whole overview (as many RMS levels as peaks, none
// above its peak, no more columns than a stored overview may hold) that encodes back to
// exactly the same bytes, or to none; through the store, the same blob in a song's row
// gives that overview or none, and the rest of the song's result as it was put.

#include "FuzzTarget.h"

#include "library/AnalysisLevels.h"
#include "library/AnalysisStore.h"
#include "library/WaveformOverview.h"

#include <QDir>

#include <sqlite3.h>

#include <memory>

namespace {

const QString kSong = QStringLiteral("/fuzz/song.mp3");
const SongFileKey kKey { 1000, 2000 };

AnalysisResult songResult()
{
    AnalysisResult r;
    r.bpm = 125.0;
    r.start = 0.5;
    r.end = r.duration = 30.0;
    return r;
}

// One store for the whole run, holding the song, and a second connection that writes
// the blob into its row as another program (or a failing disk) might.
struct StoreRig {
    QString db;
    std::unique_ptr<AnalysisStore> store;
    sqlite3* raw = nullptr;

    StoreRig()
    {
        QDir folder(fuzzScratchDir() + QStringLiteral("/overview"));
        folder.removeRecursively();
        FUZZ_CHECK(folder.mkpath(QStringLiteral(".")));
        db = folder.filePath(analysisDatabaseFileName());
        store = std::make_unique<AnalysisStore>(db);
        FUZZ_CHECK(store->open());
        FUZZ_CHECK(store->put(kSong, kKey, { songResult(), {} }));
        FUZZ_CHECK(sqlite3_open_v2(db.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
    }
    void writeBlob(FuzzInput bytes)
    {
        sqlite3_stmt* s = nullptr;
        FUZZ_CHECK(sqlite3_prepare_v2(raw, "UPDATE song_analysis SET overview = ?1", -1, &s, nullptr) == SQLITE_OK);
        sqlite3_bind_blob(s, 1, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        FUZZ_CHECK(sqlite3_step(s) == SQLITE_DONE);
        sqlite3_finalize(s);
    }
};

void run(FuzzInput input)
{
    const QByteArrayView bytes = fuzzBytes(input);
    const std::optional<WaveformOverview> decoded = decodeOverview(bytes);
    if (decoded) {
        FUZZ_CHECK(decoded->rms.size() == decoded->peak.size());
        FUZZ_CHECK(decoded->columns() <= kMaxOverviewColumns);
        for (int i = 0; i < decoded->columns(); ++i)
            FUZZ_CHECK(decoded->rms[size_t(i)] <= decoded->peak[size_t(i)]);
        FUZZ_CHECK(encodeOverview(*decoded) == bytes.toByteArray());
    }

    static StoreRig rig;
    rig.writeBlob(input);
    const std::optional<StoredAnalysis> found = rig.store->find(kSong, kKey);
    FUZZ_CHECK(found && found->result && found->overviewKept);
    FUZZ_CHECK(found->result->overview == decoded.value_or(WaveformOverview {}));
    AnalysisResult rest = *found->result;
    rest.overview = {};
    FUZZ_CHECK(rest == songResult());
}

QList<QByteArray> seeds()
{
    // A song's overview as the analysis makes it: a ramp of level blocks.
    std::vector<float> power, peak;
    for (int i = 0; i < 3000; ++i) {
        peak.push_back(float(i) / 3000.0f);
        power.push_back(peak.back() * peak.back() / 2.0f);
    }
    WaveformOverview few;
    few.peak = { 0, 255, 17 };
    few.rms = { 0, 180, 17 };
    return { encodeOverview(makeWaveformOverview(power, peak)), encodeOverview(makeWaveformOverview(power, peak, 7)),
             encodeOverview(few), encodeOverview({}), QByteArray("SWO\x01\xff\xff", 6) };
}

} // namespace

SPINHALL_FUZZ_TARGET(overview, run, seeds);
