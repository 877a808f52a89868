// The play list's menu commands on real files: save and load round trips, the library
// look-up by path, files that are not play lists, clearing with its question.

#include "platform/FileDialogs.h"
#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "playlists/PlayListCommands.h"

#include "PlayListRig.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct Commands : PlayListRig, ::testing::Test {
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    PlayListCommands commands { list, songs, messages, dialogs };
};

} // namespace

TEST_F(Commands, SaveWritesALibrarySongAndADroppedFileAsThreeLines)
{
    CSongRecord* a = addSong(QStringLiteral("Music"), QStringLiteral("a.mp3"), QStringLiteral("Abba"), 128);
    const QString dropped = copyFixture(QStringLiteral("x/b.mp3"), QStringLiteral("tone1k_mono_44k"));
    // The library song goes in at index 0 and the dropped file is appended behind it, which fixes
    // the order of the lines expected in the file.
    list.InsertSong(0, *a);
    list.AppendDroppedFiles({ dropped });

    const QString file = home.file(QStringLiteral("list.doc"));
    // The answer has to be queued before the command runs, because the scripted dialog hands it
    // out while SavePlaylist is still executing.
    dialogs.answers.enqueue(file);
    EXPECT_TRUE(commands.SavePlaylist());
    // Both kinds of entry are stored as nothing but a full path and the bar. The artist and bit
    // rate of the library song are not written, so loading has to find them again through the
    // path.
    EXPECT_EQ(read(file), "Spinhall Playlist\n" + a->GetFullPath().toUtf8() + "   |   \n" + dropped.toUtf8() + "   |   \n");
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_TRUE(dialogs.requests[0].filter.startsWith(QStringLiteral("Play Lists(*.doc);;")));
    EXPECT_EQ(dialogs.requests[0].defaultSuffix, QStringLiteral("doc"));
    EXPECT_EQ(dialogs.requests[0].fileName, QStringLiteral("PlayList"));

    // Loading it back gives the two kinds of entry.
    list.RemoveAll();
    dialogs.answers.enqueue(file);
    EXPECT_TRUE(commands.LoadPlaylist());
    // The song's path is found in the library, so it returns with its file name, artist and bit
    // rate, and its song id 0 as the tag. The other path is not in the library: it returns with
    // its full path as text and kTagLoadedPath, and only its length is filled in.
    const std::vector<PlayListEntry> expected {
        { QStringLiteral("a.mp3"), 0, QStringLiteral("00:03"), QStringLiteral("128"), QStringLiteral("Abba"), a->GetFullPath() },
        { dropped, kTagLoadedPath, QStringLiteral("00:02"), {}, {} },
    };
    EXPECT_EQ(list.Entries(), expected);
    // Saving asked for the suffix "doc", but opening must not, as it accepts several extensions.
    EXPECT_TRUE(dialogs.requests[1].defaultSuffix.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Commands, M3uAndPlsListsAreSavedAndLoadedByTheirExtension)
{
    CSongRecord* a = addSong(QStringLiteral("Music"), QStringLiteral("a.mp3"), QStringLiteral("Abba"), 128);
    // The title is set so that the #EXTINF and Title lines can show artist and title joined, as
    // "Abba - Waterloo".
    a->SetTitle(QStringLiteral("Waterloo"));
    const QString dropped = copyFixture(QStringLiteral("x/b.mp3"), QStringLiteral("tone1k_mono_44k"));
    list.InsertSong(0, *a);
    list.AppendDroppedFiles({ dropped });

    const QString m3u = home.file(QStringLiteral("set.m3u"));
    dialogs.answers.enqueue(m3u);
    ASSERT_TRUE(commands.SavePlaylist());
    // The library song's 00:03 is written as 3 seconds. The dropped file has no artist or title
    // here, so its base name "b" serves as the title, and -1 stands for an unknown length.
    EXPECT_EQ(read(m3u), "#EXTM3U\n#EXTINF:3,Abba - Waterloo\n" + a->GetFullPath().toUtf8() + "\n#EXTINF:-1,b\n"
                             + dropped.toUtf8() + "\n");
    EXPECT_TRUE(dialogs.requests[0].filter.contains(QStringLiteral("M3U Play Lists(*.m3u *.m3u8)")));
    EXPECT_TRUE(dialogs.requests[0].filter.contains(QStringLiteral("PLS Play Lists(*.pls)")));

    const QString pls = home.file(QStringLiteral("set.pls"));
    // SavePlaylistFile takes the path directly and opens no dialog; the extension alone selects
    // the PLS format.
    ASSERT_TRUE(commands.SavePlaylistFile(pls));
    EXPECT_TRUE(read(pls).startsWith("[playlist]\nFile1=" + a->GetFullPath().toUtf8() + "\nTitle1=Abba - Waterloo\n"));

    const std::vector<PlayListEntry> expected {
        { QStringLiteral("a.mp3"), 0, QStringLiteral("00:03"), QStringLiteral("128"), QStringLiteral("Abba"), a->GetFullPath() },
        { dropped, kTagLoadedPath, QStringLiteral("00:02"), {}, {} },
    };
    // Both files must give the same entries as a .doc list does. The list is emptied before each
    // load, so nothing left from the previous round can make the comparison pass.
    for (const QString& file : { m3u, pls }) {
        list.RemoveAll();
        dialogs.answers.enqueue(file);
        ASSERT_TRUE(commands.LoadPlaylist());
        EXPECT_EQ(list.Entries(), expected) << file.toStdString();
    }
    // The first filter for loading covers every type at once, while the first one for saving names
    // *.doc alone.
    EXPECT_TRUE(dialogs.requests.last().filter.startsWith(QStringLiteral("Play Lists(*.doc *.m3u *.m3u8 *.pls)")));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Commands, EntriesThatNameNoFileHereAreLeftOutWithAWarning)
{
    CSongRecord* a = addSong(QStringLiteral("Music"), QStringLiteral("a.mp3"));
    const QString file = home.file(QStringLiteral("from windows.m3u8"));
    // The list lies in the home folder, so "Music/a.mp3" means the song added above. The drive
    // letter path cannot name a file here, and the lines end in CR LF as a Windows program would
    // write them.
    ASSERT_TRUE(write(file, "#EXTM3U\r\n#EXTINF:200,Somebody - Something\r\nC:\\Users\\dj\\Music\\x.mp3\r\n"
                            "Music/a.mp3\r\n"));
    // Leaving out an entry does not make the load fail: it returns true and reports the loss in
    // one warning.
    ASSERT_TRUE(commands.LoadPlaylistFile(file));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0).tag, a->GetSongId()); // relative to the list's folder: the library song
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("One entry of \"%1\" names no file").arg(file)));
    EXPECT_TRUE(messages.shown[0].text.endsWith(QStringLiteral("C:\\Users\\dj\\Music\\x.mp3")));

    // An entry with a NUL byte would play the file its path names up to the NUL.
    const QString nul = home.file(QStringLiteral("nul.m3u"));
    // The length is passed explicitly because QByteArray would otherwise stop at the first NUL. It
    // is 11 + 1 + 4 + 1 for the first line and 11 + 1 for the second, 29 bytes in all.
    ASSERT_TRUE(write(nul, QByteArray("Music/a.mp3\0junk\nMusic/a.mp3\n", 29)));
    ASSERT_TRUE(commands.LoadPlaylistFile(nul));
    // One entry, not two or three: the load replaces the earlier contents, and of the two lines
    // only the one without the NUL is accepted.
    ASSERT_EQ(list.GetCount(), 1);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(messages.shown[1].text.startsWith(QStringLiteral("One entry of \"%1\" names no file").arg(nul)));
    // The message shows the NUL as the visible text \x00, so the whole entry can be read past that
    // point.
    EXPECT_TRUE(messages.shown[1].text.endsWith(QStringLiteral("Music/a.mp3\\x00junk")));

    // A PLS file without its section is not a play list.
    const QString pls = home.file(QStringLiteral("broken.pls"));
    ASSERT_TRUE(write(pls, "File1=/music/a.mp3\n"));
    EXPECT_FALSE(commands.LoadPlaylistFile(pls));
    // The entry from the previous load is gone as well: a file that is not recognised leaves the
    // list empty instead of restoring it.
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(messages.shown.last().text, QStringLiteral("This file is not a PLS play list: it has no [playlist] section."));
}

TEST_F(Commands, FilesToOpenQueueSongsAndTheSongsOfPlayLists)
{
    CSongRecord* a = addSong(QStringLiteral("Music"), QStringLiteral("a.mp3"), QStringLiteral("Abba"), 128);
    const QString other = copyFixture(QStringLiteral("x/b.mp3"), QStringLiteral("tone1k_mono_44k"));
    const QString m3u = home.file(QStringLiteral("set.m3u"));
    ASSERT_TRUE(write(m3u, "x/b.mp3\nMusic/a.mp3\n"));
    const QString notes = home.file(QStringLiteral("notes.txt"));

    // The result counts queued entries, not files given: 1 for the song, 2 from the M3U list, 1
    // for the other file and 0 for the notes make 4.
    EXPECT_EQ(commands.AppendFiles({ a->GetFullPath(), m3u, other, notes }), 4);
    // The songs of the play list take its place in the order given, and in their own order:
    // x/b.mp3 first, then Music/a.mp3.
    EXPECT_EQ(texts(), (QStringList { QStringLiteral("a.mp3"), other, QStringLiteral("a.mp3"), other }));
    EXPECT_EQ(list.GetAt(0).artist, QStringLiteral("Abba"));
    // A file outside the library still gets its length, even when it was queued through a play
    // list.
    EXPECT_EQ(list.GetAt(1).length, QStringLiteral("00:02"));
    ASSERT_EQ(messages.shown.size(), 1); // the text file is not queued
    EXPECT_TRUE(messages.shown[0].text.endsWith(notes));
}

TEST_F(Commands, LoadMatchesLibraryPathsExactlyAndKeepsMissingFiles)
{
    CSongRecord* a = addSong(QStringLiteral("Music"), QStringLiteral("a.mp3"));
    const QString upper = home.file(QStringLiteral("MUSIC/a.mp3")); // another spelling: not the library song
    copyFixture(QStringLiteral("MUSIC/a.mp3"));
    const QString missing = home.file(QStringLiteral("nowhere/c.mp3"));
    const QString file = home.file(QStringLiteral("list.doc"));
    // The five lines also mix endings: LF, CR LF, and none after the last. Each must still give
    // one entry.
    ASSERT_TRUE(write(file, "Spinhall Playlist\n" + upper.toUtf8() + "   |   \n" + missing.toUtf8() + "   |   \r\n"
                                + a->GetFullPath().toUtf8() + "   |   \n" + "a.mp3   |   \n" + "Music/a.mp3   |   "));
    // This copy has the same name as the library song but another length, 00:05 against 00:03, so
    // the expected entries show which of the two files "a.mp3" was taken for.
    copyFixture(QStringLiteral("a.mp3"), QStringLiteral("ramp_stereo_44k_vbr")); // beside the list

    ASSERT_TRUE(commands.LoadPlaylistFile(file));
    // A relative path is first joined to the list's folder and then compared with the library's
    // full paths. So "a.mp3" does not match the library song of that name, while "Music/a.mp3"
    // does.
    const std::vector<PlayListEntry> expected {
        { upper, kTagLoadedPath, QStringLiteral("00:03"), {}, {} },
        { missing, kTagLoadedPath, {}, {}, {} },                              // kept, without a length
        { QStringLiteral("a.mp3"), 0, QStringLiteral("00:03"), QStringLiteral("0"), {}, a->GetFullPath() }, // the library song
        { home.file(QStringLiteral("a.mp3")), kTagLoadedPath, QStringLiteral("00:05"), {}, {} }, // beside the list
        { QStringLiteral("a.mp3"), 0, QStringLiteral("00:03"), QStringLiteral("0"), {}, a->GetFullPath() }, // relative, in the library
    };
    EXPECT_EQ(list.Entries(), expected);
}

TEST_F(Commands, AFileThatIsNotAPlayListLeavesTheListEmpty)
{
    list.InsertEntry(0, { QStringLiteral("/x/old.mp3"), kTagDroppedFile });
    const QString file = home.file(QStringLiteral("notes.doc"));
    // The second line is a well-formed entry, so it is the wrong first line alone that makes the
    // file unacceptable.
    ASSERT_TRUE(write(file, "Shopping list\n/a/x.mp3   |   \n"));
    EXPECT_FALSE(commands.LoadPlaylistFile(file));
    EXPECT_TRUE(list.IsEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("This file is not a Spinhall Playlist. Make sure you selected a Spinhall Playlist"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Spinhall"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);

    // A file that cannot be read: a message, and the list stays empty too.
    list.InsertEntry(0, { QStringLiteral("/x/old.mp3"), kTagDroppedFile });
    EXPECT_FALSE(commands.LoadPlaylistFile(home.file(QStringLiteral("absent.doc"))));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(messages.shown.size(), 2);
}

TEST_F(Commands, CancelledDialogsChangeNothing)
{
    list.InsertEntry(0, { QStringLiteral("/x/old.mp3"), kTagDroppedFile });
    // No answer was queued, which the scripted dialog treats as a cancel.
    EXPECT_FALSE(commands.LoadPlaylist());
    EXPECT_FALSE(commands.SavePlaylist());
    // A cancelled load keeps the entries, unlike a load that fails: the list may be emptied only
    // once a file has been chosen.
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(dialogs.requests.size(), 2);
}

TEST_F(Commands, AFailedSaveSaysSoAndKeepsTheOldFile)
{
    list.InsertEntry(0, { QStringLiteral("/x/b.mp3"), kTagDroppedFile });
    // The folder does not exist, so the file cannot be created; the command returns false and
    // shows one message.
    EXPECT_FALSE(commands.SavePlaylistFile(home.file(QStringLiteral("no/such/folder/list.doc"))));
    EXPECT_EQ(messages.shown.size(), 1);

    const QString file = home.file(QStringLiteral("list.doc"));
    ASSERT_TRUE(write(file, "Spinhall Playlist\n/old.mp3   |   \n"));
    ASSERT_TRUE(commands.SavePlaylistFile(file)); // replaces it whole
    EXPECT_EQ(read(file), QByteArray("Spinhall Playlist\n/x/b.mp3   |   \n"));
}

TEST_F(Commands, APathTheFileCannotHoldIsLeftOutAndNamedTheRestReadsBackExactly)
{
    // One path and whether it is expected to survive a save to the .doc format and a load back.
    struct Case {
        QString path;
        bool kept;
    };
    // The reader takes what stands before the first bar and drops white space at its end. A bar, a
    // line feed or trailing white space would therefore read back as a different path, so such
    // paths are refused. Blanks, tabs and carriage returns inside a name do no harm, nor do bytes
    // that are not valid UTF-8.
    const Case cases[] {
        { QStringLiteral("/m/plain.mp3"), true },
        { QStringLiteral("/m/a|b.mp3"), false },
        { QStringLiteral("/m/mid | bar.mp3"), false },
        { QStringLiteral("/m/space at end.mp3 "), false },
        { QStringLiteral("/m/tab at end.mp3\t"), false },
        { QStringLiteral("/m/two\nlines.mp3"), false },
        { QStringLiteral("/m/cr at end.mp3\r"), false },
        { QStringLiteral("/m/cr\rinside.mp3"), true },
        { QStringLiteral("/m/tab\tinside.mp3"), true },
        { QStringLiteral("/m/ blanks inside .mp3"), true },
        { decodeFileName("/m/\xff\xfe.mp3"), true },
        { QStringLiteral("/m/caf\u00e9 \u266b.mp3"), true },
    };
    // A library song whose name the file cannot hold is left out the same way.
    CSongRecord* barred = addSong(QStringLiteral("Music"), QStringLiteral("x|y.mp3"));
    list.InsertSong(0, *barred);
    QStringList kept;
    for (const Case& c : cases) {
        // Inserting at the current count appends, so the list and the expected names in kept stay
        // in the same order.
        list.InsertEntry(list.GetCount(), { c.path, kTagDroppedFile });
        if (c.kept)
            kept << c.path;
    }

    const QString file = home.file(QStringLiteral("list.doc"));
    // The save succeeds although entries were left out, and a single message names all of them.
    ASSERT_TRUE(commands.SavePlaylistFile(file));
    ASSERT_EQ(messages.shown.size(), 1);
    const QString text = messages.shown[0].text;
    EXPECT_TRUE(text.contains(file)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"%1\" (holds a \"|\")").arg(barred->GetFullPath())));
    EXPECT_TRUE(text.contains(QStringLiteral("\"/m/two\\nlines.mp3\" (holds a line break)")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"/m/space at end.mp3 \" (ends with white space)")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"/m/cr at end.mp3\\r\"")));
    // Checked in both directions: each refused path is named in the message, and no path that was
    // written is. The path is compared in its printable form, as the message escapes line breaks
    // and similar characters.
    for (const Case& c : cases)
        EXPECT_EQ(text.contains(printableFileName(c.path)), !c.kept) << c.path.toStdString();

    list.RemoveAll();
    ASSERT_TRUE(commands.LoadPlaylistFile(file));
    EXPECT_EQ(texts(), kept);
}

TEST_F(Commands, ClearAsksAndOnlyYesClears)
{
    // An answer to the question and the number of entries left after it.
    struct Case {
        MsgAnswer answer;
        int left;
    };
    for (const Case& c : { Case { MsgAnswer::No, 2 }, Case { MsgAnswer::Cancel, 2 }, Case { MsgAnswer::Yes, 0 } }) {
        list.RemoveAll();
        list.InsertEntry(0, { QStringLiteral("/x/a.mp3"), kTagDroppedFile });
        list.InsertEntry(1, { QStringLiteral("/x/b.mp3"), kTagDroppedFile });
        // Messages are cleared in each round so that the count below covers one question only.
        messages.shown.clear();
        messages.answers.enqueue(c.answer);
        // Clearing concerns the whole list, so it works with -1, no selected entry.
        commands.Execute(kCmdClearList, -1);
        EXPECT_EQ(list.GetCount(), c.left);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("Are you sure you want to clear the play list?"));
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Clear List?"));
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Question);
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNoCancel);
    }
}

TEST_F(Commands, RemoveTakesOnlyTheSelectedEntry)
{
    for (const char* t : { "/x/a.mp3", "/x/b.mp3", "/x/c.mp3" })
        list.InsertEntry(list.GetCount(), { QString::fromLatin1(t), kTagDroppedFile });
    // Removing needs a selected entry and is disabled for -1, while clearing stays enabled without
    // one.
    EXPECT_FALSE(PlayListCommands::IsEnabled(kCmdRemoveItem, -1));
    EXPECT_TRUE(PlayListCommands::IsEnabled(kCmdRemoveItem, 0));
    EXPECT_TRUE(PlayListCommands::IsEnabled(kCmdClearList, -1));
    commands.Execute(kCmdRemoveItem, 1);
    EXPECT_EQ(texts(), (QStringList { "/x/a.mp3", "/x/c.mp3" }));
    // Execute itself must also ignore a removal with -1, whatever the menu allowed; the two
    // entries remain.
    commands.Execute(kCmdRemoveItem, -1);
    EXPECT_EQ(list.GetCount(), 2);
}
