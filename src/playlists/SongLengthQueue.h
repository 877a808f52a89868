#pragma once
// The play list's "Len" column measured off the user-interface thread.
//
// A song's length is a walk over its frame headers when its file has no Info header: a
// drop of a thousand such songs measured on the user-interface thread would freeze the
// window and the deck timers.  Instead the entries go into the list at once with their
// length pending, and this queue measures them on a worker of the clock, in the order
// asked, filling each entry's length in as it comes.
//
// Each request names its row by a persistent index, so a result finds its entry wherever
// it has moved since; an entry removed meanwhile (cleared, played, deleted) simply gets
// nothing, and one removed before the worker reached it is not measured at all.
//
// Threads: Request and the results on the user-interface thread; the measuring on the
// clock's worker (on a virtual clock, a timer: tests advance it).  The worker holds at
// most kInFlight requests; the rest wait here, so memory stays bounded by the list.

#include <QPersistentModelIndex>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class Clock;
class ClockWorker;
class PlayListModel;

class SongLengthQueue {
public:
    // The worker looks for songs every kTickMs and measures all it holds, at most
    // kInFlight: some 1,600 songs a second when their headers are quick to read.
    static constexpr int kTickMs = 20;
    static constexpr size_t kInFlight = 32;
    // The length text of the song file at path ("%02d:%02d"), empty when it cannot be
    // measured.  Runs on the worker.
    using Measure = std::function<QString(const QString& path)>;

    SongLengthQueue(PlayListModel& list, Clock& clock, Measure measure);
    // Stops the worker (after the song it is measuring); nothing arrives afterwards.
    ~SongLengthQueue();
    SongLengthQueue(const SongLengthQueue&) = delete;
    SongLengthQueue& operator=(const SongLengthQueue&) = delete;

    // Measures the song at path for the entry at row (a row of list).
    void Request(const QModelIndex& row, const QString& path);
    // Requests not answered yet.
    size_t Outstanding() const { return m_waiting.size() + m_asked.size(); }

private:
    struct Job {
        std::uint64_t ticket = 0;
        QPersistentModelIndex row;
        QString path;
    };
    struct Result {
        std::uint64_t ticket = 0;
        QString length;
    };
    void Feed();
    void Tick();
    void Arrived(const Result& result);

    PlayListModel& m_list;
    Clock& m_clock;
    Measure m_measure;
    std::uint64_t m_nextTicket = 1;
    std::deque<Job> m_waiting; // not yet handed to the worker (user-interface thread)
    std::deque<Job> m_asked;   // handed to it, in order (user-interface thread)

    std::mutex m_mutex;                      // m_queue
    std::deque<std::pair<std::uint64_t, QString>> m_queue; // the worker's, at most kInFlight
    std::atomic<bool> m_stopping { false };
    std::unique_ptr<ClockWorker> m_worker;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
