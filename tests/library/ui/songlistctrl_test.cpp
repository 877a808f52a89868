// The library list view 1008 on the offscreen platform: header clicks sort, typed letters
// find, Enter and double click queue, the column-order buttons, selection reaching the
// tag editor and the headphone player.

#include "library/CSongArray.h"
#include "library/CTagEditor.h"
#include "library/SongListModel.h"
#include "library/ui/CSongListCtrl.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Checks the library list view together with its model, tag editor and headphone hook, using real
// mouse and key events. Rig builds songs from a list of artists, shows them through the directory
// filter and records the identifier of each headphone load. A selection in the view reaches the
// editor and the hook, while queueing leaves the view as the queueRequested signal. The view is
// declared last so that it is destroyed before the model and clock it uses, and the hook keeps a
// pointer to the Rig, which therefore must not move.
struct Rig {
    CSongArray songs;
    CTagEditor editor;
    ScriptedMessages messages;
    VirtualClock clock;
    SongListModel model { songs, editor, messages };
    QList<std::int32_t> headphoneLoads;
    std::unique_ptr<CSongListCtrl> view;

    // Songs "0.mp3", "1.mp3"... by these artists, identifiers in order.
    explicit Rig(std::initializer_list<const char*> artists)
    {
        for (const char* artist : artists) {
            auto r = std::make_unique<CSongRecord>();
            // Identifier, file name and array place are all the size before Add, so until a test
            // sorts the list a row number is also its song's identifier.
            r->SetSongId(std::int32_t(songs.GetSize()));
            r->SetDirectory(QStringLiteral("/m/"));
            r->SetFileName(QStringLiteral("%1.mp3").arg(songs.GetSize()));
            r->SetArtist(QString::fromLatin1(artist));
            songs.Add(std::move(r));
        }
        model.ApplyDirectoryFilter(QStringLiteral("ALL SONGS"));
        model.SetHeadphoneHooks({ {}, [this](const QString&, std::int32_t id) { headphoneLoads.append(id); } });
        view = std::make_unique<CSongListCtrl>(model, clock);
        // The columns take 200 + 4 * 80 = 520 of these 600 pixels, which leaves the cells that the
        // tests click and grab in view.
        view->resize(600, 400);
        view->show();
    }
    QPoint cellCentre(int row, int column = 0) const { return view->visualRect(model.index(row, column)).center(); }
    void select(std::initializer_list<int> rows)
    {
        // Select without Clear adds each row to those already chosen, and the current index stays
        // where it was, unlike after a mouse click.
        for (int r : rows)
            view->selectionModel()->select(model.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

} // namespace

class SongListCtrlTest : public QObject {
    Q_OBJECT
private slots:
    void isTheDarkLibraryListWithItsColumns()
    {
        Rig rig({ "A" });
        QCOMPARE(rig.view->objectName(), QStringLiteral("1008"));
        QCOMPARE(rig.view->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(rig.view->alternatingRowColors());
        QVERIFY(rig.view->font().pointSizeF() >= 12);
        QVERIFY(rig.view->horizontalHeader()->sectionsMovable());
        for (int c = 0; c < 5; ++c)
            QCOMPARE(rig.view->horizontalHeader()->sectionSize(c), c == 0 ? 200 : 80);
    }

    void headerClicksSortAndFlipTheDirection()
    {
        Rig rig({ "Cher", "Abba", "Blur" });
        QHeaderView* header = rig.view->horizontalHeader();
        // Ten pixels in from the section's left edge, so that the press counts as a click and not
        // as the start of a resize.
        const QPoint artist(header->sectionViewportPosition(kArtistColumn) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, artist);
        // The first click sorts upwards: Abba, Blur, Cher. The second turns the order round.
        QCOMPARE(rig.model.CellText(0, kArtistColumn), QStringLiteral("Abba"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, artist);
        QCOMPARE(rig.model.CellText(0, kArtistColumn), QStringLiteral("Cher"));
        QVERIFY(rig.view->selectionModel()->selectedRows().isEmpty()); // a header click selects nothing
    }

    void typedLettersFindInTheFindColumn()
    {
        Rig rig({ "Zappa", "Blur", "abba", "Abc", "ABBA" });
        QVERIFY(rig.view->ApplyColumnOrder(1021)); // "Artist"
        QHeaderView* header = rig.view->horizontalHeader();
        // The artist is model column 3; it moves to the front and the others keep their order.
        const int expected[] = { 3, 0, 1, 2, 4 };
        for (int visual = 0; visual < 5; ++visual)
            QCOMPARE(header->logicalIndex(visual), expected[visual]);
        QCOMPARE(rig.model.FindColumn(), int(kArtistColumn));

        // "a" already finds "abba" in row 2, and "b" typed straight after it extends the word to
        // "ab", which row 2 still matches, so the focus stays.
        QTest::keyClicks(rig.view.get(), QStringLiteral("ab"));
        QCOMPARE(rig.view->currentIndex().row(), 2);
        QCOMPARE(rig.view->SelectedRows(), QList<int> { 2 });
        QCOMPARE(rig.editor.m_nEditSongId, 2); // the selection reached the tag editor

        // After a pause, "a" again is a new word that starts after the focused row.
        rig.clock.advance(2000);
        // The search goes on from row 3, "Abc"; one that began at the focused row would stay on
        // row 2.
        QTest::keyClicks(rig.view.get(), QStringLiteral("a"));
        QCOMPARE(rig.view->currentIndex().row(), 3);
        rig.clock.advance(2000);
        QTest::keyClicks(rig.view.get(), QStringLiteral("q"));
        QCOMPARE(rig.view->currentIndex().row(), 0); // nothing matches: row 0
        // Four letters but three loads: the "b" left the selection on row 2, so nothing was loaded
        // again.
        QCOMPARE(rig.headphoneLoads, (QList<std::int32_t> { 2, 3, 0 }));
    }

    void enterQueuesEverySelectedRowInListOrder()
    {
        Rig rig({ "A", "B", "C", "D" });
        QSignalSpy queued(rig.view.get(), &CSongListCtrl::queueRequested);
        QTest::keyClick(rig.view.get(), Qt::Key_Return);
        QCOMPARE(queued.count(), 0); // nothing selected
        // Picked out of order on purpose, so that the sorted list in the signal cannot be the
        // order of selection.
        rig.select({ 3, 0, 2 });
        QTest::keyClick(rig.view.get(), Qt::Key_Return);
        // One signal carries all the rows; a receiver does not get one for each song.
        QCOMPARE(queued.count(), 1);
        QCOMPARE(queued.at(0).at(0).value<QList<int>>(), (QList<int> { 0, 2, 3 }));
    }

    void doubleClickQueuesTheFirstSelectedRow()
    {
        Rig rig({ "A", "B", "C" });
        QSignalSpy queued(rig.view.get(), &CSongListCtrl::queueRequested);
        QTest::mouseClick(rig.view->viewport(), Qt::LeftButton, {}, rig.cellCentre(1));
        QCOMPARE(rig.editor.m_nEditSongId, 1);
        // The presses inside the double click fall on a row that is already selected, so they must
        // neither queue it a second time nor load the headphone player again.
        QTest::mouseDClick(rig.view->viewport(), Qt::LeftButton, {}, rig.cellCentre(1));
        QCOMPARE(queued.count(), 1);
        QCOMPARE(queued.at(0).at(0).value<QList<int>>(), QList<int> { 1 });
        QCOMPARE(rig.headphoneLoads, QList<std::int32_t> { 1 }); // one selection, one load
    }

    void aDetectedTempoIsShownQuieterThanAGivenOne()
    {
        Rig rig({ "A", "B", "C" });
        rig.songs[0]->SetBpm(128);
        rig.songs[1]->SetDetectedBpm(127.98);
        // The tempos were set on the records directly, behind the model's back, so it has to be
        // told to refresh.
        rig.model.RefreshRows();
        QCOMPARE(rig.model.CellText(1, kBpmColumn), QStringLiteral("127.98"));
        // The brightest pixel of each BPM cell is its text's colour.
        const QImage shot = rig.view->viewport()->grab().toImage();
        // Takes the highest grey value in the cell, which is the text because the list is dark.
        // The cell's rectangle is used as image coordinates, so one image pixel has to equal one
        // widget pixel.
        auto brightest = [&](int row) {
            const QRect cell = rig.view->visualRect(rig.model.index(row, kBpmColumn));
            int best = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    best = std::max(best, qGray(shot.pixel(x, y)));
            return best;
        };
        const int given = brightest(0), detected = brightest(1);
        QVERIFY2(given > 200, qPrintable(QString::number(given)));
        // The upper limit keeps the detected tempo clearly dimmer than the given one; the lower
        // limit makes sure that it is still drawn and readable.
        QVERIFY2(detected > 90 && detected < 160, qPrintable(QString::number(detected)));
        // A row that is selected keeps the selection's own colours.
        rig.select({ 1 });
        const QImage selected = rig.view->viewport()->grab().toImage();
        const QRect cell = rig.view->visualRect(rig.model.index(1, kBpmColumn));
        // Compares the background one pixel inside the corner, clear of the text, with that of the
        // first column in the same row.
        QCOMPARE(QColor(selected.pixel(cell.left() + 1, cell.top() + 1)).rgb(),
                 QColor(selected.pixel(rig.view->visualRect(rig.model.index(1, 0)).left() + 1, cell.top() + 1)).rgb());
    }

    void aNewDirectoryClearsTheSelection()
    {
        Rig rig({ "A", "B" });
        rig.select({ 1 });
        rig.view->setCurrentIndex(rig.model.index(1, 0));
        // Both songs have "/m/" as their directory, so the filter matches the selected one too;
        // the selection is dropped although its song still belongs in the list.
        rig.model.ApplyDirectoryFilter(QStringLiteral("/m/"));
        QVERIFY(rig.view->SelectedRows().isEmpty());
        // -1 stands for no selected row, so callers have to test for it before using the result as
        // a row.
        QCOMPARE(rig.view->FirstSelectedRow(), -1);
    }
};

QTEST_MAIN(SongListCtrlTest)
#include "songlistctrl_test.moc"
