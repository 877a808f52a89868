#pragma once
// The child controls of the main window, created in their design places with their ids
// as object names.  The window owns them (Qt parent); this struct only names them for
// the handlers of each subsystem.

#include "app/MainControlIds.h"

#include <QtCore/qnamespace.h>

#include <array>

class CBitmapButton;
class CBitmapStatic;
class CClockDisplay;
class CCrossfadeCtrl;
class CDigitDisplay;
class CHSplitBar;
class CLogoStatic;
class CMyListCtrl2;
class CPlayedListCtrl;
class CPositionSlider;
class CSignedDisplay;
class CSongListCtrl;
class CStaticFader;
class CTimeDisplay;
class CToggleTimeDisplay;
class CToolTipButton;
class CToolTipSlider;
class CToolTipStatic;
class CTransportBitmap;
class CVSplitBar;
class CWideComboBox;
class Clock;
class CrossfadeModel;
class PlayListCommands;
class PlayListModel;
class PlayedListCommands;
class PlayedListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QTableView;
class QTreeWidget;
class QWidget;
class SongListModel;

struct MainControls {
    // Top band.
    CLogoStatic* logo = nullptr;                                  // 1155
    std::array<CTransportBitmap*, 6> transport {};                // ctl::kTransportBitmaps order
    CStaticFader* statusFader = nullptr;                          // 1103
    CTimeDisplay* elapsed = nullptr;                              // 1094
    CTimeDisplay* remaining = nullptr;                            // 1095
    CClockDisplay* clock = nullptr;                               // 1011
    CPositionSlider* position = nullptr;                          // 1009
    CToolTipSlider* pitch = nullptr;                              // 1004
    CSignedDisplay* pitchDisplay = nullptr;                       // 1073
    CToolTipSlider* pan = nullptr;                                // 1070
    CCrossfadeCtrl* crossfade = nullptr;                          // 1035
    CToolTipSlider* mixLength = nullptr;                          // 1079
    CDigitDisplay* mixLengthDisplay = nullptr;                    // 1081
    QComboBox* mixerList = nullptr;                               // 1137
    CToolTipSlider* masterVolume = nullptr;                       // 1069
    CToolTipSlider* waveVolume = nullptr;                         // 1071
    CDigitDisplay* masterDisplay = nullptr;                       // 1067
    CDigitDisplay* waveDisplay = nullptr;                         // 1068
    CBitmapButton* find = nullptr;                                // 1080
    CBitmapButton* configure = nullptr;                           // 1038
    CBitmapButton* dspEffect = nullptr;                           // 1163, hidden

    // Lists.
    CWideComboBox* directoryFilter = nullptr;                     // 1064
    CMyListCtrl2* playList = nullptr;                             // 1010
    CPlayedListCtrl* playedList = nullptr;                        // 1012
    CSongListCtrl* libraryList = nullptr;                         // 1008
    std::array<CBitmapButton*, 5> columnButtons {};               // 1019, 1021, 1022, 1023, 1024
    CHSplitBar* hBar = nullptr;                                   // 1171
    CVSplitBar* vBar = nullptr;                                   // 1072

    // Tag editor.
    QLineEdit* title = nullptr;                                   // 1056
    QLineEdit* artist = nullptr;                                  // 1057
    QLineEdit* bpm = nullptr;                                     // 1058
    QLineEdit* album = nullptr;                                   // 1059
    QComboBox* genre = nullptr;                                   // 1061
    QPushButton* save = nullptr;                                  // 1037, hidden until a field changes
    std::array<QLabel*, 5> tagLabels {};                          // 1074 .. 1078

    // Headphone player.
    CStaticFader* headphoneFader = nullptr;                       // 1097
    CToggleTimeDisplay* headphoneTime = nullptr;                  // 1099
    CToggleTimeDisplay* startTime = nullptr;                      // 1138
    CPositionSlider* headphonePosition = nullptr;                 // 1107
    CBitmapButton* headphonePlay = nullptr;                       // 1087
    CBitmapButton* headphoneStop = nullptr;                       // 1088
    CBitmapButton* headphoneStart = nullptr;                      // 1100
    CBitmapButton* headphoneReset = nullptr;                      // 1140
    CBitmapButton* bpmCounter = nullptr;                          // 1113
    QLabel* timeLabel = nullptr;                                  // 1179
    QLabel* startTimeLabel = nullptr;                             // 1180
    QTreeWidget* headphoneList = nullptr;                         // 1086, hidden: the loaded song

    // Sound effects and loops.
    std::array<CToolTipButton*, ctl::kEffectSlots> effects {};   // by slot, ctl::kEffectButtons
    CToolTipSlider* duck = nullptr;                               // 1188
    CToolTipStatic* effectLabel = nullptr;                        // 1187
    CToolTipStatic* loopLabel = nullptr;                          // 1186
    CBitmapButton* startLoop = nullptr;                           // 1147
    CBitmapButton* endLoop = nullptr;                             // 1148
    CBitmapButton* clearLoop = nullptr;                           // 1181
    std::array<CBitmapStatic*, 3> loopLamps {};                   // 1182, 1183, 1184
};

// What the controls are built on; all of it outlives the window's children.
struct MainControlDeps {
    Clock& clock;
    CrossfadeModel& crossfade;
    SongListModel& library;
    PlayListModel& playList;
    PlayListCommands& playListCommands;
    PlayedListModel& played;
    PlayedListCommands& playedCommands;
};

// Creates every control of the main window as a child of window, in its design place.
void createMainControls(MainControls& c, QWidget& window, const MainControlDeps& deps);

// The three parts of createMainControls: the top band; the lists and the tag editor; the
// headphone player, the effects and the loops.
void createTopBand(MainControls& c, QWidget& window, const MainControlDeps& deps);
void createListArea(MainControls& c, QWidget& window, const MainControlDeps& deps);
void createBottomPanels(MainControls& c, QWidget& window, const MainControlDeps& deps);

// Gives a control its id and its design place.
void placeControl(QWidget& control, int controlId);

template <typename T>
T* placed(T* control, int controlId)
{
    placeControl(*control, controlId);
    return control;
}

// A picture button named by its caption; the pictures are loaded during start-up.
CBitmapButton* pictureButton(QWidget& window, int controlId, const QString& caption);

// A slider with its own tooltip.  Vertical ones have their maximum at the bottom, as
// the volume, pitch and duck arithmetic expects (a smaller position is louder, faster,
// or less lowered).
CToolTipSlider* toolTipSlider(QWidget& window, int controlId, Qt::Orientation orientation);
