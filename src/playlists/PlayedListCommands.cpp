/*
 * Runs the played list's commands on two models: it saves or clears the played records, turns them
 * back into play list entries, and logs a song that has started. Saving first resolves each record
 * to a path, then formats all lines in memory and writes them in one go. Queueing looks each
 * record up in the library again, so the entry reflects the library as it is now. Problems met
 * along the way are collected and shown in a single message after the work.
 */
#include "playlists/PlayedListCommands.h"

#include "library/CSongArray.h"
#include "library/SongText.h"
#include "platform/AtomicFile.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "playlists/PlayListCommands.h"
#include "playlists/PlayListFile.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayListResolve.h"
#include "playlists/PlayedListModel.h"

#include <algorithm>

namespace {

QByteArray columnText(const QString& text)
{
    QByteArray bytes = text.toLatin1();
    // Each break character becomes one space, so a carriage return and line feed pair leaves two.
    bytes.replace('\n', ' ').replace('\r', ' ');
    return bytes;
}

} // namespace

QByteArray formatSavedPlayedList(const std::vector<CPlayedRecord>& records, const QStringList& paths,
                                 QStringList* refused)
{
    QByteArray out(kPlayListHeader);
    out += '\n';
    for (size_t i = 0; i < records.size(); ++i) {
        const CPlayedRecord& r = records[i];
        // value() gives an empty string when paths is shorter than records, where at() would be
        // out of range. A refused path skips the columns too, which would otherwise stand in the
        // file without a path before them.
        if (!appendPlayListPath(out, paths.value(qsizetype(i)), refused))
            continue;
        out += columnText(r.date);
        out += "   |  ";
        out += columnText(r.time);
        out += "  |  ";
        out += columnText(r.length);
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
    // Printing is possible with no row selected; the other commands need a selection.
    return command == kCmdPrintPlayed || anySelected;
}

bool PlayedListCommands::SaveList()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("Play Lists(*.doc)");
    request.defaultSuffix = QStringLiteral("doc");
    request.fileName = QStringLiteral("PlayedList");
    const QString path = m_dialogs.saveFile(request);
    // An empty path is a cancelled dialog: it returns false without a message, and no file is
    // touched.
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
    // The song has left the library (or been renumbered): the file it was played from.
    if (!record.path.isEmpty())
        return record.path;
    // Last of the lookups because a file name alone can match a song in another directory; the
    // identifier and the kept path are more exact.
    if (const CSongRecord* song = m_songs.FindByFileName(record.name))
        return song->GetFullPath();
    return record.name;
}

bool PlayedListCommands::SaveListFile(const QString& path)
{
    QStringList paths;
    paths.reserve(m_played.GetCount());
    // Built in record order, because formatSavedPlayedList pairs paths and records by index.
    for (const CPlayedRecord& record : m_played.Records())
        paths.append(RecordPath(record));
    QStringList refused;
    const QByteArray bytes = formatSavedPlayedList(m_played.Records(), paths, &refused);
    QString error;
    if (!writeFileAtomically(path, bytes, &error)) {
        m_messages.show({ QStringLiteral("The played list could not be saved as \"%1\".\n%2").arg(path, error),
                          appTitle(), MsgIcon::Warning });
        return false;
    }
    // Shown only once the file is written. Left-out records do not make the save a failure, so the
    // result is still true.
    if (!refused.isEmpty())
        m_messages.show({ leftOutOfPlayListMessage(path, refused), appTitle(), MsgIcon::Warning });
    return true;
}

void PlayedListCommands::Clear()
{
    m_played.RemoveAll();
}

QString notQueuedMessage(const QStringList& names)
{
    constexpr qsizetype kNamesShown = 10;
    QString shown = QStringList(names.mid(0, kNamesShown)).join(QLatin1Char('\n'));
    // With 12 names, ten are listed and the last line reads "(and 2 more)"; with exactly ten there
    // is no such line.
    if (names.size() > kNamesShown)
        shown += QStringLiteral("\n(and %1 more)").arg(names.size() - kNamesShown);
    return QStringLiteral("These songs are no longer in the song library and were not queued:\n%1").arg(shown);
}

int PlayedListCommands::QueueAgain(QList<int> rows)
{
    const int before = m_playList.GetCount();
    InsertAgain(std::move(rows), before);
    // InsertAgain returns a row, not a number of songs, so the count comes from how much the play
    // list grew.
    return m_playList.GetCount() - before;
}

int PlayedListCommands::InsertAgain(QList<int> rows, int at)
{
    // Rows may arrive in the order they were selected; sorting gives the songs their played list
    // order. A row passed twice is inserted twice.
    std::sort(rows.begin(), rows.end());
    // A position past the end appends and a negative one inserts at the front: with 5 entries, 9
    // becomes 5 and -1 becomes 0.
    int row = std::clamp(at, 0, m_playList.GetCount());
    int last = -1;
    QStringList missing;
    for (int playedRow : rows) {
        if (playedRow < 0 || playedRow >= m_played.GetCount())
            continue;
        const CPlayedRecord& record = m_played.GetAt(playedRow);
        if (const CSongRecord* song = m_songs.FindByFileName(record.name)) {
            m_playList.InsertSong(row, *song, record.name);
        } else if (isFullPathText(record.name)) {
            // A file that was outside the library when it was played may have been added since; it
            // is then queued as the library song.
            if (const CSongRecord* byPath = m_songs.FindByPath(record.name))
                m_playList.InsertSong(row, *byPath);
            else
                m_playList.InsertEntry(row, loadedPathEntry(record.name));
        } else {
            missing.append(record.name);
            // Skips the step below, so a missing song leaves no gap. With at 2 and three rows of
            // which the middle one is missing, the songs go to rows 2 and 3 and the result is 3.
            continue;
        }
        last = row++;
    }
    if (!missing.isEmpty())
        m_messages.show({ notQueuedMessage(missing), appTitle(), MsgIcon::Information });
    return last;
}

void PlayedListCommands::LogStarted(const CSongRecord* song, const QString& path, const QDateTime& at)
{
    QString length;
    const PlayListEntry* front = m_playList.FrontEntry();
    // The front entry lends its length only when it resolves to the very path being started, so a
    // file started from elsewhere does not take over another song's length. This needs the call to
    // come before the entry leaves the front.
    if (front && !front->lengthPending && ResolvePlayListEntry(*front, m_songs).path == path)
        length = front->length;
    else
        length = lengthTextOf(path);
    m_played.LogPlayed(song, path, length, at);
}
