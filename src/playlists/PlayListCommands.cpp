/*
 * Carries out the play list's menu commands and moves play list files between disk and the model.
 * Loading reads the bytes, takes the format from the path, has readPlayList turn them into paths,
 * and makes each path an entry through entryForPath. Saving goes the other way: each entry is
 * resolved to a path, a title and a length, writePlayList formats them, and the file is written
 * atomically. Problems are shown to the user where they occur, so the bool results only tell
 * callers whether the step went through.
 */
#include "playlists/PlayListCommands.h"

#include "audio/SongFormats.h"
#include "library/CSongArray.h"
#include "platform/AtomicFile.h"
#include "platform/FileDialogs.h"
#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "playlists/PlayListFile.h"
#include "playlists/PlayListFormats.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayListResolve.h"

#include <QFileInfo>

#include <utility>

namespace {

FileDialogRequest playListDialog(const QString& filter, const QString& defaultSuffix, const QString& proposedName)
{
    FileDialogRequest request;
    request.filter = filter;
    request.defaultSuffix = defaultSuffix;
    request.fileName = proposedName;
    return request;
}

} // namespace

QString notAPlayListMessage(PlayListFormat format)
{
    if (format == PlayListFormat::Pls)
        return QStringLiteral("This file is not a PLS play list: it has no [playlist] section.");
    return QStringLiteral("This file is not a Spinhall Playlist. Make sure you selected a Spinhall Playlist");
}

QString skippedEntriesMessage(const QString& listPath, const QStringList& skipped)
{
    // At most five entries are listed: seven skipped ones give five lines and a line of dots,
    // while the count in the text still says 7.
    QStringList shown;
    for (const QString& entry : skipped.mid(0, 5))
        shown.append(printableFileName(entry));
    if (skipped.size() > shown.size())
        shown.append(QStringLiteral("..."));
    const QString count = skipped.size() == 1 ? QStringLiteral("One entry of \"%1\" names")
                                              : QStringLiteral("%1 entries of \"%2\" name").arg(skipped.size());
    const QString rest = QStringLiteral(" no file on this computer (a Windows path, a web address or a path with a NUL "
                                        "byte in it) and %1 left out:\n")
                             .arg(skipped.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    // One placeholder is still open here in either wording: %1 for a single entry, or %2 for
    // several, whose %1 already took the number. The entries are joined on after arg, so a percent
    // sign in a file name is not taken for a placeholder.
    return (count + rest).arg(listPath) + shown.join(QLatin1Char('\n'));
}

QString displayTitle(const ResolvedEntry& entry)
{
    if (entry.song) {
        const QString title = entry.song->GetTitle();
        const QString artist = entry.song->GetArtist();
        // An artist without a title is not enough; such a song falls through to its file name, of
        // which only the last extension is cut: "a.b.mp3" gives "a.b".
        if (!title.isEmpty())
            return artist.isEmpty() ? title : artist + QStringLiteral(" - ") + title;
    }
    return QFileInfo(entry.path).completeBaseName();
}

PlayListCommands::PlayListCommands(PlayListModel& list, const CSongArray& songs, MessageService& messages,
                                   FileDialogs& dialogs)
    : m_list(list)
    , m_songs(songs)
    , m_messages(messages)
    , m_dialogs(dialogs)
{
}

bool PlayListCommands::IsEnabled(PlayListCommand command, int selectedRow)
{
    return command != kCmdRemoveItem || selectedRow >= 0;
}

void PlayListCommands::Execute(PlayListCommand command, int selectedRow)
{
    // The results are dropped, since a load or save that failed has already shown its message and
    // a cancelled one needs none.
    switch (command) {
    case kCmdRemoveItem:
        RemoveItem(selectedRow);
        break;
    case kCmdClearList:
        ClearList();
        break;
    case kCmdLoadPlaylist:
        LoadPlaylist();
        break;
    case kCmdSavePlaylist:
        SavePlaylist();
        break;
    }
}

void PlayListCommands::RemoveItem(int selectedRow)
{
    m_list.RemoveAt(selectedRow);
}

bool PlayListCommands::ClearList()
{
    const MsgAnswer answer = m_messages.show({ QStringLiteral("Are you sure you want to clear the play list?"),
                                               QStringLiteral("Clear List?"), MsgIcon::Question,
                                               MsgButtons::YesNoCancel });
    if (answer != MsgAnswer::Yes)
        return false;
    m_list.RemoveAll();
    return true;
}

bool PlayListCommands::LoadPlaylist()
{
    const QString path = m_dialogs.openFile(playListDialog(playListOpenFilter(), QString(), QString()));
    return !path.isEmpty() && LoadPlaylistFile(path);
}

bool PlayListCommands::SavePlaylist()
{
    const QString path =
        m_dialogs.saveFile(playListDialog(playListSaveFilter(), QStringLiteral("doc"), QStringLiteral("PlayList")));
    return !path.isEmpty() && SavePlaylistFile(path);
}

bool PlayListCommands::LoadPlaylistFile(const QString& path)
{
    // Emptied before the file is read, so a file that cannot be opened leaves the list empty too.
    m_list.RemoveAll();
    return AppendPlaylistFile(path);
}

bool PlayListCommands::AppendPlaylistFile(const QString& path)
{
    QByteArray bytes;
    if (!readWholeFile(path, bytes)) {
        m_messages.show({ QStringLiteral("The play list \"%1\" could not be opened.").arg(path), appTitle(),
                          MsgIcon::Warning });
        return false;
    }
    const PlayListFormat format = playListFormatOf(path);
    // The list file's own folder is passed along, not the working directory, so the outcome does
    // not depend on where the program was started.
    const ListedPaths listed = readPlayList(format, bytes, QFileInfo(path).absolutePath());
    if (!listed.recognised) {
        m_messages.show({ notAPlayListMessage(format), appTitle(), MsgIcon::Information });
        return false;
    }
    // All entries are built first and added in one call. Nothing has been added if the file could
    // not be read or was not recognised.
    std::vector<PlayListEntry> entries;
    entries.reserve(size_t(listed.paths.size()));
    for (const QString& fullPath : listed.paths)
        entries.push_back(entryForPath(fullPath));
    m_list.AppendEntries(std::move(entries));
    // Skipped entries do not make the load fail: the rest is already in the list and the result is
    // true.
    if (!listed.skipped.isEmpty())
        m_messages.show({ skippedEntriesMessage(path, listed.skipped), appTitle(), MsgIcon::Warning });
    return true;
}

PlayListEntry PlayListCommands::entryForPath(const QString& fullPath) const
{
    // The library is asked first, and only a path it does not know goes to loadedPathEntry.
    // AppendPlaylistFile and AppendFiles both come through here, so a song opened directly gets
    // the same entry as one named in a play list.
    if (const CSongRecord* song = m_songs.FindByPath(fullPath))
        return libraryEntry(*song, song->GetFileName());
    return loadedPathEntry(fullPath);
}

int PlayListCommands::AppendFiles(const QStringList& paths)
{
    const int before = m_list.GetCount();
    std::vector<PlayListEntry> songs;
    QStringList ignored;
    for (const QString& path : paths) {
        if (isDroppableSongFile(path)) {
            songs.push_back(entryForPath(path));
        } else if (isForeignPlayListFile(path) || path.endsWith(QLatin1String(".doc"), Qt::CaseInsensitive)) {
            // The songs collected so far go in before the play list's, which keeps the order
            // given: a song, a play list of three and another song end up as rows 1, 2 to 4 and 5
            // of the new ones. The exchange leaves an empty vector to collect the songs that
            // follow.
            m_list.AppendEntries(std::exchange(songs, {}));
            AppendPlaylistFile(path);
        } else {
            ignored.append(path);
        }
    }
    m_list.AppendEntries(std::move(songs));
    if (!ignored.isEmpty())
        m_messages.show({ QStringLiteral("Spinhall plays song files (%1) and play lists; these were not added:\n%2")
                              .arg(songFileExtensions().join(QStringLiteral(", ")))
                              .arg(ignored.join(QLatin1Char('\n'))),
                          appTitle(), MsgIcon::Information });
    // Taken from the list's count, so songs that came out of play lists are included and a play
    // list that failed to load adds nothing.
    return m_list.GetCount() - before;
}

int PlayListCommands::AppendDroppedFiles(const QStringList& paths)
{
    const int before = m_list.GetCount();
    QStringList files;
    for (const QString& path : paths) {
        // Only play lists of other players are taken out here. A ".doc" file stays with the rest
        // for the model's drop rule, unlike in AppendFiles, which loads it as a play list.
        if (!isForeignPlayListFile(path)) {
            files.append(path);
            continue;
        }
        // Hands over the files before this play list first, so that the drop order holds.
        m_list.AppendDroppedFiles(std::exchange(files, {}));
        AppendPlaylistFile(path);
    }
    m_list.AppendDroppedFiles(files);
    return m_list.GetCount() - before;
}

bool PlayListCommands::SavePlaylistFile(const QString& path)
{
    // The format is needed before the loop, because a Spinhall file holds no lengths and its save
    // can skip measuring those still pending. For other formats the save waits for each
    // measurement.
    const PlayListFormat format = playListFormatOf(path);
    std::vector<PlayListSong> songs;
    songs.reserve(m_list.Entries().size());
    for (const PlayListEntry& entry : m_list.Entries()) {
        const ResolvedEntry resolved = ResolvePlayListEntry(entry, m_songs);
        // A length still being measured is measured here, for the types that hold one.
        const QString length = entry.lengthPending && format != PlayListFormat::Spinhall
            ? lengthTextOf(lengthSourcePath(entry))
            : entry.length;
        songs.push_back({ resolved.path, displayTitle(resolved), secondsOfLengthText(length) });
    }
    QStringList refused;
    const QByteArray bytes = writePlayList(format, songs, &refused);
    QString error;
    if (!writeFileAtomically(path, bytes, &error)) {
        m_messages.show({ QStringLiteral("The play list could not be saved as \"%1\".\n%2").arg(path, error), appTitle(),
                          MsgIcon::Warning });
        return false;
    }
    // Shown only after the write succeeded, since its text says the list was saved. Songs left out
    // still count as a successful save.
    if (!refused.isEmpty())
        m_messages.show({ leftOutOfPlayListMessage(path, refused), appTitle(), MsgIcon::Warning });
    return true;
}

// Each path starts with its own line break, so the callers put the text straight after a colon.
// CurrentPlayList uses it for its own message as well.
QString refusedPathsText(const QStringList& refused)
{
    QString names;
    for (const QString& p : refused)
        names += QStringLiteral("\n\"%1\" (%2)").arg(printableFileName(p), playListPathProblem(p));
    return names;
}

QString leftOutOfPlayListMessage(const QString& listPath, const QStringList& refused)
{
    // Both values go in with one arg call; with two calls, a "%2" inside the file name would be
    // replaced by the second.
    return QStringLiteral("The play list was saved as \"%1\" without these songs, because a play list file cannot "
                          "hold their paths:%2")
        .arg(listPath, refusedPathsText(refused));
}
