/*
 * Checks that saving in the tag editor changes both the tag in the song file and the record in the
 * array, and that a refused save changes neither. The usual path writes a file, reads it into a
 * record, loads that record into the editor, sets the editor's public fields and saves.
 * SaveTagEditor gets the array and not the record, so a song must have been loaded first, and the
 * editor's own state decides which one is written. What the user would be told is collected in the
 * messages object and compared there.
 */
#include "library/CSongArray.h"
#include "library/CTagEditor.h"
#include "library/TagFile.h"
#include "platform/Messages.h"

#include "LibraryTestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct TagEditorFiles : ::testing::Test {
    TestHome home;
    ScriptedMessages messages;
    CSongArray songs;
    CTagEditor editor;

    // Writes the file first and reads the record back from it, so both agree at the start of a
    // test. Without a tag value the file holds audio only.
    CSongRecord* addFile(const QString& name, const std::optional<TagBytes>& tag)
    {
        // EXPECT and not ASSERT, because a GoogleTest ASSERT returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(writeSong(home.file(name), tag));
        auto s = readSongFile(home.dir() + QLatin1Char('/'), name);
        s->SetSongId(std::int32_t(songs.GetSize()));
        return songs.Add(std::move(s));
    }
    // The tag is the last 128 bytes: the marker "TAG" at 0, title at 3, artist at 33, album at 63
    // (30 bytes each), year at 93 (4 bytes), comment at 97 (30 bytes) and the genre number at 127.
    // On a file without a tag this would return audio.
    QByteArray tagOf(const CSongRecord* s) { return readBytes(s->GetFullPath()).right(128); }
};

} // namespace

TEST_F(TagEditorFiles, LoadingShowsTheRecordWithoutAChange)
{
    CSongRecord* s = addFile(QStringLiteral("a.mp3"), TagBytes { "Title", "Artist", "Album", "2003", "!123", 126 });
    // Set beforehand so that the test shows loading clears it; otherwise filling the fields could
    // pass for an edit by the user.
    editor.m_bEditChanged = true;
    editor.LoadTagEditor(*s);
    EXPECT_EQ(editor.m_nEditSongId, s->GetSongId());
    EXPECT_EQ(editor.m_strTitle, QStringLiteral("Title"));
    EXPECT_EQ(editor.m_strArtist, QStringLiteral("Artist"));
    EXPECT_EQ(editor.m_strAlbum, QStringLiteral("Album"));
    // The BPM has no field of its own in the tag. It is kept in the comment as an exclamation mark
    // and digits, so "!123" shows as 123.
    EXPECT_EQ(editor.m_strBpm, QStringLiteral("123"));
    EXPECT_EQ(editor.m_nGenre, 126); // the first "Undefined"
    EXPECT_FALSE(editor.m_bEditChanged);

    s->SetGenre(QString());
    editor.LoadTagEditor(*s);
    // A record with no genre selects no entry, and the 126 from the earlier load must not remain.
    EXPECT_EQ(editor.m_nGenre, -1);
}

TEST_F(TagEditorFiles, SaveRewritesTheTagInPlaceAndTheRecord)
{
    CSongRecord* s = addFile(QStringLiteral("a.mp3"), TagBytes { "Old", "Old", "Old", "1999", "!80", 13 });
    const QByteArray before = readBytes(s->GetFullPath());
    editor.LoadTagEditor(*s);
    // Ten characters more than the title field holds, to show that the file and the record treat
    // the excess differently.
    editor.m_strTitle = QString(40, QLatin1Char('T'));
    editor.m_strArtist = QStringLiteral("Abba");
    editor.m_strBpm = QStringLiteral("95");
    editor.m_nGenre = 123; // "Acapella", the first entry of the sorted list
    editor.m_bEditChanged = true;

    ASSERT_TRUE(editor.SaveTagEditor(songs, messages));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(editor.m_bEditChanged);
    const QByteArray after = readBytes(s->GetFullPath());
    // The old tag is overwritten and not followed by a second one, so the size stays the same.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.left(after.size() - 128), before.left(before.size() - 128)); // the audio is untouched
    const QByteArray tag = after.right(128);
    EXPECT_EQ(tag.mid(3, 30), QByteArray(30, 'T'));
    // The year was not edited, so the save has to carry it over from the old tag.
    EXPECT_EQ(tag.mid(93, 4), QByteArray("1999"));
    // The comment is filled up with zero bytes: 3 characters and 27 zeros make its 30 bytes.
    EXPECT_EQ(tag.mid(97, 30), QByteArray("!95") + QByteArray(27, '\0'));

    EXPECT_EQ(s->GetTitle(), QString(40, QLatin1Char('T'))); // the record keeps all 40
    EXPECT_EQ(s->GetArtist(), QStringLiteral("Abba"));
    EXPECT_EQ(s->GetAlbum(), QStringLiteral("Old"));
    EXPECT_EQ(s->GetBpm(), 95);
    EXPECT_EQ(s->GetGenre(), QStringLiteral("Acapella"));

    // Reading the file again gives what was saved.
    auto again = readSongFile(s->GetDirectory(), s->GetFileName());
    // Only 30 characters reached the file, so the title is shorter once the song is read again.
    EXPECT_EQ(again->GetTitle(), QString(30, QLatin1Char('T')));
    EXPECT_EQ(again->GetBpm(), 95);
    EXPECT_EQ(again->GetGenre(), QStringLiteral("Acapella"));
    EXPECT_EQ(again->GetYear(), 1999);
}

TEST_F(TagEditorFiles, FileWithoutTagGetsOneAppendedOnce)
{
    CSongRecord* s = addFile(QStringLiteral("plain.mp3"), std::nullopt);
    const QByteArray audio = readBytes(s->GetFullPath());
    editor.LoadTagEditor(*s);
    EXPECT_EQ(editor.m_strBpm, QStringLiteral("0"));
    editor.m_strAlbum = QStringLiteral("Gold");
    ASSERT_TRUE(editor.SaveTagEditor(songs, messages));
    // The second save must recognise the tag the first one appended; appending again would make
    // the file 256 bytes longer instead of 128.
    ASSERT_TRUE(editor.SaveTagEditor(songs, messages));
    const QByteArray after = readBytes(s->GetFullPath());
    ASSERT_EQ(after.size(), audio.size() + 128);
    EXPECT_EQ(after.left(audio.size()), audio);
    const QByteArray tag = after.right(128);
    EXPECT_EQ(tag.left(3), QByteArray("TAG"));
    EXPECT_EQ(tag.mid(93, 4), QByteArray(4, '\0'));
    // The cast is needed because char may be signed, and the byte 255 would then compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(tag[127]), 255); // no genre chosen: none
    EXPECT_EQ(s->GetGenre(), QString());
}

TEST_F(TagEditorFiles, ReadOnlyFileIsMadeWritableAndSaved)
{
    CSongRecord* s = addFile(QStringLiteral("ro.mp3"), TagBytes { "Old", "", "", "", "", 255 });
    const QByteArray native = s->GetFullPath().toUtf8();
    ASSERT_EQ(::chmod(native.constData(), 0444), 0);
    editor.LoadTagEditor(*s);
    editor.m_strTitle = QStringLiteral("New");
    ASSERT_TRUE(editor.SaveTagEditor(songs, messages));
    struct stat st {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    // The save adds write permission for the owner only: 0444 with 0200 gives 0644. The mask drops
    // the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(tagOf(s).mid(3, 3), QByteArray("New"));
}

TEST_F(TagEditorFiles, RefusalsLeaveFileAndRecordAlone)
{
    CSongRecord* s = addFile(QStringLiteral("a.mp3"), TagBytes { "Old", "", "", "", "!80", 255 });
    const QByteArray before = readBytes(s->GetFullPath());

    // No song shown yet.
    EXPECT_FALSE(editor.SaveTagEditor(songs, messages));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("You must select a song and then make changes!"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Select a Song"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);

    // BPM out of range or not a number.
    editor.LoadTagEditor(*s);
    editor.m_strTitle = QStringLiteral("New");
    editor.m_bEditChanged = true;
    // 501 is one above the highest BPM accepted. "12x" must not pass as 12, nor an empty text as
    // 0.
    for (const char* bpm : { "501", "-1", "12x", "" }) {
        editor.m_strBpm = QLatin1String(bpm);
        EXPECT_FALSE(editor.SaveTagEditor(songs, messages)) << bpm;
    }
    // One message came from the save without a song and one from each of the four BPM texts.
    EXPECT_EQ(messages.shown.size(), 5);
    EXPECT_EQ(readBytes(s->GetFullPath()), before);
    EXPECT_EQ(s->GetTitle(), QStringLiteral("Old"));
    EXPECT_TRUE(editor.m_bEditChanged); // the change is still pending

    // The file is gone.
    editor.m_strBpm = QStringLiteral("500");
    // The BPM is valid again, so the next refusal can only come from the missing file.
    ASSERT_TRUE(QFile::remove(s->GetFullPath()));
    EXPECT_FALSE(editor.SaveTagEditor(songs, messages));
    EXPECT_EQ(messages.shown.last().text, QStringLiteral("Couldn't open file for write, it may be read-only!"));
    EXPECT_EQ(messages.shown.last().caption, QStringLiteral("Error"));
    EXPECT_EQ(messages.shown.last().icon, MsgIcon::Error);
    EXPECT_EQ(s->GetTitle(), QStringLiteral("Old"));
    // The failed save must not create the file either; that would leave a song with no audio in
    // it.
    EXPECT_FALSE(QFileInfo::exists(s->GetFullPath()));
}

TEST_F(TagEditorFiles, ReadingOddFilesGivesSongsWithoutTags)
{
    // One byte too short to hold a tag. The song is still returned with its file name, only
    // without tag values.
    ASSERT_TRUE(writeBytes(home.file(QStringLiteral("short.mp3")), QByteArray(127, 'x')));
    auto shortSong = readSongFile(home.dir() + QLatin1Char('/'), QStringLiteral("short.mp3"));
    EXPECT_EQ(shortSong->GetFileName(), QStringLiteral("short.mp3"));
    EXPECT_TRUE(shortSong->GetTitle().isEmpty());

    // A file that cannot be read still gives a record with its path set, so the result can be used
    // without a null check here.
    auto missing = readSongFile(home.dir() + QLatin1Char('/'), QStringLiteral("gone.mp3"));
    EXPECT_EQ(missing->GetFullPath(), home.dir() + QStringLiteral("/gone.mp3"));
    EXPECT_EQ(missing->GetBpm(), 0);

    // A tag written by the encoder itself.
    QByteArray lameTagged = readBytes(fixturePath(QStringLiteral("tone440_id3v2_44k")));
    ASSERT_TRUE(writeBytes(home.file(QStringLiteral("lame.mp3")), lameTagged));
    auto tagged = readSongFile(home.dir() + QLatin1Char('/'), QStringLiteral("lame.mp3"));
    EXPECT_EQ(tagged->GetTitle(), QStringLiteral("Tagged"));
    EXPECT_EQ(tagged->GetArtist(), QStringLiteral("Spinhall"));
}
