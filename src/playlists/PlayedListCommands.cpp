#include "playlists/PlayedListCommands.h"

#include "library/CSongArray.h"
#include "library/SongText.h"
#include "platform/AtomicFile.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "playlists/PlayListFile.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayedListModel.h"

#include <algorithm>

QByteArray formatSavedPlayedList(const std::vector<CPlayedRecord>& records, const QStringList& paths)
{
    QByteArray out(kPlayListHeader);
    out += '\n';
    for (size_t i = 0; i < records.size(); ++i) {
        const CPlayedRecord& r = records[i];
        out += pathBytes(paths.value(qsizetype(i)));
        out += "   |   ";
        out += r.date.toLatin1();
        out += "   |  ";
        out += r.time.toLatin1();
        out += "  |  ";
        out += r.length.toLatin1();
        out += "  |  ";
        out += QByteArray::number(r.bpm);
        out += '\n';
    }
    return out;
}

PlayedListCommands::PlayedListCommands(PlayedListModel& played, PlayListModel& playList, const CSongArray& songs,
                                       MessageService& messages, FileDialogs& dialogs)
    : m_played(played)
    , m_playList(playList)
    , m_songs(songs)
    , m_messages(messages)
    , m_dialogs(dialogs)
{
}

bool PlayedListCommands::IsEnabled(PlayedListCommand command, bool anySelected)
{
    return command == kCmdPrintPlayed || anySelected;
}

bool PlayedListCommands::SaveList()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("Play Lists(*.doc)");
    request.defaultSuffix = QStringLiteral("doc");
    request.fileName = QStringLiteral("PlayedList");
    const QString path = m_dialogs.saveFile(request);
    return !path.isEmpty() && SaveListFile(path);
}

QString PlayedListCommands::RecordPath(const CPlayedRecord& record) const
{
    if (isFullPathText(record.name))
        return record.name;
    // Identifiers are given out again by a full refresh: the song with the record's
    // identifier counts only when it still has the record's file name.
    if (const CSongRecord* song = m_songs.FindById(record.songId); song && song->GetFileName() == record.name)
        return song->GetFullPath();
    if (const CSongRecord* song = m_songs.FindByFileName(record.name))
        return song->GetFullPath();
    return record.name;
}

bool PlayedListCommands::SaveListFile(const QString& path)
{
    QStringList paths;
    paths.reserve(m_played.GetCount());
    for (const CPlayedRecord& record : m_played.Records())
        paths.append(RecordPath(record));
    QString error;
    if (!writeFileAtomically(path, formatSavedPlayedList(m_played.Records(), paths), &error)) {
        m_messages.show({ QStringLiteral("The played list could not be saved as \"%1\".\n%2").arg(path, error),
                          appTitle(), MsgIcon::Warning });
        return false;
    }
    return true;
}

void PlayedListCommands::Clear()
{
    m_played.RemoveAll();
}

int PlayedListCommands::QueueAgain(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    int queued = 0;
    QStringList missing;
    for (int row : rows) {
        if (row < 0 || row >= m_played.GetCount())
            continue;
        const CPlayedRecord& record = m_played.GetAt(row);
        if (const CSongRecord* song = m_songs.FindByFileName(record.name)) {
            m_playList.InsertSong(m_playList.GetCount(), *song, record.name);
            ++queued;
        } else if (isFullPathText(record.name)) {
            if (const CSongRecord* byPath = m_songs.FindByPath(record.name))
                m_playList.InsertSong(m_playList.GetCount(), *byPath);
            else
                m_playList.InsertEntry(m_playList.GetCount(),
                                       PlayListEntry { record.name, kTagLoadedPath, lengthTextOf(record.name), {}, {} });
            ++queued;
        } else {
            missing.append(record.name);
        }
    }
    if (!missing.isEmpty()) {
        constexpr qsizetype kNamesShown = 10;
        QString names = QStringList(missing.mid(0, kNamesShown)).join(QLatin1Char('\n'));
        if (missing.size() > kNamesShown)
            names += QStringLiteral("\n(and %1 more)").arg(missing.size() - kNamesShown);
        m_messages.show({ QStringLiteral("These songs are no longer in the song library and were not queued:\n%1")
                              .arg(names),
                          appTitle(), MsgIcon::Information });
    }
    return queued;
}
