// The tag editor's fields beside the library: they show the song the library list
// selected and write the user's changes back through CTagEditor.

#include "app/MainDialog.h"

#include "library/CSongArray.h"
#include "library/Genres.h"
#include "library/SongLibrary.h"
#include "library/SongListModel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

void CMainDialog::BindTagEditor()
{
    // Only the user's own edits count as changes: filling the fields does not emit these.
    for (QLineEdit* edit : { m_controls.title, m_controls.artist, m_controls.bpm, m_controls.album })
        connect(edit, &QLineEdit::textEdited, this, &CMainDialog::OnTagFieldEdited);
    connect(m_controls.genre, &QComboBox::activated, this, &CMainDialog::OnTagFieldEdited);
    connect(m_controls.save, &QPushButton::clicked, this, &CMainDialog::OnSaveTags);
    connect(m_pLibraryModel.get(), &SongListModel::tagEditorLoaded, this, &CMainDialog::ShowTagEditorFields);
}

void CMainDialog::FillGenreList()
{
    ::FillGenreList(*static_cast<QStandardItemModel*>(m_controls.genre->model()));
    m_controls.genre->setCurrentIndex(-1);
}

void CMainDialog::ShowTagEditorFields()
{
    m_controls.title->setText(m_tagEditor.m_strTitle);
    m_controls.artist->setText(m_tagEditor.m_strArtist);
    m_controls.bpm->setText(m_tagEditor.m_strBpm);
    m_controls.album->setText(m_tagEditor.m_strAlbum);
    // The first entry of the genre (the first "Undefined" of the two); none when empty.
    m_controls.genre->setCurrentIndex(m_tagEditor.m_nGenre < 0 ? -1 : m_controls.genre->findData(m_tagEditor.m_nGenre));
    // A genre the table lacks is shown as it stands while no entry is chosen.
    m_controls.genre->setPlaceholderText(m_tagEditor.m_strGenreName);
    m_controls.save->setVisible(m_tagEditor.m_bEditChanged);
}

void CMainDialog::CollectTagEditorFields()
{
    m_tagEditor.m_strTitle = m_controls.title->text();
    m_tagEditor.m_strArtist = m_controls.artist->text();
    m_tagEditor.m_strBpm = m_controls.bpm->text();
    m_tagEditor.m_strAlbum = m_controls.album->text();
    const QVariant genre = m_controls.genre->currentData();
    m_tagEditor.m_nGenre = genre.isValid() ? genre.toInt() : -1;
}

void CMainDialog::OnTagFieldEdited()
{
    // The library list saves these values before it shows another song.
    CollectTagEditorFields();
    m_tagEditor.m_bEditChanged = true;
    m_controls.save->show();
}

void CMainDialog::OnSaveTags()
{
    CollectTagEditorFields();
    if (m_tagEditor.SaveTagEditor(m_pLibrary->m_arrSongs, m_services.messages))
        m_pLibraryModel->RefreshRows();
    m_controls.save->setVisible(m_tagEditor.m_bEditChanged);
}
