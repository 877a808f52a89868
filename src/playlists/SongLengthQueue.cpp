#include "playlists/SongLengthQueue.h"

#include "platform/Clock.h"
#include "playlists/PlayListModel.h"

SongLengthQueue::SongLengthQueue(PlayListModel& list, Clock& clock, Measure measure)
    : m_list(list)
    , m_clock(clock)
    , m_measure(std::move(measure))
{
    m_worker = m_clock.startWorker("song-lengths", kTickMs, [this] { Tick(); }, WorkerPriority::Normal);
}

SongLengthQueue::~SongLengthQueue()
{
    *m_alive = false;
    m_stopping = true;
    m_worker->stop();
}

void SongLengthQueue::Request(const QModelIndex& row, const QString& path)
{
    m_waiting.push_back(Job { m_nextTicket++, QPersistentModelIndex(row), path });
    Feed();
}

void SongLengthQueue::Feed()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    while (!m_waiting.empty() && m_queue.size() < kInFlight) {
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        // Gone before its turn: nothing to measure it for.
        if (!job.row.isValid())
            continue;
        m_queue.emplace_back(job.ticket, job.path);
        m_asked.push_back(std::move(job));
    }
}

void SongLengthQueue::Tick()
{
    // Worker thread.  Everything queued is measured in one go, in order; a stop request
    // ends the run after the song being measured.
    while (!m_stopping) {
        std::pair<std::uint64_t, QString> job;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty())
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        Result result { job.first, m_measure(job.second) };
        m_clock.post([this, alive = std::weak_ptr<bool>(m_alive), result = std::move(result)] {
            if (const auto a = alive.lock(); a && *a)
                Arrived(result);
        });
    }
}

void SongLengthQueue::Arrived(const Result& result)
{
    // Results come in the order asked; a ticket older than this one has no result coming.
    while (!m_asked.empty() && m_asked.front().ticket != result.ticket)
        m_asked.pop_front();
    if (m_asked.empty())
        return;
    const QPersistentModelIndex row = m_asked.front().row;
    m_asked.pop_front();
    if (row.isValid())
        m_list.SetMeasuredLength(row.row(), result.length);
    Feed();
}
