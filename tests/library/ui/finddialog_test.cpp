// The find dialog on the offscreen platform: typing searches, the search type moves its
// column to the front, double click and the space bar queue, Enter closes.

#include "library/CSongArray.h"
#include "library/FindResultsModel.h"
#include "library/ui/CFindDialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Drives a real find dialog with key and mouse events and checks what it shows and hands back.
// Each test builds its own Rig: five songs, the dialog over them, and the file names that the
// dialog's callback reports as queued. Text typed in the edit fills the results, the chosen type
// decides which field the next search reads, and the list turns double clicks and the space bar
// into callback calls. The callback keeps a pointer to the Rig, so a Rig must stay where it was
// built; the songs are declared before the dialog so that they outlive it.
struct Rig {
    CSongArray songs;
    QStringList queued;
    std::unique_ptr<CFindDialog> dialog;

    Rig()
    {
        add("satisfaction.mp3", "The Rolling Stones", "Rock", 136);
        add("heroes.mp3", "David Bowie & Heroes", "Rock", 112);
        add("intro.mp3", "DJ Neon", "House", 12);
        add("rock around.mp3", "Bill Haley", "Rock", 120);
        add("roads.mp3", "Portishead", "Trip Hop", 125);
        dialog = std::make_unique<CFindDialog>(songs, [this](const CSongRecord& song) { queued << song.GetFileName(); });
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    void add(const char* file, const char* artist, const char* genre, int bpm)
    {
        auto r = std::make_unique<CSongRecord>();
        // The size is read before Add, so the identifiers run from 0 to 4 and equal each song's
        // place in the array.
        r->SetSongId(std::int32_t(songs.GetSize()));
        r->SetDirectory(QStringLiteral("/m/"));
        r->SetFileName(QString::fromLatin1(file));
        r->SetArtist(QString::fromLatin1(artist));
        r->SetGenre(QString::fromLatin1(genre));
        r->SetBpm(bpm);
        songs.Add(std::move(r));
    }

    QTableView* list() const { return dialog->ResultList(); }
    // The arrow keys on the closed drop-down step through the types.
    void chooseType(const QString& text) const
    {
        QComboBox* combo = dialog->SearchType();
        const int target = combo->findText(text);
        // Each key press moves one entry, so going from "Song Title" (4) to "Artist" (1) takes
        // three Ups. The guard ends the loop after count() presses, even when the text is not in
        // the list and target is -1.
        for (int guard = 0; guard < combo->count() && combo->currentIndex() != target; ++guard)
            QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }
    QStringList shown() const
    {
        QStringList files;
        for (int row = 0; row < dialog->Results().GetCount(); ++row)
            files << dialog->Results().ResultAt(row)->GetFileName();
        return files;
    }
    QPoint rowCentre(int row) const
    {
        // The rectangle is in viewport coordinates, so clicks at this point have to be sent to
        // list()->viewport(). The index takes the model's column, which stays the same when the
        // column is moved on screen.
        return list()->visualRect(list()->model()->index(row, kFindSongColumn)).center();
    }
    QStringList headersLeftToRight() const
    {
        QHeaderView* header = list()->horizontalHeader();
        QStringList texts;
        // Walks the positions on screen and maps each to its model column; asking headerData for
        // 0, 1, 2 directly would give the same order whatever had been moved.
        for (int visual = 0; visual < header->count(); ++visual)
            texts << list()->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
        return texts;
    }
};

} // namespace

class FindDialogTest : public QObject {
    Q_OBJECT
private slots:
    void opensEmptyOnSongTitleWithTheTypesSorted()
    {
        Rig rig;
        QCOMPARE(rig.dialog->windowTitle(), QStringLiteral("Find Dialog"));
        QComboBox* type = rig.dialog->SearchType();
        QStringList items;
        for (int i = 0; i < type->count(); ++i)
            items << type->itemText(i);
        // The types are alphabetical but the columns are not, so a type's index in the drop-down
        // is not its column number.
        QCOMPARE(items, (QStringList { "Album", "Artist", "BPM", "Genre", "Song Title" }));
        QCOMPARE(type->currentText(), QStringLiteral("Song Title"));
        QCOMPARE(rig.list()->model()->rowCount(), 0);
        QCOMPARE(rig.headersLeftToRight(), (QStringList { "Song", "Artist", "Genre", "BPM", "Album" }));
        QCOMPARE(rig.dialog->Mode(), FindMode::Anywhere);
    }

    void typingSearchesAndTheTypeMovesItsColumnFirst()
    {
        Rig rig;
        QTest::keyClicks(rig.dialog->SearchEdit(), QStringLiteral("ro"));
        // "Song Title" is the file name.
        QCOMPARE(rig.shown(), (QStringList { "heroes.mp3", "intro.mp3", "rock around.mp3", "roads.mp3" }));

        // The type changes the column order only; the results stay until the text changes.
        rig.chooseType(QStringLiteral("Artist"));
        QCOMPARE(rig.dialog->SearchType()->currentText(), QStringLiteral("Artist"));
        // Only "Artist" moves; the columns it passes keep their order among themselves.
        QCOMPARE(rig.headersLeftToRight(), (QStringList { "Artist", "Song", "Genre", "BPM", "Album" }));
        QCOMPARE(rig.shown(), (QStringList { "heroes.mp3", "intro.mp3", "rock around.mp3", "roads.mp3" }));

        // The next keystroke searches the artists, in any letter case.
        QTest::keyClick(rig.dialog->SearchEdit(), Qt::Key_L);
        // The text is now "rol", which is in "The Rolling Stones" but in none of the file names,
        // so a hit proves that the artist is being searched.
        QCOMPARE(rig.shown(), QStringList { "satisfaction.mp3" });
        QTest::keyClick(rig.dialog->SearchEdit(), Qt::Key_Backspace);
        QCOMPARE(rig.shown(), (QStringList { "satisfaction.mp3", "heroes.mp3" }));

        // BPM 12 finds 12, 112, 120 and 125.
        rig.chooseType(QStringLiteral("BPM"));
        // Selecting the old text makes the first digit replace it; otherwise the search would be
        // for "ro12".
        rig.dialog->SearchEdit()->selectAll();
        QTest::keyClicks(rig.dialog->SearchEdit(), QStringLiteral("12"));
        // The number is matched as text anywhere in the BPM, so only the song at 136 drops out.
        QCOMPARE(rig.shown(), (QStringList { "heroes.mp3", "intro.mp3", "rock around.mp3", "roads.mp3" }));
        QCOMPARE(rig.headersLeftToRight().first(), QStringLiteral("BPM"));

        // An empty text finds nothing.
        rig.dialog->SearchEdit()->selectAll();
        QTest::keyClick(rig.dialog->SearchEdit(), Qt::Key_Delete);
        QCOMPARE(rig.list()->model()->rowCount(), 0);
    }

    void doubleClickQueuesOneAndSpaceQueuesTheSelection()
    {
        Rig rig;
        QTest::keyClicks(rig.dialog->SearchEdit(), QStringLiteral("o"));
        // All five file names contain an "o", so row numbers below equal the order in which Rig
        // added the songs.
        QCOMPARE(rig.shown().size(), 5);

        // A double click also delivers ordinary presses, so this checks too that those queue
        // nothing by themselves.
        QTest::mouseDClick(rig.list()->viewport(), Qt::LeftButton, {}, rig.rowCentre(1));
        QCOMPARE(rig.queued, QStringList { "heroes.mp3" });

        // Rows 3, 0 and 4, picked in that order, queue in list order.
        rig.queued.clear();
        // The plain click replaces the selection left on row 1 by the double click; the Control
        // clicks then add to it. Without that first step "heroes.mp3" would be queued again.
        QTest::mouseClick(rig.list()->viewport(), Qt::LeftButton, {}, rig.rowCentre(3));
        QTest::mouseClick(rig.list()->viewport(), Qt::LeftButton, Qt::ControlModifier, rig.rowCentre(0));
        QTest::mouseClick(rig.list()->viewport(), Qt::LeftButton, Qt::ControlModifier, rig.rowCentre(4));
        QTest::keyClick(rig.list(), Qt::Key_Space);
        QCOMPARE(rig.queued, (QStringList { "satisfaction.mp3", "rock around.mp3", "roads.mp3" }));
    }

    void focusMarksTheFirstRowAndEnterClosesTheDialog()
    {
        Rig rig;
        QTest::keyClicks(rig.dialog->SearchEdit(), QStringLiteral("o"));
        // Results alone select nothing, so the selection checked below has to come from the list
        // receiving the focus.
        QVERIFY(!rig.list()->selectionModel()->hasSelection());
        // Tab moves the focus from the text to the type, then to the list.
        QTest::keyClick(rig.dialog->SearchEdit(), Qt::Key_Tab);
        QTest::keyClick(rig.dialog->SearchType(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rig.list());
        QVERIFY(rig.list()->selectionModel()->isRowSelected(0, QModelIndex()));

        // Typed letters in the list always answer the first row.
        QTest::keyClick(rig.list(), Qt::Key_Down);
        // Down has first moved off row 0, and "rock around.mp3" in row 3 starts with "r", so a
        // usual search by first letter would stop there instead.
        QTest::keyClicks(rig.list(), QStringLiteral("r"));
        QCOMPARE(rig.list()->currentIndex().row(), 0);

        QTest::keyClick(rig.dialog->SearchEdit(), Qt::Key_Return);
        QVERIFY(!rig.dialog->isVisible());
        // The Rig still owns the closed dialog, so its result can be read after it has gone from
        // the screen.
        QCOMPARE(rig.dialog->result(), int(QDialog::Accepted));
        // Row 0 was selected by the focus, yet Enter only closes the dialog and queues nothing.
        QVERIFY(rig.queued.isEmpty());
    }
};

QTEST_MAIN(FindDialogTest)
#include "finddialog_test.moc"
