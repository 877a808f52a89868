#pragma once
// The tag editor's fields beside the library: Title, Artist, Album, Genre and BPM with
// the "Save" button 1037, which shows while there are unsaved changes.  They show the
// song the library list selected (CTagEditor, shared with the library model) and write
// the user's changes back through it.
//
// User-interface thread only.

#include <QObject>

#include <array>

class CSongArray;
class CTagEditor;
class MessageService;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class SongListModel;

class TagEditorPanel final : public QObject {
    Q_OBJECT
public:
    struct Deps {
        QWidget& window; // the controls' parent
        MessageService& messages;
        CTagEditor& editor;
        CSongArray& songs;          // updated when a tag is saved
        SongListModel& libraryModel; // loads the editor; its rows are redrawn after a save
    };
    explicit TagEditorPanel(const Deps& deps);

    // Start-up steps, in the window's order.
    void LoadPictures();
    void FillGenreList();

    // Puts the editor's values into the fields; the Save button shows while there are
    // unsaved changes.
    void ShowFields();
    // A count from the BPM counter: the BPM field takes it as an edit of the DJ's.
    void SetBpm(int bpm);

private:
    void CollectFields();
    void OnFieldEdited();
    void OnSave();

    MessageService& m_messages;
    CTagEditor& m_editor;
    CSongArray& m_songs;
    SongListModel& m_libraryModel;

    std::array<QLabel*, 5> m_labels {}; // 1074 .. 1078
    QLineEdit* m_title = nullptr;       // 1056
    QLineEdit* m_artist = nullptr;      // 1057
    QLineEdit* m_album = nullptr;       // 1059
    QLineEdit* m_bpm = nullptr;         // 1058
    QComboBox* m_genre = nullptr;       // 1061
    QPushButton* m_save = nullptr;      // 1037, hidden until a field changes
};
