// The song database (spinhallmp3database.shd).
//
// Property: whatever loads, saves, and the saved bytes load again to the same bytes
// (a load and a save make the file canonical once, then change nothing); every number
// is in its range and the array's look-ups find each loaded record.

#include "FuzzTarget.h"

#include "library/CSongArray.h"
#include "library/SongDatabase.h"
#include "platform/FileNames.h"

namespace {

void fill(CSongArray& songs, std::vector<std::unique_ptr<CSongRecord>>& records)
{
    // Each pointer is moved out, so the vector's elements must not be used after this.
    for (auto& r : records)
        songs.Add(std::move(r));
}

void run(FuzzInput input)
{
    std::vector<std::unique_ptr<CSongRecord>> first;
    // Input the decoder refuses ends the run here; the properties concern only what loads.
    if (!decodeSongDatabase(fuzzBytes(input), first))
        return;
    CSongArray songs;
    fill(songs, first);
    for (const CSongRecord* s : songs) {
        FUZZ_CHECK(s->GetBpm() >= 0 && s->GetBpm() <= SongRange::MaxBpm);
        FUZZ_CHECK(s->GetYear() >= 0 && s->GetYear() <= SongRange::MaxYear);
        FUZZ_CHECK(s->GetStartPosition() >= 0);
        const CSongRecord* byId = songs.FindById(s->GetSongId());
        // Compares ids, not pointers, so the check also holds if the look-up gives another record
        // with the same id. The path check below works the same way.
        FUZZ_CHECK(byId && byId->GetSongId() == s->GetSongId());
        const CSongRecord* byPath = songs.FindByPath(s->GetFullPath());
        FUZZ_CHECK(byPath && byPath->GetFullPath() == s->GetFullPath());
    }
    const QByteArray saved = encodeSongDatabase(songs);
    std::vector<std::unique_ptr<CSongRecord>> second;
    FUZZ_CHECK(decodeSongDatabase(saved, second));
    // Counted against the array that was saved, not against the records first decoded.
    FUZZ_CHECK(qsizetype(second.size()) == songs.GetSize());
    CSongArray again;
    fill(again, second);
    // The comparison is with the first save, not the input, because a file may load without being
    // in the form the encoder writes.
    FUZZ_CHECK(encodeSongDatabase(again) == saved);
}

std::unique_ptr<CSongRecord> record(std::int32_t id, const QString& dir, const QString& name)
{
    auto s = std::make_unique<CSongRecord>();
    s->SetSongId(id);
    s->SetDirectory(dir);
    s->SetFileName(name);
    return s;
}

QList<QByteArray> seeds()
{
    QList<QByteArray> out;
    CSongArray songs;
    // The array grows between encodings, so the four seeds hold 0, 1, 3 and 4 songs.
    out << encodeSongDatabase(songs);
    songs.Add(record(0, QStringLiteral("/home/dj/Music/"), QStringLiteral("a.mp3")));
    out << encodeSongDatabase(songs);
    auto full = record(1, QStringLiteral("/home/dj/Music/"), QStringLiteral("b.mp3"));
    full->SetTitle(QStringLiteral("Title"));
    full->SetArtist(QStringLiteral("Artist \u00e9"));
    full->SetAlbum(QStringLiteral("Album"));
    full->SetGenre(QStringLiteral("Pop"));
    full->SetBpm(128);
    full->SetYear(1999);
    full->SetStartPosition(83450);
    songs.Add(std::move(full));
    // The byte FF never occurs in UTF-8, so this name goes through decodeFileName() instead of a
    // string literal.
    songs.Add(record(2, QStringLiteral("/media/usb/caf\u00e9/"), decodeFileName("odd \xff.mp3")));
    out << encodeSongDatabase(songs);
    // The wider length forms.
    auto wide = record(3, QStringLiteral("/m/") + QString(300, QLatin1Char('d')) + QLatin1Char('/'), QStringLiteral("c.mp3"));
    // The album has 254 characters and the title 255, the last two values one byte can hold; the
    // directory, at 3 + 300 + 1 = 304, is beyond them.
    wide->SetAlbum(QString(254, QLatin1Char('a')));
    wide->SetTitle(QString(255, QLatin1Char('t')));
    songs.Add(std::move(wide));
    out << encodeSongDatabase(songs);
    return out;
}

} // namespace

SPINHALL_FUZZ_TARGET(database, run, seeds);
