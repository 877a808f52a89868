#include "playlists/PlayListCommands.h"

#include "library/CSongArray.h"
#include "platform/AtomicFile.h"
#include "platform/FileDialogs.h"
#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "playlists/PlayListFile.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayListResolve.h"

#include <QFileInfo>

namespace {

FileDialogRequest playListDialog(const QString& defaultSuffix, const QString& proposedName)
{
    FileDialogRequest request;
    request.filter = QStringLiteral("Play Lists(*.doc)");
    request.defaultSuffix = defaultSuffix;
    request.fileName = proposedName;
    return request;
}

} // namespace

QString notAPlayListMessage()
{
    return QStringLiteral("This file is not a Spinhall Playlist. Make sure you selected a Spinhall Playlist");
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
    const QString path = m_dialogs.openFile(playListDialog(QString(), QString()));
    return !path.isEmpty() && LoadPlaylistFile(path);
}

bool PlayListCommands::SavePlaylist()
{
    const QString path = m_dialogs.saveFile(playListDialog(QStringLiteral("doc"), QStringLiteral("PlayList")));
    return !path.isEmpty() && SavePlaylistFile(path);
}

bool PlayListCommands::LoadPlaylistFile(const QString& path)
{
    m_list.RemoveAll();
    QByteArray bytes;
    if (!readWholeFile(path, bytes)) {
        m_messages.show({ QStringLiteral("The play list \"%1\" could not be opened.").arg(path), appTitle(),
                          MsgIcon::Warning });
        return false;
    }
    const auto listed = parsePlayListFile(bytes);
    if (!listed) {
        m_messages.show({ notAPlayListMessage(), appTitle(), MsgIcon::Information });
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    std::vector<PlayListEntry> entries;
    entries.reserve(size_t(listed->size()));
    for (const QString& line : *listed) {
        const QString fullPath = listedPathToFullPath(line, folder);
        if (const CSongRecord* song = m_songs.FindByPath(fullPath))
            entries.push_back(libraryEntry(*song, song->GetFileName()));
        else
            entries.push_back(PlayListEntry { fullPath, kTagLoadedPath, lengthTextOf(fullPath), {}, {} });
    }
    m_list.AppendEntries(std::move(entries));
    return true;
}

bool PlayListCommands::SavePlaylistFile(const QString& path)
{
    QStringList paths;
    paths.reserve(m_list.GetCount());
    for (const PlayListEntry& entry : m_list.Entries())
        paths.append(ResolvePlayListEntry(entry, m_songs).path);
    QStringList refused;
    const QByteArray bytes = formatPlayListFile(paths, &refused);
    QString error;
    if (!writeFileAtomically(path, bytes, &error)) {
        m_messages.show({ QStringLiteral("The play list could not be saved as \"%1\".\n%2").arg(path, error), appTitle(),
                          MsgIcon::Warning });
        return false;
    }
    if (!refused.isEmpty())
        m_messages.show({ leftOutOfPlayListMessage(path, refused), appTitle(), MsgIcon::Warning });
    return true;
}

QString leftOutOfPlayListMessage(const QString& listPath, const QStringList& refused)
{
    QString names;
    for (const QString& p : refused)
        names += QStringLiteral("\n\"%1\" (%2)").arg(printableFileName(p), playListPathProblem(p));
    return QStringLiteral("The play list was saved as \"%1\" without these songs, because a play list file cannot "
                          "hold their paths:%2")
        .arg(listPath, names);
}
