// What the window keeps from one run to the next besides the settings: the play list
// (playlists/CurrentPlayList.h), the window's size and the positions of the two bars
// between the lists.

#include "app/MainDialog.h"

#include "controls/CResizeCtrl.h"
#include "controls/CSplitBar.h"
#include "library/SongLibrary.h"
#include "playlists/CurrentPlayList.h"
#include "settings/RegistrySettings.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The window's size (when it was neither maximised nor full screen) and the bars.
const QString kWindowKey = QStringLiteral("Main Window\\");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kPlayListBar = QStringLiteral("PlayListBar"); // 1171, its top edge
const QString kLibraryBar = QStringLiteral("LibraryBar");   // 1072, its left edge

} // namespace

void CMainDialog::ConnectSessionKeeping()
{
    m_pCurrentPlayList = std::make_unique<CurrentPlayList>(
        CurrentPlayList::Deps { *m_pPlayListModel, *m_pPlayListCommands, m_pLibrary->m_arrSongs, m_services.messages,
                                *m_pFileWriter, m_services.clock, m_services.paths });
}

void CMainDialog::RestoreWindowPlacement()
{
    CRegistrySettings reg(m_settingsStore);
    if (!reg.OpenKey(RegRoot::LocalMachine, spinhallKeyRoot() + kWindowKey))
        return;
    // Stored pixels as a widget can take them, before any arithmetic on them.
    const auto pixels = [](std::uint32_t stored) { return int(std::min<std::uint32_t>(stored, QWIDGETSIZE_MAX)); };
    std::uint32_t width = 0, height = 0;
    if (reg.ReadDword(kWidth, width) && reg.ReadDword(kHeight, height)) {
        // Never below the design size, never beyond the screen.
        QSize size = QSize(pixels(width), pixels(height)).expandedTo(minimumSize());
        if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
            size = size.boundedTo(s->availableGeometry().size()).expandedTo(minimumSize());
        resize(size);
        // A hidden window gets its resize event when shown: lay the controls out now,
        // so that the bars below are placed among them.
        m_pResize->OnSize(size);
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
    reg.WriteDword(kWidth, std::uint32_t(width()));
    reg.WriteDword(kHeight, std::uint32_t(height()));
    reg.WriteDword(kLibraryBar, std::uint32_t(std::max(0, m_controls.vBar->Position())));
    reg.WriteDword(kPlayListBar, std::uint32_t(std::max(0, m_controls.hBar->Position())));
    reg.Close();
    m_settingsStore.sync();
}
