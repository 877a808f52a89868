/*
 * Hands out songs one at a time from an urgent deque and two lists read through cursors. The lists
 * only give the order; a hash entry per path holds the song's state and the tiers it belongs to,
 * and decides whether a listed path is still due. Take() turns an idle song running and Finish()
 * turns it done. Stale or repeated paths are skipped on taking, not searched for and removed.
 */
#include "library/AnalysisQueue.h"

template <typename Change>
void AnalysisQueue::update(const QString& path, Change change)
{
    // Creates the entry of an unknown path. The counts move by the difference before and after the
    // change, so a state or tier changed elsewhere would leave them wrong.
    Entry& e = m_entries[path];
    const bool was = waiting(e);
    const bool wasRunning = e.state == State::Running;
    change(e);
    m_nWaiting += int(waiting(e)) - int(was);
    m_nRunning += int(e.state == State::Running) - int(wasRunning);
}

void AnalysisQueue::replaceTier(QStringList& list, qsizetype& cursor, Tier tier, const QStringList& paths, bool recheck)
{
    // The old list's bits go first, so a song in both lists ends up with its bit set.
    for (const QString& path : std::as_const(list))
        update(path, [tier](Entry& e) { e.tiers &= static_cast<unsigned char>(~tier); });
    for (const QString& path : paths)
        update(path, [tier, recheck](Entry& e) {
            e.tiers |= tier;
            // A running song stays running, so it is not handed out a second time.
            if (recheck && e.state == State::Done)
                e.state = State::Idle;
        });
    list = paths;
    cursor = 0;
}

void AnalysisQueue::SetLibrary(const QStringList& paths)
{
    replaceTier(m_library, m_libraryCursor, Library, paths, true);
}

void AnalysisQueue::SetPlayList(const QStringList& paths)
{
    replaceTier(m_playList, m_playListCursor, PlayList, paths, false);
}

void AnalysisQueue::Prioritize(const QString& path)
{
    const auto it = m_entries.constFind(path);
    if (it != m_entries.cend() && it->state != State::Idle)
        return;
    update(path, [](Entry& e) { e.tiers |= Urgent; });
    // Repeated calls may leave several copies here; once one is taken the song is no longer idle,
    // and Take() drops the others.
    m_urgent.push_front(path);
}

void AnalysisQueue::Recheck(const QString& path)
{
    const auto it = m_entries.constFind(path);
    if (it == m_entries.cend() || it->state != State::Done)
        return;
    update(path, [](Entry& e) { e.state = State::Idle; });
    // It may sit behind the cursors of its tiers: ahead of everything else, then.
    if (m_entries.value(path).tiers != 0)
        Prioritize(path);
}

std::optional<QString> AnalysisQueue::takeFrom(const QStringList& list, qsizetype& cursor, Tier tier)
{
    while (cursor < list.size()) {
        // The cursor also passes songs that are skipped, so only replaceTier() brings them up
        // again.
        const QString& path = list[cursor++];
        const Entry& e = m_entries[path];
        if (e.state == State::Idle && (e.tiers & tier)) {
            update(path, [](Entry& en) { en.state = State::Running; });
            return path;
        }
    }
    return std::nullopt;
}

std::optional<QString> AnalysisQueue::Take()
{
    while (!m_urgent.empty()) {
        const QString path = std::move(m_urgent.front());
        m_urgent.pop_front();
        const Entry& e = m_entries[path];
        if (e.state == State::Idle && (e.tiers & Urgent)) {
            update(path, [](Entry& en) { en.state = State::Running; });
            return path;
        }
    }
    if (auto path = takeFrom(m_playList, m_playListCursor, PlayList))
        return path;
    return takeFrom(m_library, m_libraryCursor, Library);
}

void AnalysisQueue::Finish(const QString& path)
{
    const auto it = m_entries.constFind(path);
    if (it == m_entries.cend() || it->state != State::Running)
        return;
    update(path, [](Entry& e) {
        e.state = State::Done;
        // Urgency lasts for one analysis, while membership of the lists outlives it.
        e.tiers &= static_cast<unsigned char>(~Urgent);
    });
}

bool AnalysisQueue::IsDone(const QString& path) const
{
    const auto it = m_entries.constFind(path);
    return it != m_entries.cend() && it->state == State::Done;
}
