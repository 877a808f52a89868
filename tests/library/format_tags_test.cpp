// Tags of every song format but MP3 (read, written through the tag editor, the audio
// left exactly as it was) and the scan of a folder holding every format.

#include "audio/AudioSource.h"
#include "library/CSongArray.h"
#include "library/CTagEditor.h"
#include "library/DriveScanner.h"
#include "library/Genres.h"
#include "library/TagFile.h"
#include "platform/AtomicFile.h"
#include "platform/Messages.h"
#include "support/SongFiles.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <taglib/flacfile.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <cstring>

#include <sys/stat.h>

namespace {

// The label also becomes the base name of the song file, and the cases of a test share one folder,
// so two cases must not have the same label.
struct TagCase {
    const char* label;
    SongFileSpec spec;
};

// In each row the last number is half the sample rate. The opus row uses 48000, the rate Opus
// decodes at.
const std::vector<TagCase>& tagCases()
{
    static const std::vector<TagCase> cases {
        { "wav", { SongFormat::Wav, SampleCoding::Pcm16, 44100, 2, 22050 } },
        { "aiff", { SongFormat::Aiff, SampleCoding::Pcm24, 48000, 1, 24000 } },
        { "flac", { SongFormat::Flac, SampleCoding::Pcm16, 44100, 2, 22050 } },
        { "vorbis", { SongFormat::OggVorbis, SampleCoding::Lossy, 44100, 2, 22050 } },
        { "opus", { SongFormat::Opus, SampleCoding::Lossy, 48000, 2, 24000 } },
        { "aac", { SongFormat::Mp4, SampleCoding::Lossy, 44100, 2, 22050 } },
        { "alac", { SongFormat::Mp4, SampleCoding::Alac, 44100, 2, 22050 } },
    };
    return cases;
}

// A failed write is reported with EXPECT because gtest's ASSERT macros return without a value and
// so do not compile in a function that returns one. The path comes back even then, and the caller
// carries on with it.
QString makeSong(const QString& dir, const QString& base, const SongFileSpec& spec)
{
    const QString path = dir + QLatin1Char('/') + base + QLatin1Char('.') + songFileExtension(spec);
    QString why;
    EXPECT_TRUE(writeSongFile(path, spec, sineSignal(440, spec.rate), &why)) << why.toStdString();
    return path;
}

// A file that cannot be opened gives the same empty array as a file without bytes, so callers that
// need content have to check for it.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Interleaved samples of the whole song, for exact comparison before and after a save. An empty
// result means that the file could not be opened as audio or held no samples, so two empty results
// prove nothing by themselves.
std::vector<float> decoded(const QString& path)
{
    std::vector<float> all;
    const auto source = openAudioSource(path);
    if (!source)
        return all;
    // Room for 4096 frames, one float per channel: 8192 floats for a stereo file.
    std::vector<float> block(4096 * source->info().channels);
    // read counts in frames, and 0 ends the loop. Only n times the channel count is copied,
    // because after a short read the rest of the block still holds samples of the read before:
    // 1570 stereo frames add 3140 floats, not 8192.
    while (const std::int64_t n = source->read(block.data(), 4096))
        all.insert(all.end(), block.begin(), block.begin() + n * source->info().channels);
    return all;
}

std::uint32_t be32(const char* p)
{
    // Each byte goes through uint8_t first because char may be signed. The bytes 00 00 01 F4 give
    // 500; without the cast F4 would widen to FFFFFFF4 and set all the higher bits.
    return (std::uint32_t(std::uint8_t(p[0])) << 24) | (std::uint32_t(std::uint8_t(p[1])) << 16)
        | (std::uint32_t(std::uint8_t(p[2])) << 8) | std::uint8_t(p[3]);
}

// The bytes of the file's coded audio, where the container sets them apart: WAV's data
// chunk, AIFF's sound data, FLAC's frames, MP4's media data.  Ogg pages carry the tags
// and the audio together (their checksums change when a page moves), so for Ogg this
// is empty and the decoded audio alone is compared.
QByteArray audioBytes(const QByteArray& file, SongFormat format)
{
    switch (format) {
    case SongFormat::Wav:
    case SongFormat::Aiff: {
        // WAV and AIFF share one walk. They differ only in the byte order of the sizes and in the
        // name of the sound chunk.
        const bool riff = format == SongFormat::Wav;
        // The first chunk follows the 12 bytes of form name, size and type. The loop condition
        // keeps the 8-byte chunk header inside the file before it is read.
        for (qsizetype at = 12; at + 8 <= file.size();) {
            const QByteArray id = file.mid(at, 4);
            const std::uint32_t size = riff ? qFromLittleEndian<quint32>(file.constData() + at + 4) : be32(file.constData() + at + 4);
            // The size does not count the chunk's own header, hence at + 8. If the size reaches
            // past the end of the file, mid returns what is there.
            if (id == (riff ? "data" : "SSND"))
                return file.mid(at + 8, size);
            // Chunks start at even offsets, so an odd size is followed by one pad byte: a size of
            // 5 moves the position by 8 + 5 + 1 = 14.
            at += 8 + size + (size & 1);
        }
        return {};
    }
    case SongFormat::Flac: {
        // The metadata blocks start right after the four bytes "fLaC".
        qsizetype at = 4;
        for (bool last = false; !last && at + 4 <= file.size();) {
            // The top bit of a block's first byte marks the last metadata block. It has to be read
            // before the position moves on, and what follows that block is the frames.
            last = (std::uint8_t(file[at]) & 0x80) != 0;
            // A 4-byte header, then a body whose length is the 24-bit big-endian number in bytes 1
            // to 3. The header 84 00 20 00 is a last block of 8192 bytes, so the position moves by
            // 8196.
            at += 4 + ((std::uint32_t(std::uint8_t(file[at + 1])) << 16) | (std::uint32_t(std::uint8_t(file[at + 2])) << 8) | std::uint8_t(file[at + 3]));
        }
        return file.mid(at);
    }
    case SongFormat::Mp4: {
        // Only the top-level atoms are walked. The result holds the media data without its
        // position, so it stays comparable when a tag that grows pushes the atom further back.
        for (qsizetype at = 0; at + 8 <= file.size();) {
            const std::uint32_t size = be32(file.constData() + at);
            // Unlike a RIFF size, an atom's size includes its own 8 header bytes, so they are
            // taken off here and not added when stepping.
            if (file.mid(at + 4, 4) == "mdat")
                return file.mid(at + 8, size - 8);
            // A size under 8 cannot even cover the header, and a size of 0 would keep the loop on
            // the same atom for ever.
            if (size < 8)
                break;
            at += size;
        }
        return {};
    }
    default:
        break;
    }
    return {};
}

} // namespace

// Each format goes through two saves of the tag editor. What was stored is checked by reading the
// file again, not by asking the song in the array, and the samples are compared with those decoded
// before the first save.
TEST(FormatTags, TheTagEditorWritesEachFormatsOwnTagAndLeavesTheAudioAsItWas)
{
    TestHome home;
    ScriptedMessages messages;
    for (const TagCase& c : tagCases()) {
        SCOPED_TRACE(c.label);
        const QString path = makeSong(home.dir(), QString::fromLatin1(c.label), c.spec);
        const QByteArray before = bytesOf(path);
        const std::vector<float> audioBefore = decoded(path);
        // Without this, a file that never decoded would pass the later comparisons, as empty
        // equals empty.
        ASSERT_FALSE(audioBefore.empty());

        CSongArray songs;
        auto song = readSongFile(home.dir() + QLatin1Char('/'), QFileInfo(path).fileName());
        EXPECT_EQ(song->GetTitle(), QString()); // a fresh file has no tag
        song->SetSongId(7);
        // The song moves into the array, so from here on it is reached by its id. The save too is
        // handed the array and not the song.
        songs.Add(std::move(song));

        CTagEditor editor;
        editor.LoadTagEditor(*songs.FindById(7));
        // The note sign lies outside Latin-1, so a tag written in that encoding would lose it.
        editor.m_strTitle = QStringLiteral("Nuit blanche \u266B");
        editor.m_strArtist = QStringLiteral("Zoë Kraków");
        editor.m_strAlbum = QStringLiteral("Pool Edits");
        editor.m_strBpm = QStringLiteral("126");
        // The editor takes the genre as an index into the table, while the song read back gives
        // the name.
        editor.m_nGenre = genreIndexOf(QStringLiteral("House"));
        ASSERT_TRUE(editor.SaveTagEditor(songs, messages)) << messages.texts().join(QLatin1Char('\n')).toStdString();

        const auto reread = readSongFile(home.dir() + QLatin1Char('/'), QFileInfo(path).fileName());
        EXPECT_EQ(reread->GetTitle(), QStringLiteral("Nuit blanche \u266B"));
        EXPECT_EQ(reread->GetArtist(), QStringLiteral("Zoë Kraków"));
        EXPECT_EQ(reread->GetAlbum(), QStringLiteral("Pool Edits"));
        EXPECT_EQ(reread->GetBpm(), 126);
        EXPECT_EQ(reread->GetGenre(), QStringLiteral("House"));

        const QByteArray after = bytesOf(path);
        // Shows that the save did reach the file; the audio checks below would also pass if
        // nothing had been written.
        EXPECT_NE(after, before);
        EXPECT_EQ(decoded(path), audioBefore);
        const QByteArray audio = audioBytes(before, c.spec.format);
        if (c.spec.format != SongFormat::OggVorbis && c.spec.format != SongFormat::Opus) {
            // The size check makes a walk that found no audio fail here instead of comparing two
            // empty arrays.
            ASSERT_GT(audio.size(), 1000);
            EXPECT_TRUE(audioBytes(after, c.spec.format) == audio);
        }

        // A second edit changes the tag that is now there, and a BPM of 0 removes it.
        editor.LoadTagEditor(*songs.FindById(7));
        // Only BPM and title are set this time, yet the artist has to survive the save, as the
        // third read checks.
        editor.m_strBpm = QStringLiteral("0");
        editor.m_strTitle = QStringLiteral("Second");
        ASSERT_TRUE(editor.SaveTagEditor(songs, messages));
        const auto third = readSongFile(home.dir() + QLatin1Char('/'), QFileInfo(path).fileName());
        EXPECT_EQ(third->GetTitle(), QStringLiteral("Second"));
        EXPECT_EQ(third->GetArtist(), QStringLiteral("Zoë Kraków"));
        EXPECT_EQ(third->GetBpm(), 0);
        EXPECT_EQ(decoded(path), audioBefore);
        // Nothing left beside the song.
        EXPECT_EQ(QDir(home.dir()).entryList(QDir::Files).filter(QStringLiteral("tmp")), QStringList());
    }
}

// The tags are written with TagLib directly, so the reader meets fields that the program's own
// writer did not lay out. Each TagLib file sits in a block of its own and is closed before the
// song is read.
TEST(FormatTags, TagsOtherProgramsWriteReachTheLibrary)
{
    TestHome home;
    const QString flac = makeSong(home.dir(), QStringLiteral("pool"), { SongFormat::Flac, SampleCoding::Pcm16, 44100, 2, 4410 });
    {
        TagLib::FLAC::File f(QFile::encodeName(flac).constData());
        // The argument true creates the comment block if the file has none.
        TagLib::Ogg::XiphComment* x = f.xiphComment(true);
        x->addField("TITLE", "Warehouse");
        x->addField("ARTIST", "Pool DJ");
        x->addField("GENRE", "techno"); // the table's entry, whatever the letter case
        x->addField("DATE", "2021");
        // Read back as 128: the fraction is rounded, where cutting it off would give 127.
        x->addField("BPM", "127.6");
        ASSERT_TRUE(f.save());
    }
    const QString wav = makeSong(home.dir(), QStringLiteral("info"), { SongFormat::Wav, SampleCoding::Pcm16, 44100, 2, 4410 });
    {
        TagLib::RIFF::WAV::File f(QFile::encodeName(wav).constData());
        f.InfoTag()->setTitle("From INFO");
        f.InfoTag()->setArtist("Record Pool");
        // The BPM travels in the comment, as a bang followed by digits.
        f.InfoTag()->setComment("!124");
        // Saves the INFO list alone, so the values read below can come from no ID3v2 tag.
        ASSERT_TRUE(f.save(TagLib::RIFF::WAV::File::Info));
    }
    const QString m4a = makeSong(home.dir(), QStringLiteral("store"), { SongFormat::Mp4, SampleCoding::Lossy, 44100, 2, 4410 });
    {
        TagLib::MP4::File f(QFile::encodeName(m4a).constData());
        f.tag()->setTitle("Bought");
        f.tag()->setItem("tmpo", TagLib::MP4::Item(98));
        f.tag()->setGenre("Deep House");
        ASSERT_TRUE(f.save());
    }
    const QString dir = home.dir() + QLatin1Char('/');
    const auto a = readSongFile(dir, QStringLiteral("pool.flac"));
    EXPECT_EQ(a->GetTitle(), QStringLiteral("Warehouse"));
    EXPECT_EQ(a->GetArtist(), QStringLiteral("Pool DJ"));
    EXPECT_EQ(a->GetGenre(), QStringLiteral("Techno"));
    EXPECT_EQ(a->GetYear(), 2021);
    EXPECT_EQ(a->GetBpm(), 128);
    const auto b = readSongFile(dir, QStringLiteral("info.wav"));
    EXPECT_EQ(b->GetTitle(), QStringLiteral("From INFO"));
    EXPECT_EQ(b->GetArtist(), QStringLiteral("Record Pool"));
    EXPECT_EQ(b->GetBpm(), 124);
    const auto c = readSongFile(dir, QStringLiteral("store.m4a"));
    EXPECT_EQ(c->GetTitle(), QStringLiteral("Bought"));
    EXPECT_EQ(c->GetBpm(), 98);
    EXPECT_EQ(c->GetGenre(), QStringLiteral("Deep House"));

    // The INFO list the file had is kept up to date beside the new ID3v2 chunk.
    TagEdit edit;
    edit.title = QStringLiteral("Edited");
    edit.artist = QStringLiteral("Record Pool");
    edit.bpm = 90;
    // The file holds only an INFO list at this point, so this one write has to add the ID3v2 chunk
    // and change the existing title as well.
    ASSERT_EQ(writeTag(wav, edit), TagWriteResult::Written);
    TagLib::RIFF::WAV::File f(QFile::encodeName(wav).constData());
    EXPECT_TRUE(f.hasID3v2Tag());
    EXPECT_EQ(f.InfoTag()->title(), TagLib::String("Edited"));
    // TagLib shows the ID3v2 BPM frame under the property name BPM, as text.
    EXPECT_EQ(f.ID3v2Tag()->properties()["BPM"].front(), TagLib::String("90"));
}

TEST(FormatTags, AFailedWriteLeavesTheFileWholeAndALinkStaysALink)
{
    TestHome home;
    const QString junk = home.file(QStringLiteral("broken.flac"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The name says FLAC but the content has no "fLaC" marker, so there is nothing a tag could
        // be saved into.
        f.write(QByteArray(5000, 'x'));
    }
    TagEdit edit;
    edit.title = QStringLiteral("Never");
    EXPECT_EQ(writeTag(junk, edit), TagWriteResult::WriteFailed);
    EXPECT_EQ(bytesOf(junk), QByteArray(5000, 'x'));
    // Hidden files are listed too, so a temporary file with a leading dot would show up here.
    EXPECT_EQ(QDir(home.dir()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("broken.flac") });

    const QString real = makeSong(home.dir(), QStringLiteral("real"), { SongFormat::Flac, SampleCoding::Pcm16, 44100, 2, 4410 });
    // Read and write for the owner, read for the group, nothing for others. A song replaced by a
    // newly made file would lose this mode unless the write carries it over.
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    const QString link = home.file(QStringLiteral("link.flac"));
    ASSERT_TRUE(QFile::link(real, link));
    edit.title = QStringLiteral("Through the link");
    ASSERT_EQ(writeTag(link, edit), TagWriteResult::Written);
    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // the real song with its old tag.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readSongFile(home.dir() + QLatin1Char('/'), QStringLiteral("real.flac"))->GetTitle(), edit.title);
    // The mask also holds group write and read for others, which must be off: a file with mode
    // 0644 or 0660 fails here.
    EXPECT_EQ(QFileInfo(real).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

// Damaged containers.  TagLib stops walking a WAV's or AIFF's chunks at the first one it
// cannot step over and puts its tag chunk after the last one it could, while libsndfile
// plays a sound-data chunk whose size is 0 or too large to the end of the file: a save
// would put the tag inside the audio.  An MP4 save rewrites each chunk-offset table
// entry by entry, as many as its count claims.  A save either keeps every decoded sample
// and sound byte or is refused with the file untouched.
TEST(FormatTags, ASaveIntoADamagedContainerKeepsTheAudioOrIsRefused)
{
    // One 32-bit field is overwritten, or bytes are appended, or both; saved is the outcome
    // expected of the editor.
    struct Damage {
        const char* label;
        SongFormat format;
        const char* marker;    // the chunk or atom whose field is set (the last one), or nullptr
        int field;             // where the 32-bit field is, in bytes after the marker
        std::uint32_t value;   // its new value
        const char* appended;  // bytes added at the end of the file
        bool saved;
    };
    // Offsets count from the end of the marker. A RIFF or AIFF size follows its name, so the field
    // is 0. An atom's size stands before its name, so it is -8: four bytes of name, four of size.
    // In "stco" the count comes after four bytes of version and flags, so it is 4.
    const Damage cases[] {
        { "aiff sound data of size 0 (a streaming writer's)", SongFormat::Aiff, "SSND", 0, 0, "", false },
        { "aiff sound data past the end", SongFormat::Aiff, "SSND", 0, 0x00FFFFFF, "", false },
        { "wav data past the end", SongFormat::Wav, "data", 0, 0x7FFFFFF0, "", false },
        { "wav with an ID3v1 tag appended", SongFormat::Wav, nullptr, 0, 0, "TAGTitle of an old tag", true },
        { "m4a chunk offsets of a count of four billion", SongFormat::Mp4, "stco", 4, 0xFFFFFFF0, "", false },
        { "m4a padding after the tags of 600 MB", SongFormat::Mp4, "free", -8, 600 << 20, "", false },
    };
    TestHome home;
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.label);
        const SongFileSpec spec { c.format, c.format == SongFormat::Mp4 ? SampleCoding::Lossy : SampleCoding::Pcm16,
                                  8000, 1, 400 };
        // Cases reuse this base name, so the file is removed at the end of each round; the folder
        // listing there expects exactly one file.
        const QString path = makeSong(home.dir(), QStringLiteral("damaged"), spec);
        TagEdit first;
        first.title = QStringLiteral("First");
        ASSERT_EQ(writeTag(path, first), TagWriteResult::Written); // TagLib's own layout, padding and all
        QByteArray bytes = bytesOf(path);
        if (c.marker) {
            const qsizetype at = bytes.lastIndexOf(c.marker) + 4;
            // A marker that is not found gives -1 + 4 = 3 and stops the test before a wrong place
            // is overwritten.
            ASSERT_GT(at, 12);
            if (c.format == SongFormat::Wav)
                qToLittleEndian(c.value, bytes.data() + at + c.field);
            else
                qToBigEndian(c.value, bytes.data() + at + c.field);
        }
        bytes.append(c.appended);
        ASSERT_TRUE(writeFileAtomically(path, bytes));
        // Taken after the damage, since the save must keep what the damaged file plays, not what
        // the sound one played.
        const std::vector<float> audio = decoded(path);
        // A damaged file that will not decode at all is acceptable only where the save is to be
        // refused.
        ASSERT_TRUE(!audio.empty() || !c.saved);

        CSongArray songs;
        auto song = readSongFile(home.dir() + QLatin1Char('/'), QFileInfo(path).fileName());
        song->SetSongId(1);
        songs.Add(std::move(song));
        CTagEditor editor;
        editor.LoadTagEditor(*songs.FindById(1));
        editor.m_strTitle = QStringLiteral("Kept or refused");
        ScriptedMessages messages;
        EXPECT_EQ(editor.SaveTagEditor(songs, messages), c.saved);
        EXPECT_EQ(decoded(path), audio);
        if (c.saved) {
            // The comparison is with the damaged bytes, the ones the editor was given.
            EXPECT_EQ(audioBytes(bytesOf(path), c.format), audioBytes(bytes, c.format));
            EXPECT_EQ(readSongFile(home.dir() + QLatin1Char('/'), QFileInfo(path).fileName())->GetTitle(),
                      editor.m_strTitle);
        } else {
            EXPECT_TRUE(bytesOf(path) == bytes);
            // The list is new for each case, so this also shows that the refusal is reported
            // exactly once.
            EXPECT_EQ(messages.texts(),
                      QStringList { QStringLiteral("The tag of \"%1\" was not saved: the file is damaged, and saving "
                                                   "could change its audio. The file was left as it was.")
                                        .arg(path) });
        }
        EXPECT_EQ(QDir(home.dir()).entryList(QDir::Files | QDir::Hidden), QStringList { QFileInfo(path).fileName() });
        QFile::remove(path);
    }
}

TEST(FormatTags, TheScanFindsEveryFormatByItsNameInAnyLetterCase)
{
    TestHome home;
    const QString music = home.file(QStringLiteral("music"));
    // A folder with a song's extension: the scan has to enter it and not list it as a song.
    ASSERT_TRUE(QDir().mkpath(music + QStringLiteral("/crate.flac")));
    QStringList expected;
    for (const TagCase& c : tagCases())
        expected << QFileInfo(makeSong(music, QStringLiteral("song-") + QString::fromLatin1(c.label), c.spec)).fileName();
    expected << QFileInfo(makeSong(music, QStringLiteral("song-mp3"), { SongFormat::Mp3, SampleCoding::Lossy, 44100, 2, 4410 })).fileName();
    // Letter case, the other extensions of a format, and names that are no songs.
    ASSERT_TRUE(QFile::rename(music + QStringLiteral("/song-flac.flac"), music + QStringLiteral("/SONG-FLAC.FLAC")));
    // The rename changes only the letter case, so the expected name is swapped in place and the
    // number of names stays the same.
    expected.replace(expected.indexOf(QStringLiteral("song-flac.flac")), QStringLiteral("SONG-FLAC.FLAC"));
    ASSERT_TRUE(QFile::copy(music + QStringLiteral("/song-aiff.aiff"), music + QStringLiteral("/short.Aif")));
    ASSERT_TRUE(QFile::copy(music + QStringLiteral("/song-wav.wav"), music + QStringLiteral("/crate.flac/inside.wave")));
    expected << QStringLiteral("short.Aif");
    // Opening for writing is enough to create these empty files. The last one is all extension,
    // with no name before the dot.
    for (const char* other : { "notes.txt", "cover.jpg", "song.flac.part", ".m4a" })
        QFile(music + QLatin1Char('/') + QLatin1String(other)).open(QIODevice::WriteOnly);

    DriveScanner scanner;
    const ScanResult result = scanner.Run(ScanPlan { { { music, false } }, {} });
    QStringList found;
    for (const auto& song : result.songs) {
        // Songs directly in music/ are compared by name below. One found anywhere else must be the
        // file in the inner folder.
        if (song->GetDirectory() == music + QLatin1Char('/'))
            found << song->GetFileName();
        else
            EXPECT_EQ(song->GetFullPath(), music + QStringLiteral("/crate.flac/inside.wave"));
    }
    // Both lists are sorted the same way, so the order in which the scan returns songs does not
    // matter.
    expected.sort(Qt::CaseInsensitive);
    found.sort(Qt::CaseInsensitive);
    EXPECT_EQ(found, expected);
    // Seven tag cases, the MP3 and short.Aif make nine names, and inside.wave is the tenth song.
    // The count also catches inside.wave being missed or returned twice, which the comparison of
    // names cannot.
    EXPECT_EQ(result.songs.size(), std::size_t(expected.size() + 1));
    EXPECT_EQ(result.directoryList.size(), 3); // ALL SONGS, music/, music/crate.flac/
}
