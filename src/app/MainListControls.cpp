// The lists, the splitter bars between them and the tag editor's fields.

#include "app/MainControls.h"

#include "controls/CBitmapButton.h"
#include "controls/CSplitBar.h"
#include "controls/CWideComboBox.h"
#include "library/ui/CSongListCtrl.h"
#include "library/ui/ListViewSkin.h"
#include "playlists/ui/CMyListCtrl2.h"
#include "playlists/ui/CPlayedListCtrl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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

void createTagEditor(MainControls& c, QWidget& window)
{
    c.tagLabels = {
        fieldLabel(window, ctl::TitleLabel, QStringLiteral("Title")),
        fieldLabel(window, ctl::ArtistLabel, QStringLiteral("Artist")),
        fieldLabel(window, ctl::AlbumLabel, QStringLiteral("Album")),
        fieldLabel(window, ctl::GenreLabel, QStringLiteral("Genre")),
        fieldLabel(window, ctl::BpmLabel, QStringLiteral("BPM")),
    };
    // Title has no limit here (the tag takes its first 30 bytes); artist and album take
    // at most 30 characters; the BPM is a whole number from 0 to 500.
    c.title = placed(new QLineEdit(&window), ctl::TitleEdit);
    c.artist = placed(new QLineEdit(&window), ctl::ArtistEdit);
    c.artist->setMaxLength(30);
    c.album = placed(new QLineEdit(&window), ctl::AlbumEdit);
    c.album->setMaxLength(30);
    c.bpm = placed(new QLineEdit(&window), ctl::BpmEdit);
    // Keys that would make anything else are refused as they are typed.
    c.bpm->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("500|[1-4][0-9]{2}|[0-9]{1,2}")), c.bpm));
    c.genre = placed(new QComboBox(&window), ctl::GenreCombo);
    c.genre->setModel(new QStandardItemModel(c.genre));
    // The drop-down is wider than the box: the longest names do not fit its width.
    c.genre->view()->setMinimumWidth(160);

    c.save = placed(new QPushButton(&window), ctl::SaveTags);
    c.save->setToolTip(QStringLiteral("Save"));
    c.save->hide();
}

} // namespace

void createListArea(MainControls& c, QWidget& window, const MainControlDeps& deps)
{
    c.directoryFilter = placed(new CWideComboBox(&window), ctl::DirectoryFilter);
    c.playList = placed(new CMyListCtrl2(deps.playList, deps.playListCommands, &window), ctl::PlayList);
    c.hBar = placed(new CHSplitBar(&window, ctl::HSplitBar), ctl::HSplitBar);
    c.playedList = placed(new CPlayedListCtrl(deps.played, deps.playedCommands, &window), ctl::PlayedList);
    c.vBar = placed(new CVSplitBar(&window, ctl::VSplitBar), ctl::VSplitBar);
    c.libraryList = placed(new CSongListCtrl(deps.library, deps.clock, &window), ctl::LibraryList);

    c.columnButtons = {
        pictureButton(window, ctl::BpmColumnButton, QStringLiteral("Bpm")),
        pictureButton(window, ctl::ArtistColumnButton, QStringLiteral("Artist")),
        pictureButton(window, ctl::GenreColumnButton, QStringLiteral("Genre")),
        pictureButton(window, ctl::AlbumColumnButton, QStringLiteral("Album")),
        pictureButton(window, ctl::SongColumnButton, QStringLiteral("Song")),
    };
    createTagEditor(c, window);
}
