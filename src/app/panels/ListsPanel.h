#pragma once
// The lists: the library list 1008 with its directory filter 1064 and its column-order
// buttons, the play list 1010, the played list 1012 (and its print-out), and the two
// splitter bars between them.  The lists are views over their models; this panel fills
// the directory filter from the song library, wires the buttons and menus, shows the
// tempos the analysis detects and hands it the play list's songs ahead of the library's.
//
// User-interface thread only.

#include <QObject>

#include <array>
#include <functional>

class AnalysisService;
class CBitmapButton;
class CHSplitBar;
class CMyListCtrl2;
class CPlayedListCtrl;
class CSongListCtrl;
class CVSplitBar;
class CWideComboBox;
class Clock;
class LibraryAnalysis;
class MessageService;
class PlayListCommands;
class PlayListModel;
class PlayedListCommands;
class PlayedListModel;
class QPrinter;
class QWidget;
class SongLibrary;
class SongListModel;

class ListsPanel final : public QObject {
    Q_OBJECT
public:
    struct Deps {
        QWidget& window; // the controls' parent
        Clock& clock;    // the library list's type-ahead; the play list's hand-over
        MessageService& messages;
        const SongLibrary& library; // its folders, for the directory filter
        SongListModel& libraryModel;
        PlayListModel& playList;
        PlayListCommands& playListCommands;
        PlayedListModel& played;
        PlayedListCommands& playedCommands;
        AnalysisService& analysis;
        LibraryAnalysis& libraryAnalysis;
    };
    explicit ListsPanel(const Deps& deps);

    // Start-up steps, in the window's order; also after every full scan.
    void LoadPictures();
    void FillDirectoryFilter();
    void ApplyDirectoryFilter();
    void RedrawPlayList();

    // How "&Print" sets up its printer: the print dialog unless replaced.  False: cancelled.
    using PrinterChooser = std::function<bool(QPrinter& printer)>;
    void SetPrinterChooser(PrinterChooser chooser) { m_printerChooser = std::move(chooser); }

    // The views, for what works across the lists: the song drag, the splitter layout.
    CMyListCtrl2& playListView() const { return *m_playList; }
    CSongListCtrl& libraryView() const { return *m_libraryList; }
    CPlayedListCtrl& playedView() const { return *m_playedList; }
    CHSplitBar& playListBar() const { return *m_hBar; }
    CVSplitBar& libraryBar() const { return *m_vBar; }

private:
    void ConnectAnalysis();
    void PrintPlayedList();

    QWidget& m_window;
    Clock& m_clock;
    MessageService& m_messages;
    const SongLibrary& m_library;
    SongListModel& m_libraryModel;
    PlayListModel& m_playListModel;
    AnalysisService& m_analysis;
    LibraryAnalysis& m_libraryAnalysis;
    PrinterChooser m_printerChooser;

    CWideComboBox* m_directoryFilter = nullptr;     // 1064
    CMyListCtrl2* m_playList = nullptr;             // 1010
    CHSplitBar* m_hBar = nullptr;                   // 1171
    CPlayedListCtrl* m_playedList = nullptr;        // 1012
    CVSplitBar* m_vBar = nullptr;                   // 1072
    CSongListCtrl* m_libraryList = nullptr;         // 1008
    std::array<CBitmapButton*, 5> m_columnButtons {}; // 1019, 1021, 1022, 1023, 1024
};
