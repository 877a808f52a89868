#pragma once
// The order in which songs are analysed, and how many are left.
//
// Three tiers, taken in this order:
//   urgent    songs queued for play that must be analysed at once (the newest first);
//   play list the play list's songs, in play order;
//   library   the library's songs, in library order.
// A song is taken once, whatever tiers hold it; a song taken is running until
// Finish(), then done.  Giving the library again (after a scan) checks its songs again:
// their results may be stale.  Giving the play list again queues only songs not yet done.
//
// Not thread-safe: AnalysisService holds its lock around every call.

#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

class AnalysisQueue {
public:
    void SetLibrary(const QStringList& paths);
    void SetPlayList(const QStringList& paths);
    // Ahead of everything, unless the song is running or done.
    void Prioritize(const QString& path);
    // Forgets that the song is done (its file changed): it is queued again in whatever
    // tiers hold it.
    void Recheck(const QString& path);

    // The next song to analyse, now running; none when nothing waits.
    std::optional<QString> Take();
    void Finish(const QString& path);

    // Songs waiting or running.
    int Left() const { return m_nWaiting + m_nRunning; }
    int Running() const { return m_nRunning; }
    bool IsDone(const QString& path) const;

private:
    enum Tier : unsigned char { Urgent = 1, PlayList = 2, Library = 4 };
    enum class State : unsigned char { Idle, Running, Done };
    struct Entry {
        unsigned char tiers = 0;
        State state = State::Idle;
    };
    static bool waiting(const Entry& e) { return e.state == State::Idle && e.tiers != 0; }
    // Changes an entry, keeping the count of waiting songs.
    template <typename Change>
    void update(const QString& path, Change change);
    void replaceTier(QStringList& list, qsizetype& cursor, Tier tier, const QStringList& paths, bool recheck);
    std::optional<QString> takeFrom(const QStringList& list, qsizetype& cursor, Tier tier);

    QHash<QString, Entry> m_entries;
    std::deque<QString> m_urgent;
    QStringList m_playList;
    qsizetype m_playListCursor = 0;
    QStringList m_library;
    qsizetype m_libraryCursor = 0;
    int m_nWaiting = 0;
    int m_nRunning = 0;
};
