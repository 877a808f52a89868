/*
 * Presents the play list model to the main player as a queue and holds no entries itself: each
 * call goes to the model. A missing front entry and one with empty text both count as empty.
 */
#include "app/player/PlayListQueue.h"

#include "playlists/PlayListModel.h"
#include "playlists/RandomFill.h"
#include "settings/AppSettings.h"

PlayListQueue::PlayListQueue(PlayListModel& list, std::function<std::span<CSongRecord* const>()> libraryView,
                             const AppSettings& settings, RandomSource& random)
    : m_list(list)
    , m_libraryView(std::move(libraryView))
    , m_settings(settings)
    , m_random(random)
{
}

bool PlayListQueue::IsEmpty() const
{
    const PlayListEntry* front = m_list.FrontEntry();
    return !front || front->text.isEmpty();
}

QueueEntry PlayListQueue::Front() const
{
    const PlayListEntry* front = m_list.FrontEntry();
    return front ? QueueEntry { front->text, front->tag, front->path } : QueueEntry {};
}

void PlayListQueue::RemoveFront()
{
    m_list.DeleteFront();
}

// The option and the library rows are read at each call, so a change applies from the next fill.
void PlayListQueue::RandomFill(bool force, const QString& nowPlayingName)
{
    ::RandomFill(m_list, RandomFillRequest { force, m_settings.RandomListFill, m_libraryView(), nowPlayingName }, m_random);
}
