/*
 * Carries the played list between its model and the history file. Loading decodes the file's bytes
 * into the model; both ways of saving encode the model's current records and hand the bytes to the
 * shared writer. A save writes whatever the model holds at that moment, so the load has to come
 * before the first save, or the earlier records would be replaced.
 */
#include "playlists/PlayedHistory.h"

#include "platform/AtomicFile.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/FileBackups.h"
#include "platform/Messages.h"
#include "playlists/PlayedHistoryFile.h"
#include "playlists/PlayedListModel.h"

PlayedHistory::PlayedHistory(PlayedListModel& list, MessageService& messages, BackgroundFileWriter& writer,
                             AppPaths paths)
    : m_list(list)
    , m_messages(messages)
    , m_writer(writer)
    , m_paths(std::move(paths))
{
}

QString PlayedHistory::FilePath() const
{
    return m_paths.dataFile(playedHistoryFileName());
}

void PlayedHistory::LoadPlayedList()
{
    // Emptied before the read, so a file that cannot be read leaves an empty list rather than the
    // earlier records.
    m_list.RemoveAll();
    const QString path = FilePath();
    QByteArray bytes;
    if (!readWholeFile(path, bytes))
        return;
    DecodedPlayedHistory history = decodePlayedHistory(bytes);
    if (history.damaged) {
        // The next save would overwrite what may still be recovered by hand.
        setAsideAndSay(path, m_messages, [&](const QString& aside) {
            QString text = QStringLiteral("The played list \"%1\" is damaged. ").arg(path);
            if (!aside.isEmpty())
                text += QStringLiteral("It was kept as \"%1\". ").arg(aside);
            // Counted while history still owns the records: they are moved into the model further
            // down.
            const size_t n = history.records.size();
            text += n == 1 ? QStringLiteral("1 song could be read from it.")
                           : QStringLiteral("%1 songs could be read from it.").arg(n);
            return text;
        });
    }
    m_list.SetRecords(std::move(history.records));
}

bool PlayedHistory::SavePlayedList()
{
    QString error;
    if (m_paths.ensureDirs()
        && m_writer.WriteNow(FilePath(), encodePlayedHistory(m_list.Records()), kBackupGenerations, &error))
        return true;
    // When ensureDirs() fails, WriteNow is not reached and error stays empty; the message then
    // names the file instead of a reason.
    m_messages.show({ QStringLiteral("The played list could not be saved (%1). The previous one was kept.")
                          .arg(error.isEmpty() ? FilePath() : error),
                      appTitle(), MsgIcon::Error });
    return false;
}

void PlayedHistory::SaveSoon()
{
    m_paths.ensureDirs();
    // Encoded here on the calling thread, so the writer is given finished bytes and not the
    // model's records.
    m_writer.Write(FilePath(), encodePlayedHistory(m_list.Records()), kBackupGenerations);
}
