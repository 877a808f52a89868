#pragma once
// Dragging songs within the main window: a play list entry to another place in the play
// list, library songs into the play list or onto a sound-effect pad, played songs and the
// headphone player's song into the play list.
//
// The window runs each drag through this object.  A list reports the start of a drag
// (its begin-drag signal; for the headphone song display, a press on it that the window
// hands over); from then on the window holds the mouse, the play list row under it is
// marked, the drop or no-drop cursor shows and the play list scrolls one row at a time at
// its edges.  The release drops the songs and always ends the drag, wherever it happens.
// A box that opens mid-drag (a card lost, a file that could not be written) takes the
// mouse away: the drag ends there as a release outside any list would, and the release
// that follows is an ordinary one.  The rules are mixing/DragRules.h.
//
// User-interface thread only.

#include "mixing/DragRules.h"

#include <QObject>
#include <QPoint>

class CMyListCtrl2;
class CPlayedListCtrl;
class CSongListCtrl;
class HeadphonePlayer;
class MessageService;
class PlayListModel;
class PlayedListCommands;
class PressCapture;
class QWidget;
class SongListModel;

class SongDrag final : public QObject {
    Q_OBJECT
public:
    struct Deps {
        QWidget& window; // holds the mouse; points are in its client area
        MessageService& messages;
        CMyListCtrl2& playListView;
        CSongListCtrl& libraryView;
        CPlayedListCtrl& playedView;
        PlayListModel& playList;
        SongListModel& library;
        PlayedListCommands& played;
        HeadphonePlayer& headphone;
    };
    explicit SongDrag(const Deps& deps);

    // A press on the headphone song display: the drag of its song, when it has one.
    bool StartHeadphoneDrag();
    // The mouse moving and let go: false when no drag is under way.
    bool Follow(const QPoint& clientPos);
    bool Finish(const QPoint& clientPos);

signals:
    // A library song dropped on a sound-effect pad (slot 1 to 16).
    void droppedOnPad(int slot, const QString& path);

private:
    struct State {
        bool active = false;
        drag::Kind kind = drag::Kind::Library;
        int sourceRow = -1; // the play list entry it moves
        int hoverRow = -1;  // the play list row it marks (-1 for none)
        bool overTarget = false;
    };
    void Begin(drag::Kind kind, int sourceRow = -1);
    State End();
    void Abandon();
    drag::Target TargetAt(const QPoint& clientPos, QWidget** widget = nullptr) const;
    int Drop(drag::Kind kind, int sourceRow, int insertAt);

    QWidget& m_window;
    MessageService& m_messages;
    CMyListCtrl2& m_playListView;
    CSongListCtrl& m_libraryView;
    CPlayedListCtrl& m_playedView;
    PlayListModel& m_playList;
    SongListModel& m_library;
    PlayedListCommands& m_played;
    HeadphonePlayer& m_headphone;

    State m_drag;
    PressCapture* m_pCapture = nullptr; // the drag's hold on the mouse
};
