#include "app/SessionKeeping.h"

#include "controls/CResizeCtrl.h"
#include "controls/CSplitBar.h"
#include "controls/WindowPlacement.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Messages.h"
#include "playlists/CurrentPlayList.h"
#include "playlists/PlayedHistory.h"
#include "playlists/PlayedListModel.h"
#include "playlists/WindowSession.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

SessionKeeping::SessionKeeping(const Deps& d)
    : m_settingsStore(d.settingsStore)
{
    // A save that fails while music plays is said once, on this thread; so is a file
    // saved without its backup.
    m_pWriter = std::make_unique<BackgroundFileWriter>(
        d.services.clock,
        [self = QPointer<SessionKeeping>(this), &messages = d.services.messages](WriteFault fault, const QString& path,
                                                                                 const QString& error) {
            if (self)
                messages.show({ writeFaultMessage(fault, path, error), appTitle(), MsgIcon::Warning });
        });
    m_pPlayedHistory = std::make_unique<PlayedHistory>(d.played, d.services.messages, *m_pWriter, d.services.paths);
    m_pCurrentPlayList = std::make_unique<CurrentPlayList>(
        CurrentPlayList::Deps { d.playList, d.playListCommands, d.songs, d.services.messages, *m_pWriter,
                                d.services.clock, d.services.paths });
    // Every song logged is on disk a moment later, whatever happens to the program.
    connect(&d.played, &PlayedListModel::logged, this, [this] { m_pPlayedHistory->SaveSoon(); });
}

SessionKeeping::~SessionKeeping() = default;

void SessionKeeping::Restore()
{
    m_pPlayedHistory->LoadPlayedList();
    m_pCurrentPlayList->Restore();
}

void SessionKeeping::SaveLists()
{
    m_pPlayedHistory->SavePlayedList();
    m_pCurrentPlayList->SaveNow();
}

void SessionKeeping::RestorePlacement(QWidget& window, CResizeCtrl& resize, CVSplitBar& libraryBar,
                                      CHSplitBar& playListBar)
{
    const WindowSession stored = WindowSession::Read(m_settingsStore);
    if (stored.size || stored.corner) {
        QList<QRect> screens;
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            screens << primary->availableGeometry();
        for (const QScreen* s : QGuiApplication::screens())
            if (s != QGuiApplication::primaryScreen())
                screens << s->availableGeometry();
        // Never below the design size, never beyond the screen, never off the screens.
        const WindowPlace place =
            placeOnScreens(stored.corner, stored.size.value_or(window.size()), screens, window.minimumSize());
        window.resize(place.size);
        if (place.corner)
            window.move(*place.corner);
        // A hidden window gets its resize event when shown: lay the controls out now,
        // so that the bars below are placed among them.
        resize.OnSize(place.size);
    }
    if (stored.libraryBar)
        libraryBar.MoveTo(*stored.libraryBar);
    if (stored.playListBar)
        playListBar.MoveTo(*stored.playListBar);
}

void SessionKeeping::SavePlacement(const QWidget& window, const CVSplitBar& libraryBar, const CHSplitBar& playListBar)
{
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    WindowSession { window.pos(), window.size(), libraryBar.Position(), playListBar.Position() }.Save(m_settingsStore);
}
