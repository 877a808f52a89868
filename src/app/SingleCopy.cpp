#include "app/SingleCopy.h"

#include "app/Mpris.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/LocalHandover.h"
#include "platform/Messages.h"

#include <cstdio>

namespace {

// How long a copy that holds the folder may take to answer one hand-over (it may be
// loading a large library), and how long a start keeps trying (the copy may be between
// taking the folder and listening, or between closing its socket and ending).
constexpr int kAnswerMs = 5000;
constexpr int kPatienceMs = 5000;
constexpr int kRetryMs = 200;

bool handOver(const AppPaths& paths, const QStringList& files, pid_t holder)
{
    // The copy on the session bus, when it is the one holding this folder.
    if (!files.isEmpty() && holder != 0 && openInRunningInstance(files, QString(), holder) == Handover::Taken)
        return true;
    return handOverToRunningCopy(paths.dataDir(), files, kAnswerMs);
}

} // namespace

QString alreadyRunningMessage(const QString& dataDir)
{
    return QStringLiteral("Spinhall is already running with this data folder (%1), but it did not answer. Close it "
                          "(or end it, if it no longer responds) and start Spinhall again.")
        .arg(dataDir);
}

std::variant<std::unique_ptr<DataFolderLock>, int> claimDataFolder(const AppPaths& paths, const QStringList& files,
                                                                   Clock& clock, MessageService& messages)
{
    const std::int64_t giveUpAt = clock.nowMs() + kPatienceMs;
    for (;;) {
        auto lock = std::make_unique<DataFolderLock>(paths.dataDir());
        switch (lock->state()) {
        case DataFolderLock::State::Held:
            return lock;
        case DataFolderLock::State::Unavailable:
            std::fprintf(stderr, "spinhall: warning: the data folder cannot be locked (%s); a second Spinhall on it "
                                 "would not be noticed\n",
                         lock->error().toLocal8Bit().constData());
            // As before there was a lock: a Spinhall on the session bus takes the files.
            if (!files.isEmpty()) {
                switch (openInRunningInstance(files)) {
                case Handover::Taken:
                    return 0;
                case Handover::NoAnswer:
                    messages.show({ alreadyRunningMessage(paths.dataDir()), appTitle(), MsgIcon::Warning });
                    return 1;
                case Handover::NoneRunning:
                    break;
                }
            }
            return lock;
        case DataFolderLock::State::HeldByOther:
            break;
        }
        if (handOver(paths, files, lock->holderPid()))
            return 0;
        if (clock.nowMs() >= giveUpAt) {
            messages.show({ alreadyRunningMessage(paths.dataDir()), appTitle(), MsgIcon::Warning });
            return 1;
        }
        lock.reset();
        clock.wait(kRetryMs);
    }
}
