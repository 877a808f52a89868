// The play list's menu commands on real files: save and load round trips, the library
// look-up by path, files that are not play lists, clearing with its question.

#include "platform/FileDialogs.h"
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
    list.InsertSong(0, *a);
    list.AppendDroppedFiles({ dropped });

    const QString file = home.file(QStringLiteral("list.doc"));
    dialogs.answers.enqueue(file);
    EXPECT_TRUE(commands.SavePlaylist());
    EXPECT_EQ(read(file), "Spinhall Playlist\n" + a->GetFullPath().toUtf8() + "   |   \n" + dropped.toUtf8() + "   |   \n");
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].filter, QStringLiteral("Play Lists(*.doc)"));
    EXPECT_EQ(dialogs.requests[0].defaultSuffix, QStringLiteral("doc"));
    EXPECT_EQ(dialogs.requests[0].fileName, QStringLiteral("PlayList"));

    // Loading it back gives the two kinds of entry.
    list.RemoveAll();
    dialogs.answers.enqueue(file);
    EXPECT_TRUE(commands.LoadPlaylist());
    const std::vector<PlayListEntry> expected {
        { QStringLiteral("a.mp3"), 0, QStringLiteral("00:03"), QStringLiteral("128"), QStringLiteral("Abba"), a->GetFullPath() },
        { dropped, kTagLoadedPath, QStringLiteral("00:02"), {}, {} },
    };
    EXPECT_EQ(list.Entries(), expected);
    EXPECT_TRUE(dialogs.requests[1].defaultSuffix.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Commands, LoadMatchesLibraryPathsExactlyAndKeepsMissingFiles)
{
    CSongRecord* a = addSong(QStringLiteral("Music"), QStringLiteral("a.mp3"));
    const QString upper = home.file(QStringLiteral("MUSIC/a.mp3")); // another spelling: not the library song
    copyFixture(QStringLiteral("MUSIC/a.mp3"));
    const QString missing = home.file(QStringLiteral("nowhere/c.mp3"));
    const QString file = home.file(QStringLiteral("list.doc"));
    ASSERT_TRUE(write(file, "Spinhall Playlist\n" + upper.toUtf8() + "   |   \n" + missing.toUtf8() + "   |   \r\n"
                                + a->GetFullPath().toUtf8() + "   |   \n" + "a.mp3   |   \n" + "Music/a.mp3   |   "));
    copyFixture(QStringLiteral("a.mp3"), QStringLiteral("ramp_stereo_44k_vbr")); // beside the list

    ASSERT_TRUE(commands.LoadPlaylistFile(file));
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
    EXPECT_FALSE(commands.LoadPlaylist());
    EXPECT_FALSE(commands.SavePlaylist());
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(dialogs.requests.size(), 2);
}

TEST_F(Commands, AFailedSaveSaysSoAndKeepsTheOldFile)
{
    list.InsertEntry(0, { QStringLiteral("/x/b.mp3"), kTagDroppedFile });
    EXPECT_FALSE(commands.SavePlaylistFile(home.file(QStringLiteral("no/such/folder/list.doc"))));
    EXPECT_EQ(messages.shown.size(), 1);

    const QString file = home.file(QStringLiteral("list.doc"));
    ASSERT_TRUE(write(file, "Spinhall Playlist\n/old.mp3   |   \n"));
    ASSERT_TRUE(commands.SavePlaylistFile(file)); // replaces it whole
    EXPECT_EQ(read(file), QByteArray("Spinhall Playlist\n/x/b.mp3   |   \n"));
}

TEST_F(Commands, ClearAsksAndOnlyYesClears)
{
    struct Case {
        MsgAnswer answer;
        int left;
    };
    for (const Case& c : { Case { MsgAnswer::No, 2 }, Case { MsgAnswer::Cancel, 2 }, Case { MsgAnswer::Yes, 0 } }) {
        list.RemoveAll();
        list.InsertEntry(0, { QStringLiteral("/x/a.mp3"), kTagDroppedFile });
        list.InsertEntry(1, { QStringLiteral("/x/b.mp3"), kTagDroppedFile });
        messages.shown.clear();
        messages.answers.enqueue(c.answer);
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
    EXPECT_FALSE(PlayListCommands::IsEnabled(kCmdRemoveItem, -1));
    EXPECT_TRUE(PlayListCommands::IsEnabled(kCmdRemoveItem, 0));
    EXPECT_TRUE(PlayListCommands::IsEnabled(kCmdClearList, -1));
    commands.Execute(kCmdRemoveItem, 1);
    EXPECT_EQ(texts(), (QStringList { "/x/a.mp3", "/x/c.mp3" }));
    commands.Execute(kCmdRemoveItem, -1);
    EXPECT_EQ(list.GetCount(), 2);
}
