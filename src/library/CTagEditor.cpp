/*
 * Moves a song's details into editable fields and back out to its file and its record. Loading
 * remembers only the song's identifier, so saving looks the record up again and copes with one
 * that is gone. Saving checks the BPM first, writes the tag next and updates the record last, so
 * each failure returns before the record is touched.
 */
#include "library/CTagEditor.h"

#include "library/CSongArray.h"
#include "library/Genres.h"
#include "library/TagFile.h"
#include "platform/Messages.h"

void CTagEditor::LoadTagEditor(const CSongRecord& song)
{
    m_nEditSongId = song.GetSongId();
    m_strAlbum = song.GetAlbum();
    // This is the given BPM alone: a song with only a detected tempo shows "0", so saving does not
    // turn the detected value into a given one.
    m_strBpm = QString::number(song.GetBpm());
    m_strTitle = song.GetTitle();
    m_strArtist = song.GetArtist();
    m_nGenre = genreIndexOf(song.GetGenre());
    m_strGenreName = m_nGenre < 0 ? song.GetGenre() : QString();
    m_bEditChanged = false;
}

void CTagEditor::Clear()
{
    *this = CTagEditor();
}

// Surrounding blanks are accepted, so " 128 " gives 128, while empty text, "12.5" and "501" are
// refused. On refusal bpm keeps its previous value.
bool parseEditorBpm(const QString& text, std::int32_t& bpm)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok || value < 0 || value > 500)
        return false;
    bpm = value;
    return true;
}

bool CTagEditor::SaveTagEditor(CSongArray& songs, MessageService& messages)
{
    // The lookup can also come back empty for an identifier that is no longer in the library; both
    // cases get the same message.
    CSongRecord* song = m_nEditSongId == -1 ? nullptr : songs.FindById(m_nEditSongId);
    if (!song) {
        messages.show({ QStringLiteral("You must select a song and then make changes!"), QStringLiteral("Select a Song"),
                        MsgIcon::Information });
        return false;
    }
    TagEdit edit;
    if (!parseEditorBpm(m_strBpm, edit.bpm)) {
        messages.show({ QStringLiteral("Please enter an integer between 0 and 500."), appTitle(), MsgIcon::Warning });
        return false;
    }
    edit.title = m_strTitle;
    edit.artist = m_strArtist;
    edit.album = m_strAlbum;
    edit.genreIndex = m_nGenre;
    if (m_nGenre < 0)
        edit.genreName = m_strGenreName;

    const QString path = song->GetFullPath();
    clearReadOnly(path);
    switch (writeTag(path, edit)) {
    case TagWriteResult::CannotOpen:
        messages.show({ QStringLiteral("Couldn't open file for write, it may be read-only!"), QStringLiteral("Error"),
                        MsgIcon::Error });
        return false;
    case TagWriteResult::WriteFailed:
        messages.show({ QStringLiteral("Couldn't write the tag of \"%1\"; the file was left as it was.").arg(path),
                        QStringLiteral("Error"), MsgIcon::Error });
        return false;
    case TagWriteResult::Damaged:
        messages.show({ QStringLiteral("The tag of \"%1\" was not saved: the file is damaged, and saving could change its "
                                       "audio. The file was left as it was.")
                            .arg(path),
                        QStringLiteral("Error"), MsgIcon::Error });
        return false;
    case TagWriteResult::Written:
        break;
    }
    // The record keeps the whole texts, even where the tag holds only 30 bytes.
    song->SetTitle(m_strTitle);
    song->SetArtist(m_strArtist);
    song->SetAlbum(m_strAlbum);
    song->SetBpm(edit.bpm);
    // Without a table entry the record's genre is left as it is.
    if (m_nGenre >= 0)
        song->SetGenre(genreName(m_nGenre));
    m_bEditChanged = false;
    return true;
}
