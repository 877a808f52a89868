#pragma once
// The play list model as the main player's queue.

#include "app/player/PlayQueue.h"

#include <functional>
#include <span>

struct AppSettings;
class CSongRecord;
class PlayListModel;
class RandomSource;

class PlayListQueue final : public PlayQueue {
public:
    // libraryView gives the library list's rows as shown (the random fill picks among
    // them); settings supply the "RandomListFill" option.
    PlayListQueue(PlayListModel& list, std::function<std::span<CSongRecord* const>()> libraryView,
                  const AppSettings& settings, RandomSource& random);

    bool IsEmpty() const override;
    QueueEntry Front() const override;
    void RemoveFront() override;
    void RandomFill(bool force, const QString& nowPlayingName) override;

private:
    PlayListModel& m_list;
    std::function<std::span<CSongRecord* const>()> m_libraryView;
    const AppSettings& m_settings;
    RandomSource& m_random;
};
