#pragma once
// The tag editor beside the library list, without its widgets: the main window binds
// these fields to edits 1056 (title), 1057 (artist), 1058 (BPM), 1059 (album) and the
// genre combo box 1061, and sets m_bEditChanged when the user changes any of them.

#include <QString>

#include <cstdint>

class CSongArray;
class CSongRecord;
class MessageService;

class CTagEditor {
public:
    QString m_strTitle;
    QString m_strArtist;
    QString m_strBpm; // the BPM edit's text; an integer from 0 to 500 when saved
    QString m_strAlbum;
    int m_nGenre = -1; // table index of the selected genre entry (its item data); -1 none
    // With no entry selected: the song's genre when the table lacks it (an ID3v2 name),
    // shown in the box as it stands and kept when saving.
    QString m_strGenreName;

    std::int32_t m_nEditSongId = -1; // the song shown; -1 when none
    bool m_bEditChanged = false;     // the user changed a field since the song was loaded

    // Shows the record's details; not a user change.
    void LoadTagEditor(const CSongRecord& song);

    // Writes the fields into the shown song's tag and then into its record.  False, with
    // a message, when no song is shown, the BPM is not an integer from 0 to 500, or the
    // file cannot be written; neither the file nor the record is changed then.
    bool SaveTagEditor(CSongArray& songs, MessageService& messages);

    // Shows no song (before the library is replaced: identifiers change).
    void Clear();
};

// The BPM edit's rule: an integer from 0 to 500.  False for anything else.
bool parseEditorBpm(const QString& text, std::int32_t& bpm);
