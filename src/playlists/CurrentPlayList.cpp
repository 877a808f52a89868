/*
 * Every change signal of the list leads to SaveSoon, which starts one delayed callback for a burst
 * of changes. That callback builds the file with Bytes and hands it to the background writer,
 * unless it equals m_handedOver, the bytes handed over or written last. SaveNow takes the same
 * bytes but writes them at once and reports failure. Restore goes the other way and loads the file
 * through PlayListCommands.
 */
#include "playlists/CurrentPlayList.h"

#include "platform/AtomicFile.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "playlists/PlayListCommands.h"
#include "playlists/PlayListFile.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayListResolve.h"

namespace {

const QString kFileName = QStringLiteral("CurrentPlayList.doc");

} // namespace

CurrentPlayList::CurrentPlayList(const Deps& deps)
    : m_list(deps.list)
    , m_commands(deps.commands)
    , m_songs(deps.songs)
    , m_messages(deps.messages)
    , m_writer(deps.writer)
    , m_clock(deps.clock)
    , m_paths(deps.paths)
{
    connect(&m_list, &QAbstractItemModel::rowsInserted, this, &CurrentPlayList::SaveSoon);
    connect(&m_list, &QAbstractItemModel::rowsRemoved, this, &CurrentPlayList::SaveSoon);
    connect(&m_list, &QAbstractItemModel::rowsMoved, this, &CurrentPlayList::SaveSoon);
    connect(&m_list, &QAbstractItemModel::modelReset, this, &CurrentPlayList::SaveSoon);
    connect(&m_list, &QAbstractItemModel::dataChanged, this, &CurrentPlayList::SaveSoon);
}

// Saves nothing: a change still waiting for its delayed save is dropped, so SaveNow has to run
// before this. Clearing the flag keeps a callback still held by the clock from touching the
// object.
CurrentPlayList::~CurrentPlayList()
{
    *m_alive = false;
}

QString CurrentPlayList::FilePath() const
{
    return m_paths.dataFile(kFileName);
}

QByteArray CurrentPlayList::Bytes()
{
    QStringList paths;
    paths.reserve(m_list.GetCount());
    for (const PlayListEntry& entry : m_list.Entries())
        paths.append(ResolvePlayListEntry(entry, m_songs).path);
    QStringList refused;
    QByteArray bytes = formatPlayListFile(paths, &refused);
    // m_reported serves background saves and SaveNow alike and is not cleared, so a song named
    // once is not named again at close.
    QStringList unreported;
    for (const QString& path : std::as_const(refused)) {
        if (!m_reported.contains(path)) {
            m_reported.insert(path);
            unreported.append(path);
        }
    }
    if (!unreported.isEmpty())
        m_messages.show({ QStringLiteral("These songs will not be in the play list at the next start, because a play "
                                         "list file cannot hold their paths:%1")
                              .arg(refusedPathsText(unreported)),
                          appTitle(), MsgIcon::Warning });
    return bytes;
}

void CurrentPlayList::Restore()
{
    const QString path = FilePath();
    QByteArray bytes;
    if (!readWholeFile(path, bytes) || bytes.isEmpty())
        return;
    // Checked here although LoadPlaylistFile parses the file again: a damaged file must be set
    // aside before any load, and the list is left untouched.
    if (!parsePlayListFile(bytes)) {
        // Never overwrite what may still be mended by hand.
        setAsideAndSay(path, m_messages, [&](const QString& aside) {
            return aside.isEmpty()
                ? QStringLiteral("The play list of the last run \"%1\" is damaged and was not loaded.").arg(path)
                : QStringLiteral("The play list of the last run was damaged and was not loaded. It was kept as "
                                 "\"%1\".")
                      .arg(aside);
        });
        return;
    }
    // This empties the list first, so entries already in it are replaced.
    m_commands.LoadPlaylistFile(path);
}

void CurrentPlayList::SaveSoon()
{
    // The first change sets the time and later ones do not push it back: changes at 0, 100 and 250
    // ms give one save at 300 ms, holding all three because the bytes are built only then.
    if (m_bSavePending)
        return;
    m_bSavePending = true;
    m_clock.singleShot(kSaveDelayMs, [this, alive = std::weak_ptr<bool>(m_alive)] {
        const auto a = alive.lock();
        // The pending flag is already false when SaveNow ran during the delay, and then there is
        // nothing left to save.
        if (!a || !*a || !std::exchange(m_bSavePending, false))
            return;
        QByteArray bytes = Bytes();
        // A change that leaves the file as it was (a length filled in) writes nothing.
        if (bytes == m_handedOver)
            return;
        // Copied before the bytes are moved into the writer.
        m_handedOver = bytes;
        m_paths.ensureDirs();
        m_writer.Write(FilePath(), std::move(bytes));
    });
}

bool CurrentPlayList::SaveNow()
{
    m_bSavePending = false;
    QString error;
    const QByteArray bytes = Bytes();
    if (m_paths.ensureDirs() && m_writer.WriteNow(FilePath(), bytes, 0, &error)) {
        m_handedOver = bytes;
        return true;
    }
    // The error text is still empty when ensureDirs failed, as WriteNow was not called; the file's
    // path stands in for it.
    m_messages.show({ QStringLiteral("The play list could not be kept for the next start (%1).")
                          .arg(error.isEmpty() ? FilePath() : error),
                      appTitle(), MsgIcon::Warning });
    return false;
}
