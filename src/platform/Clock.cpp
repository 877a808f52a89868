#include "platform/Clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

class RealWorker final : public ClockWorker {
public:
    RealWorker(const char* name, int periodMs, std::function<void()> tick, WorkerPriority priority)
        : m_tick(std::move(tick))
        , m_period(periodMs)
    {
        m_thread = std::thread([this, priority, n = std::string(name ? name : "worker")] { run(n, priority); });
    }
    ~RealWorker() override { stop(); }

    void requestStop() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
    }
    void stop() override
    {
        requestStop();
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
            m_thread.join();
    }
    bool running() const override { return m_running.load(); }

private:
    void run(const std::string& name, WorkerPriority priority)
    {
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
        if (priority == WorkerPriority::AboveNormal) {
            // Above normal: a lower nice value for this thread.  Unprivileged users may
            // not lower it; then the worker simply runs at normal priority.
            (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), -5);
        } else if (priority == WorkerPriority::Background) {
            // Anyone may lower a thread's priority.  SCHED_IDLE leaves the processor to
            // every other thread (the decks' feeders, the user-interface thread) whenever
            // they want it; where it is refused, the lowest nice value does most of that.
            // The idle I/O class does the same for the disk the decks read from.
            sched_param none {};
            if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) != 0)
                (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 19);
            constexpr int kIoprioWhoProcess = 1;
            constexpr int kIoprioClassIdle = 3;
            constexpr int kIoprioClassShift = 13;
            (void)syscall(SYS_ioprio_set, kIoprioWhoProcess, tid, kIoprioClassIdle << kIoprioClassShift);
        }
        m_running = true;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            lock.unlock();
            m_tick();
            lock.lock();
            m_wake.wait_for(lock, std::chrono::milliseconds(m_period), [this] { return m_stop; });
        }
        m_running = false;
    }

    std::function<void()> m_tick;
    int m_period;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_running { false };
    std::thread m_thread;
};

// Runs the functions handed to RealClock::post, one per wake-up event, on the thread that
// owns the clock.  The functions themselves never travel inside Qt's events: they wait
// in this queue under its own mutex, so the hand-over from a worker to the user-interface
// thread is ordered by a lock that race checkers see, not only by Qt's.  The wake-up
// event is made under that lock and looked at under it too, for the same reason.
class PostedQueue final : public QObject {
public:
    ~PostedQueue() override
    {
        // Whatever still waits is dropped (outside the lock: a function's captures may
        // post as they go); Qt drops the wake-ups with this object.
        std::deque<std::function<void()>> dropped;
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_functions);
    }

    void push(std::function<void()> fn)
    {
        QEvent* wake = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_functions.push_back(std::move(fn));
            wake = new QEvent(wakeType());
        }
        QCoreApplication::postEvent(this, wake);
    }

    bool event(QEvent* e) override
    {
        // One function per event, taken from the front: a function that opens a modal
        // loop still sees the later ones run in order inside it.
        std::function<void()> fn;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (e->type() != wakeType()) {
                lock.unlock();
                return QObject::event(e);
            }
            if (m_functions.empty())
                return true;
            fn = std::move(m_functions.front());
            m_functions.pop_front();
        }
        fn();
        return true;
    }

private:
    static QEvent::Type wakeType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_functions;
};

class RealClock final : public Clock {
public:
    RealClock()
        : m_start(std::chrono::steady_clock::now())
    {
    }
    ~RealClock() override
    {
        for (auto& [id, timer] : m_timers)
            delete timer;
    }

    std::int64_t nowMs() const override { return nowUs() / 1000; }
    std::int64_t nowUs() const override
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_start).count();
    }

    TimerId startTimer(int periodMs, std::function<void()> fn, TimerPrecision precision) override
    {
        auto* timer = new QTimer(&m_owner);
        timer->setTimerType(precision == TimerPrecision::Precise ? Qt::PreciseTimer : Qt::CoarseTimer);
        timer->setInterval(std::max(1, periodMs));
        QObject::connect(timer, &QTimer::timeout, &m_owner, std::move(fn));
        const TimerId id = m_nextId++;
        m_timers[id] = timer;
        timer->start();
        return id;
    }

    void stopTimer(TimerId id) override
    {
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            return;
        it->second->stop();
        // The timer may be stopping itself from inside its own timeout: delete later.
        it->second->deleteLater();
        m_timers.erase(it);
    }

    void singleShot(int delayMs, std::function<void()> fn) override
    {
        QTimer::singleShot(std::max(0, delayMs), &m_owner, std::move(fn));
    }

    void post(std::function<void()> fn) override
    {
        m_posted.push(std::move(fn));
    }

    std::unique_ptr<ClockWorker> startWorker(const char* name, int periodMs, std::function<void()> tick,
                                             WorkerPriority priority) override
    {
        return std::make_unique<RealWorker>(name, periodMs, std::move(tick), priority);
    }

    void wait(int ms) override
    {
        if (!QCoreApplication::instance()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    bool isVirtual() const override { return false; }

private:
    std::chrono::steady_clock::time_point m_start;
    QObject m_owner;
    // Functions still waiting when the clock is destroyed are dropped with it, as their
    // wake-up events are: nothing runs after the clock is gone.
    PostedQueue m_posted;
    std::map<TimerId, QTimer*> m_timers;
    TimerId m_nextId = 1;
};

} // namespace

std::unique_ptr<Clock> makeRealClock()
{
    return std::make_unique<RealClock>();
}
