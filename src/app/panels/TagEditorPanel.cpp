#include "app/panels/TagEditorPanel.h"

#include "app/MainControlIds.h"
#include "app/panels/PanelControls.h"
#include "library/CSongArray.h"
#include "library/CTagEditor.h"
#include "library/Genres.h"
#include "library/SongListModel.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>

namespace {

QLabel* fieldLabel(QWidget& window, int controlId, const QString& text)
{
    auto* label = placed(new QLabel(text, &window), controlId);
    label->setProperty("fieldLabel", true);
    return label;
}

} // namespace

TagEditorPanel::TagEditorPanel(const Deps& d)
    : m_messages(d.messages)
    , m_editor(d.editor)
    , m_songs(d.songs)
    , m_libraryModel(d.libraryModel)
{
    QWidget& w = d.window;
    m_labels = {
        fieldLabel(w, ctl::TitleLabel, QStringLiteral("Title")),
        fieldLabel(w, ctl::ArtistLabel, QStringLiteral("Artist")),
        fieldLabel(w, ctl::AlbumLabel, QStringLiteral("Album")),
        fieldLabel(w, ctl::GenreLabel, QStringLiteral("Genre")),
        fieldLabel(w, ctl::BpmLabel, QStringLiteral("BPM")),
    };
    // The texts have no limit here: the ID3v1 tag takes their first 30 bytes, an ID3v2
    // tag and the library the whole texts (a cut here would shorten an ID3v2 text the
    // moment any other field is saved).  The BPM is a whole number from 0 to 500.
    m_title = placed(new QLineEdit(&w), ctl::TitleEdit);
    m_artist = placed(new QLineEdit(&w), ctl::ArtistEdit);
    m_album = placed(new QLineEdit(&w), ctl::AlbumEdit);
    m_bpm = placed(new QLineEdit(&w), ctl::BpmEdit);
    // Keys that would make anything else are refused as they are typed.
    m_bpm->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("500|[1-4][0-9]{2}|[0-9]{1,2}")), m_bpm));
    m_genre = placed(new QComboBox(&w), ctl::GenreCombo);
    m_genre->setModel(new QStandardItemModel(m_genre));
    // The drop-down is wider than the box: the longest names do not fit its width.
    m_genre->view()->setMinimumWidth(160);

    m_save = placed(new QPushButton(&w), ctl::SaveTags);
    m_save->setToolTip(QStringLiteral("Save"));
    m_save->hide();

    // Only the user's own edits count as changes: filling the fields does not emit these.
    for (QLineEdit* edit : { m_title, m_artist, m_bpm, m_album })
        connect(edit, &QLineEdit::textEdited, this, &TagEditorPanel::OnFieldEdited);
    connect(m_genre, &QComboBox::activated, this, &TagEditorPanel::OnFieldEdited);
    connect(m_save, &QPushButton::clicked, this, &TagEditorPanel::OnSave);
    connect(&m_libraryModel, &SongListModel::tagEditorLoaded, this, &TagEditorPanel::ShowFields);
}

void TagEditorPanel::LoadPictures()
{
    m_save->setIcon(res::icon(res::kSaveIcon));
}

void TagEditorPanel::FillGenreList()
{
    ::FillGenreList(*static_cast<QStandardItemModel*>(m_genre->model()));
    m_genre->setCurrentIndex(-1);
}

void TagEditorPanel::ShowFields()
{
    m_title->setText(m_editor.m_strTitle);
    m_artist->setText(m_editor.m_strArtist);
    m_bpm->setText(m_editor.m_strBpm);
    m_album->setText(m_editor.m_strAlbum);
    // The first entry of the genre (the first "Undefined" of the two); none when empty.
    m_genre->setCurrentIndex(m_editor.m_nGenre < 0 ? -1 : m_genre->findData(m_editor.m_nGenre));
    // A genre the table lacks is shown as it stands while no entry is chosen.
    m_genre->setPlaceholderText(m_editor.m_strGenreName);
    m_save->setVisible(m_editor.m_bEditChanged);
}

void TagEditorPanel::SetBpm(int bpm)
{
    m_editor.m_strBpm = QString::number(bpm);
    m_editor.m_bEditChanged = true;
    ShowFields();
}

void TagEditorPanel::CollectFields()
{
    m_editor.m_strTitle = m_title->text();
    m_editor.m_strArtist = m_artist->text();
    m_editor.m_strBpm = m_bpm->text();
    m_editor.m_strAlbum = m_album->text();
    const QVariant genre = m_genre->currentData();
    m_editor.m_nGenre = genre.isValid() ? genre.toInt() : -1;
}

void TagEditorPanel::OnFieldEdited()
{
    // The library list saves these values before it shows another song.
    CollectFields();
    m_editor.m_bEditChanged = true;
    m_save->show();
}

void TagEditorPanel::OnSave()
{
    CollectFields();
    if (m_editor.SaveTagEditor(m_songs, m_messages))
        m_libraryModel.RefreshRows();
    m_save->setVisible(m_editor.m_bEditChanged);
}
