// What the window keeps from one run to the next besides the settings: the play list
// (saved in the background after every change, so a crash or a power cut loses nothing
// queued), the window's place and size and the positions of the two bars between the
// lists.

#include "app/MainDialog.h"

#include "controls/CResizeCtrl.h"
#include "controls/CSplitBar.h"
#include "controls/WindowPlacement.h"
#include "library/SongLibrary.h"
#include "platform/AtomicFile.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "playlists/PlayListCommands.h"
#include "playlists/PlayListFile.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayListResolve.h"
#include "settings/RegistrySettings.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

// The play list as it stands, in the play list file format, in the data folder.
const QString kPlayListFile = QStringLiteral("CurrentPlayList.doc");
// Changes in a burst (a file loaded, many songs dropped) make one save.
constexpr int kPlayListSaveDelayMs = 300;

// The window's place and size (when it was neither maximised nor full screen) and the bars.
const QString kWindowKey = QStringLiteral("Main Window\\");
const QString kLeft = QStringLiteral("Left"); // the frame's corner, signed
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kPlayListBar = QStringLiteral("PlayListBar"); // 1171, its top edge
const QString kLibraryBar = QStringLiteral("LibraryBar");   // 1072, its left edge

} // namespace

void CMainDialog::ConnectSessionKeeping()
{
    PlayListModel* list = m_pPlayListModel.get();
    connect(list, &QAbstractItemModel::rowsInserted, this, &CMainDialog::SavePlayListSoon);
    connect(list, &QAbstractItemModel::rowsRemoved, this, &CMainDialog::SavePlayListSoon);
    connect(list, &QAbstractItemModel::rowsMoved, this, &CMainDialog::SavePlayListSoon);
    connect(list, &QAbstractItemModel::modelReset, this, &CMainDialog::SavePlayListSoon);
    connect(list, &QAbstractItemModel::dataChanged, this, &CMainDialog::SavePlayListSoon);
}

namespace {

QByteArray playListBytes(const PlayListModel& list, const CSongArray& songs)
{
    QStringList paths;
    paths.reserve(list.GetCount());
    for (const PlayListEntry& entry : list.Entries())
        paths.append(ResolvePlayListEntry(entry, songs).path);
    return formatPlayListFile(paths);
}

} // namespace

void CMainDialog::SavePlayListSoon()
{
    if (m_bPlayListSavePending)
        return;
    m_bPlayListSavePending = true;
    m_services.clock.singleShot(kPlayListSaveDelayMs, [window = QPointer<CMainDialog>(this)] {
        if (!window || !window->m_bPlayListSavePending)
            return;
        window->m_bPlayListSavePending = false;
        window->m_services.paths.ensureDirs();
        window->m_pFileWriter->Write(window->m_services.paths.dataFile(kPlayListFile),
                                     playListBytes(*window->m_pPlayListModel, window->m_pLibrary->m_arrSongs));
    });
}

bool CMainDialog::SavePlayListNow()
{
    m_bPlayListSavePending = false;
    QString error;
    if (m_services.paths.ensureDirs()
        && m_pFileWriter->WriteNow(m_services.paths.dataFile(kPlayListFile),
                                   playListBytes(*m_pPlayListModel, m_pLibrary->m_arrSongs), 0, &error))
        return true;
    m_services.messages.show({ QStringLiteral("The play list could not be kept for the next start (%1).")
                                   .arg(error.isEmpty() ? m_services.paths.dataFile(kPlayListFile) : error),
                               appTitle(), MsgIcon::Warning });
    return false;
}

void CMainDialog::RestorePlayList()
{
    const QString path = m_services.paths.dataFile(kPlayListFile);
    QByteArray bytes;
    if (!readWholeFile(path, bytes) || bytes.isEmpty())
        return;
    if (!parsePlayListFile(bytes)) {
        // Never overwrite what may still be mended by hand.
        const QString aside = setAsideDamaged(path);
        m_services.messages.show({ aside.isEmpty()
                                       ? QStringLiteral("The play list of the last run \"%1\" is damaged and was not "
                                                        "loaded.")
                                             .arg(path)
                                       : QStringLiteral("The play list of the last run was damaged and was not "
                                                        "loaded. It was kept as \"%1\".")
                                             .arg(aside),
                                   appTitle(), MsgIcon::Warning });
        return;
    }
    m_pPlayListCommands->LoadPlaylistFile(path);
}

void CMainDialog::RestoreWindowPlacement()
{
    CRegistrySettings reg(m_settingsStore);
    if (!reg.OpenKey(RegRoot::LocalMachine, spinhallKeyRoot() + kWindowKey))
        return;
    // Stored pixels as a widget can take them, before any arithmetic on them.
    const auto pixels = [](std::uint32_t stored) { return int(std::min<std::uint32_t>(stored, QWIDGETSIZE_MAX)); };
    std::uint32_t width = 0, height = 0, left = 0, top = 0;
    const bool sized = reg.ReadDword(kWidth, width) && reg.ReadDword(kHeight, height);
    std::optional<QPoint> corner;
    if (reg.ReadDword(kLeft, left) && reg.ReadDword(kTop, top))
        corner = QPoint(std::int32_t(left), std::int32_t(top)); // stored as two's complement
    if (sized || corner) {
        QList<QRect> screens;
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            screens << primary->availableGeometry();
        for (const QScreen* s : QGuiApplication::screens())
            if (s != QGuiApplication::primaryScreen())
                screens << s->availableGeometry();
        // Never below the design size, never beyond the screen, never off the screens.
        const WindowPlace place = placeOnScreens(
            corner, sized ? QSize(pixels(width), pixels(height)) : size(), screens, minimumSize());
        resize(place.size);
        if (place.corner)
            move(*place.corner);
        // A hidden window gets its resize event when shown: lay the controls out now,
        // so that the bars below are placed among them.
        m_pResize->OnSize(place.size);
    }
    std::uint32_t position = 0;
    if (reg.ReadDword(kLibraryBar, position))
        m_controls.vBar->MoveTo(pixels(position));
    if (reg.ReadDword(kPlayListBar, position))
        m_controls.hBar->MoveTo(pixels(position));
}

void CMainDialog::SaveWindowPlacement()
{
    // A maximised window's size and bars mean nothing for a normal one: the last normal
    // placement stays.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    CRegistrySettings reg(m_settingsStore);
    if (!reg.OpenOrCreate(kWindowKey))
        return;
    reg.WriteDword(kLeft, std::uint32_t(pos().x()));
    reg.WriteDword(kTop, std::uint32_t(pos().y()));
    reg.WriteDword(kWidth, std::uint32_t(width()));
    reg.WriteDword(kHeight, std::uint32_t(height()));
    reg.WriteDword(kLibraryBar, std::uint32_t(std::max(0, m_controls.vBar->Position())));
    reg.WriteDword(kPlayListBar, std::uint32_t(std::max(0, m_controls.hBar->Position())));
    reg.Close();
    m_settingsStore.sync();
}
