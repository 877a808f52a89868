// The lists and the tag editor on the main window, over real tagged files found by the
// start-up scan.

#include "MainWindowRig.h"

#include "app/panels/AnalysisPanel.h"

#include "app/BitmapStatics.h"
#include "app/player/MainPlayerView.h"

#include "controls/CBitmapButton.h"
#include "library/Id3v2Tag.h"
#include "library/SongListModel.h"
#include "library/FindResultsModel.h"
#include "library/ui/CFindDialog.h"
#include "library/ui/CSongListCtrl.h"
#include "platform/AtomicFile.h"
#include "library/AnalysisService.h"
#include "playlists/PlayListModel.h"
#include "support/DrumSong.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include <sys/time.h>

namespace {

// Two songs in two folders: "House" holds the first, "Disco" the second.
struct TaggedRig : MainWindowRig {
    // Full paths of the two files, for the tests that read the tags or bytes on disk without going
    // through the window.
    QString groove;
    QString mirror;

    TaggedRig()
    {
        // The last number in the braces is the ID3v1 genre, 35 for House and 4 for Disco. The
        // argument after them is the folder, which has the same name as the genre but is
        // independent of it.
        groove = addSong(QStringLiteral("groove.mp3"),
                         { QStringLiteral("Deep Groove"), QStringLiteral("Marla Voss"), QStringLiteral("Night Shift"),
                           124, 35 },
                         QStringLiteral("House"));
        mirror = addSong(QStringLiteral("mirror.mp3"),
                         { QStringLiteral("Mirrorball"), QStringLiteral("Sunset Strip"), QStringLiteral("Glitter"),
                           118, 4 },
                         QStringLiteral("Disco"));
        // Comes last because the songs have to be on disk before the start-up scan looks for them.
        start();
    }

    CSongListCtrl& library() const { return *control<CSongListCtrl>(1008); }
    // Selects the library row of a file, as a click on it does.
    void select(const QString& fileName) const
    {
        // Compares the text of column 0 with the file name. A name that is not listed leaves the
        // selection as it was, without an error, so the checks that follow have to notice it.
        const SongListModel& model = window->libraryModel();
        for (int row = 0; row < model.GetCount(); ++row)
            if (model.CellText(row, 0) == fileName)
                library().selectRow(row);
    }
    // The editor's fields by number: 1056 is the title, 1057 the artist, 1058 the BPM and 1059 the
    // album.
    QLineEdit* edit(int id) const { return control<QLineEdit>(id); }
    QComboBox* genre() const { return control<QComboBox>(1061); }
    QPushButton* save() const { return control<QPushButton>(1037); }
};

// Reads the ID3v1 tag from the file itself, so it shows what was really written. A file that
// cannot be read gives an empty tag, which fails the caller's comparison.
Id3v1Tag tagOf(const QString& path)
{
    QByteArray bytes;
    return readTagBytes(QFile::encodeName(path), bytes) ? parseId3v1(bytes) : Id3v1Tag();
}

} // namespace

// The tag tests follow an edit from the field, through Save or a change of selection, into the
// file, and read it back from disk. The queue and analysis tests drive the rig's clock until the
// background work has delivered its results.
class MainListsTest : public QObject {
    Q_OBJECT
private slots:
    void aSelectedSongFillsTheFields()
    {
        TaggedRig rig;
        QCOMPARE(rig.window->libraryModel().GetCount(), 2);
        rig.select(QStringLiteral("groove.mp3"));
        QCOMPARE(rig.edit(1056)->text(), QStringLiteral("Deep Groove"));
        QCOMPARE(rig.edit(1057)->text(), QStringLiteral("Marla Voss"));
        QCOMPARE(rig.edit(1058)->text(), QStringLiteral("124"));
        QCOMPARE(rig.edit(1059)->text(), QStringLiteral("Night Shift"));
        QCOMPARE(rig.genre()->currentText(), QStringLiteral("House"));
        QVERIFY(!rig.save()->isVisible());
        // Filling the fields from a record must not count as an edit. If it did, merely looking at
        // a song would rewrite its file on the next selection.
        QVERIFY(!rig.window->tagEditor().m_bEditChanged);
    }

    void typingShowsSaveAndSaveWritesTheTag()
    {
        TaggedRig rig;
        rig.select(QStringLiteral("groove.mp3"));
        QTest::keyClicks(rig.edit(1056), QStringLiteral(" (Dub)"));
        QVERIFY(rig.save()->isVisible());
        QVERIFY(rig.window->tagEditor().m_bEditChanged);
        rig.genre()->setFocus();
        QTest::keyClick(rig.genre(), Qt::Key_Down); // the entry after "House"
        // The name is taken from the box, so the test does not depend on which genre follows
        // "House". The check below makes sure that the key did move the selection.
        const QString genre = rig.genre()->currentText();
        QVERIFY(genre != QStringLiteral("House"));

        QTest::mouseClick(rig.save(), Qt::LeftButton);
        QVERIFY(!rig.save()->isVisible());
        QVERIFY(rig.messages.shown.isEmpty());
        const Id3v1Tag tag = tagOf(rig.groove);
        QCOMPARE(tag.title, QStringLiteral("Deep Groove (Dub)"));
        QCOMPARE(tag.genre, genre);
        // The BPM was not touched, and saving the other fields must carry it over.
        QCOMPARE(tag.bpm, 124);
    }

    void selectingAnotherSongWritesThePendingChange()
    {
        TaggedRig rig;
        rig.select(QStringLiteral("groove.mp3"));
        // Selects the old name so that the typing replaces it; otherwise the new text would be
        // added to "Marla Voss".
        rig.edit(1057)->selectAll();
        QTest::keyClicks(rig.edit(1057), QStringLiteral("M. Voss"));
        // No click on Save here: the change of selection alone has to write the artist to the
        // first song's file.
        rig.select(QStringLiteral("mirror.mp3"));
        QCOMPARE(tagOf(rig.groove).artist, QStringLiteral("M. Voss"));
        // The fields show the second song, unchanged.
        QCOMPARE(rig.edit(1057)->text(), QStringLiteral("Sunset Strip"));
        QVERIFY(!rig.save()->isVisible());

        // Looking at a song without changing it writes nothing.
        const QByteArray before = [&] {
            QFile f(rig.mirror);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Leaving mirror.mp3 is the moment a pending change to it would be written, so its bytes
        // are compared after this step.
        rig.select(QStringLiteral("groove.mp3"));
        QFile after(rig.mirror);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    void theBpmFieldTakesWholeNumbersUpTo500()
    {
        TaggedRig rig;
        rig.select(QStringLiteral("groove.mp3"));
        QLineEdit* bpm = rig.edit(1058);
        bpm->clear();
        QTest::keyClicks(bpm, QStringLiteral("999"));
        // The third 9 would make 999, which is over 500, so that key is refused and 99 stays.
        QCOMPARE(bpm->text(), QStringLiteral("99"));
        bpm->clear();
        QTest::keyClicks(bpm, QStringLiteral("12x5"));
        // The letter is refused on its own and the digits around it are kept: 1, 2, then 5.
        QCOMPARE(bpm->text(), QStringLiteral("125"));
    }

    void textsBeyondLatin1AreSavedAndShownAgainAfterARestart()
    {
        TaggedRig rig;
        rig.select(QStringLiteral("groove.mp3"));
        // A Cyrillic keyboard layout types the artist; an input method gives the album.
        QLineEdit* artist = rig.edit(1057);
        artist->setFocus();
        artist->selectAll();
        const QString cyrillic = QString::fromUtf8("\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe \xd0\x93\xd1\x80\xd1\x83\xd0\xbf\xd0\xbf\xd0\xb0");
        for (QChar c : cyrillic) {
            // The letter travels in the event's text, which is what a line edit inserts; the key
            // code says nothing about it. So the field can be given letters that have no Qt key of
            // their own.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(artist, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(artist, &release);
        }
        QCOMPARE(artist->text(), cyrillic);
        QLineEdit* album = rig.edit(1059);
        album->setFocus();
        album->selectAll();
        const QString japanese = QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\xe5\xa4\x9c");
        QInputMethodEvent commit;
        // A committed string arrives in one piece, without key events, and replaces the selected
        // text.
        commit.setCommitString(japanese);
        QApplication::sendEvent(album, &commit);
        QCOMPARE(album->text(), japanese);
        QVERIFY(rig.save()->isVisible());
        QTest::mouseClick(rig.save(), Qt::LeftButton);
        QVERIFY(rig.messages.shown.isEmpty());
        // ID3v1 keeps what Latin-1 can say.
        QCOMPARE(tagOf(rig.groove).artist, QStringLiteral("???? ??????"));

        // Closing saves the library; the next start loads it and shows the whole texts,
        // from the database: the file's ID3v2 tag is taken away meanwhile.
        rig.window->OnClose();
        // The window is destroyed too, after OnClose() has saved, so the restart below cannot take
        // the texts from memory.
        rig.window.reset();
        QFile file(rig.groove);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        // Makes sure that the save did write an ID3v2 tag. Without one, the step below would
        // remove nothing and the test would not show where the texts come from.
        QVERIFY(id3v2TagSize(bytes) > 0);
        file.resize(0);
        // resize() does not move the file position, which is at the old end after readAll().
        // Writing from there would put a gap of zeros before the audio.
        file.seek(0);
        file.write(bytes.mid(id3v2TagSize(bytes)));
        // Closed before the restart so that the shortened file is fully written when the window
        // reads the folder again.
        file.close();
        rig.start();
        QVERIFY(rig.window->library().m_arrSongs.GetSize() == 2);
        rig.select(QStringLiteral("groove.mp3"));
        QCOMPARE(rig.edit(1057)->text(), cyrillic);
        QCOMPARE(rig.edit(1059)->text(), japanese);
        QCOMPARE(rig.window->libraryModel().CellText(rig.library().currentIndex().row(), int(kArtistColumn)), cyrillic);
    }

    void aGenreTheTableLacksShowsAsItStands()
    {
        TaggedRig rig;
        CSongRecord* song = rig.window->library().m_arrSongs.FindByPath(rig.groove);
        QVERIFY(song);
        // Set on the record in memory, so the file and its tag keep the old genre.
        song->SetGenre(QStringLiteral("Drum & Bass"));
        // Going by way of the other song makes the next selection a real change, so the fields are
        // filled from the altered record.
        rig.select(QStringLiteral("mirror.mp3"));
        rig.select(QStringLiteral("groove.mp3"));
        // With no entry to select, the box has index -1 and shows the genre as its placeholder.
        // The steps after it check that a known genre is selected as usual again.
        QCOMPARE(rig.genre()->currentIndex(), -1);
        QCOMPARE(rig.genre()->placeholderText(), QStringLiteral("Drum & Bass"));
        rig.select(QStringLiteral("mirror.mp3"));
        QCOMPARE(rig.genre()->currentText(), QStringLiteral("Disco"));
    }

    void savingWithNoSongSelectedSaysSo()
    {
        TaggedRig rig;
        QTest::keyClicks(rig.edit(1056), QStringLiteral("Nameless"));
        // Save appears for typed text even when no row is selected. The click then brings the
        // message, because there is no file to write to.
        QVERIFY(rig.save()->isVisible());
        QTest::mouseClick(rig.save(), Qt::LeftButton);
        QCOMPARE(rig.messages.texts(), QStringList { QStringLiteral("You must select a song and then make changes!") });
    }

    void theDirectoryFilterAndTheColumnButtons()
    {
        TaggedRig rig;
        auto* filter = rig.control<QComboBox>(1064);
        // "ALL SONGS" and the two folders, one entry each. One step down picks a folder, which
        // holds a single song.
        QCOMPARE(filter->count(), 3);
        QCOMPARE(filter->currentText(), QStringLiteral("ALL SONGS"));
        filter->setFocus();
        QTest::keyClick(filter, Qt::Key_Down);
        QCOMPARE(rig.window->libraryModel().GetCount(), 1);
        QVERIFY(!rig.window->libraryModel().IsAllSongs());

        // "Artist" puts its column in front and makes typing search it.
        QTest::mouseClick(rig.control<CBitmapButton>(1021), Qt::LeftButton);
        // The header moves the column on screen, while the model's column numbers stay the same.
        // logicalIndex(0) asks which model column now stands first.
        QCOMPARE(rig.library().horizontalHeader()->logicalIndex(0), int(kArtistColumn));
        QCOMPARE(rig.window->libraryModel().FindColumn(), int(kArtistColumn));
    }

    void filesToOpenWaitForTheFirstScanThenQueue()
    {
        MainWindowRig rig;
        const QString groove = rig.addSong(QStringLiteral("groove.mp3"),
                                           { QStringLiteral("Deep Groove"), QStringLiteral("Marla Voss"), {}, 124, -1 });
        const QString outside = rig.home.file(QStringLiteral("outside.mp3"));
        // Copied to the home folder and not added with addSong(), so the library does not know
        // this song.
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("tone1k_mono_44k")), outside));
        const QString m3u = rig.home.file(QStringLiteral("set.m3u"));
        QFile list(m3u);
        QVERIFY(list.open(QIODevice::WriteOnly));
        // Names one song relative to the list's own folder and the other by its full path, so both
        // kinds of entry are read.
        list.write("#EXTM3U\noutside.mp3\n" + groove.toUtf8() + "\n");
        list.close();

        // As the command line does: the files come before the first scan has found the songs.
        rig.window = std::make_unique<CMainDialog>(rig.services, rig.store);
        // The window is built by hand here, to open files in the time between its initialisation
        // and the end of the first scan.
        rig.window->OnInitDialog();
        rig.window->OpenFiles({ groove, m3u });
        // The files are held back: queued now, groove.mp3 would have no library record to take its
        // details from.
        QCOMPARE(rig.window->playListModel().GetCount(), 0);
        rig.clock.advance(0);
        QVERIFY(rig.clock.advanceUntil([&] { return !rig.window->library().IsScanning() && rig.window->isVisible(); },
                                       10000, 10));
        const PlayListModel& queue = rig.window->playListModel();
        // One file given directly and two from the list. groove.mp3 is named both ways and is
        // queued twice; the order given is kept.
        QCOMPARE(queue.GetCount(), 3);
        QCOMPARE(queue.GetAt(0).text, QStringLiteral("groove.mp3")); // the library song, with its details
        QCOMPARE(queue.GetAt(0).artist, QStringLiteral("Marla Voss"));
        // The relative name has been resolved against the list's folder. With no library record,
        // the entry shows its full path.
        QCOMPARE(queue.GetAt(1).text, outside);
        QCOMPARE(queue.GetAt(2).text, QStringLiteral("groove.mp3"));

        // Once the library is in, files are queued at once.
        rig.window->OpenFiles({ outside });
        // The same file again makes a fourth entry, and no time has to pass on the clock first.
        QCOMPARE(queue.GetCount(), 4);
    }

    void doubleClickQueuesTheSong()
    {
        TaggedRig rig;
        rig.select(QStringLiteral("mirror.mp3"));
        CSongListCtrl& library = rig.library();
        const QRect row = library.visualRect(library.currentIndex());
        // visualRect() gives viewport coordinates, so the double click goes to the viewport and
        // not to the table around it.
        QTest::mouseDClick(library.viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(rig.window->playListModel().GetCount(), 1);
        QCOMPARE(rig.window->playListModel().GetAt(0).text, QStringLiteral("mirror.mp3"));
    }

    // Queued songs show at once; their lengths are measured off the window's thread and
    // filled in as they come, so a large drop never holds the window up.
    void queuedSongsShowAtOnceAndTheirLengthsFollow()
    {
        TaggedRig rig;
        CSongListCtrl& library = rig.library();
        library.selectAll();
        library.setFocus();
        QTest::keyClick(&library, Qt::Key_Return);
        const PlayListModel& queue = rig.window->playListModel();
        QCOMPARE(queue.GetCount(), 2);
        for (int row = 0; row < 2; ++row) {
            QVERIFY(!queue.GetAt(row).text.isEmpty());
            // An empty cell shows that the length is still to come. The names are there already,
            // though the clock has not moved since the key.
            QCOMPARE(queue.index(row, PlayListModel::kLenColumn).data().toString(), QString());
        }
        QVERIFY(rig.clock.advanceUntil([&] { return !queue.GetAt(1).lengthPending; }, 1000));
        for (int row = 0; row < 2; ++row)
            QCOMPARE(queue.index(row, PlayListModel::kLenColumn).data().toString(), QStringLiteral("00:03"));
    }

    // A song whose tag gives no BPM gets the tempo the analysis finds, in the library
    // and in the play list; the one with a BPM keeps it; no tag is written.
    void theAnalysisFillsTheTempoOfSongsWithoutOne()
    {
        MainWindowRig rig;
        DrumSong drums;
        drums.bpm = 126.0;
        drums.music = 8.0;
        const QString beat = makeDrumSongMp3(drums, rig.music.path(), QStringLiteral("beat"));
        QVERIFY(!beat.isEmpty());
        auto bytesOf = [](const QString& path) {
            QByteArray bytes;
            readWholeFile(path, bytes);
            return bytes;
        };
        // Kept to show at the end that finding the tempo did not touch the file.
        const QByteArray before = bytesOf(beat);
        rig.addSong(QStringLiteral("tagged.mp3"), { QStringLiteral("Tagged"), {}, {}, 118, -1 });
        rig.start();
        SongListModel& model = rig.window->libraryModel();
        auto rowOf = [&](const QString& name) {
            for (int row = 0; row < model.GetCount(); ++row)
                if (model.CellText(row, kSongColumn) == name)
                    return row;
            return -1;
        };
        const int beatRow = rowOf(QStringLiteral("beat.mp3"));
        QVERIFY(beatRow >= 0);
        // Queued before its tempo is known.
        rig.window->playListModel().InsertSong(0, *model.RecordAt(beatRow));
        QVERIFY(rig.clock.advanceUntil([&] { return rig.window->analysis().SongsLeft() == 0; }, 60000, 10));
        const QString tempo = model.CellText(beatRow, kBpmColumn);
        // A detected tempo is shown with decimals, unlike the whole number of a tag. "125.95"
        // would pass, being 0.05 away; a bare "126" would fail for want of the point.
        QVERIFY2(std::abs(tempo.toDouble() - 126.0) < 0.1 && tempo.contains(QLatin1Char('.')), qPrintable(tempo));
        // The model also marks the tempo as detected, so a view can tell it from one that came
        // with the tag, such as the 118 below.
        QVERIFY(model.data(model.index(beatRow, kBpmColumn), SongListModel::TempoDetectedRole).toBool());
        const int taggedRow = rowOf(QStringLiteral("tagged.mp3"));
        QCOMPARE(model.CellText(taggedRow, kBpmColumn), QStringLiteral("118"));
        QVERIFY(!model.data(model.index(taggedRow, kBpmColumn), SongListModel::TempoDetectedRole).toBool());
        // The entry was queued with no tempo, so the analysis has to reach songs already in the
        // play list as well as the library.
        QCOMPARE(rig.window->playListModel().GetAt(0).bpm, tempo);
        QCOMPARE(bytesOf(beat), before);
        QVERIFY(QFile::exists(rig.home.paths().dataFile(QStringLiteral("spinhallanalysis.db"))));
    }

    // While the library is analysed the window counts the songs left down on its analysis
    // line, opens no box, and the lists go on answering the mouse; then the line says the
    // analysis is up to date.
    void theAnalysisLineCountsDownWhileTheDjWorksOn()
    {
        MainWindowRig rig;
        // Enough songs for the analysis to be still running when the checks begin. Padding the
        // number to two digits, song00 to song23, keeps the order by name the same as the order by
        // number.
        for (int i = 0; i < 24; ++i)
            QVERIFY(!rig.addSong(QStringLiteral("song%1.mp3").arg(i, 2, 10, QLatin1Char('0')),
                                 { QStringLiteral("Song %1").arg(i), {}, {}, 120, -1 })
                         .isEmpty());
        rig.start();
        rig.window->show();
        auto* line = rig.window->findChild<AnalysisPanel*>();
        QVERIFY(line);
        QCOMPARE(line->geometry(), rig.rectOf(ctl::AnalysisPanel));
        AnalysisService& analysis = rig.window->analysis();
        QVERIFY(analysis.SongsLeft() > 0);

        auto* library = rig.control<CSongListCtrl>(1008);
        // The different counts seen, in order. The last one is also what the wait at the end of
        // the loop compares with, so each pass starts from a new count.
        QList<int> shown;
        bool clicked = false;
        while (analysis.SongsLeft() > 0) {
            QVERIFY(line->Busy());
            QCOMPARE(line->Text(), AnalysisPanel::progressText(analysis.SongsLeft()));
            if (shown.isEmpty() || shown.last() != analysis.SongsLeft())
                shown << analysis.SongsLeft();
            // Done once, in the first pass, while songs are certainly left to analyse.
            if (!clicked) {
                // The DJ picks a song meanwhile.
                const QModelIndex third = library->model()->index(2, 0);
                QTest::mouseClick(library->viewport(), Qt::LeftButton, {}, library->visualRect(third).center());
                QCOMPARE(library->currentIndex().row(), 2);
                clicked = true;
            }
            // Moves the clock in small steps until the count changes. If it stands still for the
            // whole time allowed, the test fails here and does not loop for ever.
            QVERIFY(rig.clock.advanceUntil([&] { return analysis.SongsLeft() != shown.last(); }, 60000, 1));
        }
        QVERIFY(clicked);
        // Read backwards the counts must rise, so the line never counted up. For example 24, 23,
        // 21 reads 21, 23, 24 from the end.
        QVERIFY(std::is_sorted(shown.rbegin(), shown.rend()));
        QVERIFY(!line->Busy());
        QCOMPARE(line->Text(), QStringLiteral("Analysis up to date"));
        QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join('\n')));
    }

    void theAnalysisLineSaysHowManySongsAreLeft_data()
    {
        // The column names have to match the variable names in QFETCH, which looks the values up
        // by name.
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "Analysis up to date";
        QTest::newRow("one") << 1 << "Analysing: 1 song left";
        QTest::newRow("many") << 12345 << "Analysing: 12,345 songs left";
    }
    void theAnalysisLineSaysHowManySongsAreLeft()
    {
        QFETCH(int, left);
        QFETCH(QString, text);
        // A QLocale built without arguments is a copy of the current default, kept here to be put
        // back.
        const QLocale before;
        // The comma in "12,345" comes from the locale, so it is fixed for the call.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString shown = AnalysisPanel::progressText(left);
        // Put back before the comparison, which returns from the test when it fails and would
        // leave the other locale to the tests after it.
        QLocale::setDefault(before);
        QCOMPARE(shown, text);
    }

    // Refresh saves the tag editor only when it holds the user's edits: an untouched
    // song keeps its file's bytes and time, and nothing asks for a selection first.
    void refreshSavesOnlyPendingEdits_data()
    {
        QTest::addColumn<bool>("select");
        QTest::addColumn<bool>("edit");
        QTest::newRow("nothing selected") << false << false;
        QTest::newRow("a song selected, untouched") << true << false;
        QTest::newRow("a song selected and edited") << true << true;
    }
    void refreshSavesOnlyPendingEdits()
    {
        QFETCH(bool, select);
        QFETCH(bool, edit);
        TaggedRig rig;
        // An old time, so that a rewrite shows.
        const QByteArray path = QFile::encodeName(rig.groove);
        const timeval old[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
        QCOMPARE(::utimes(path.constData(), old), 0);
        // The time is read back from the file, so the later comparison uses the same source and
        // precision.
        const QDateTime oldTime = QFileInfo(rig.groove).lastModified();
        QByteArray before;
        QVERIFY(readWholeFile(rig.groove, before));
        if (select)
            rig.select(QStringLiteral("groove.mp3"));
        if (edit)
            QTest::keyClicks(rig.edit(1056), QStringLiteral(" (Dub)"));

        const QRect refresh = transportBitmap(*rig.window, int(TransportButton::Refresh))->geometry();
        // Sent to the native window, so Qt finds the control under the point as it does for a real
        // click. The bitmap's geometry is already in window coordinates.
        QTest::mouseClick(rig.window->windowHandle(), Qt::LeftButton, {}, refresh.center());
        QVERIFY(rig.clock.advanceUntil([&] { return !rig.window->library().IsScanning() && rig.window->isVisible(); },
                                       10000, 10));
        // The question is the only message allowed. A demand to select a song, or an error from
        // saving, would make the list longer.
        QCOMPARE(rig.messages.texts(), QStringList { refreshQuestion() });
        QByteArray after;
        QVERIFY(readWholeFile(rig.groove, after));
        if (edit) {
            QCOMPARE(tagOf(rig.groove).title, QStringLiteral("Deep Groove (Dub)"));
        } else {
            // Bytes and time are both compared: a rewrite with the same content would show in the
            // time alone.
            QCOMPARE(after, before);
            QCOMPARE(QFileInfo(rig.groove).lastModified(), oldTime);
        }
        QCOMPARE(rig.window->libraryModel().GetCount(), 2); // the scan ran
    }

    void findSearchesTheWholeLibraryAndQueues()
    {
        TaggedRig rig;
        // The library list shows one folder; Find still searches every song.
        auto* filter = rig.control<QComboBox>(1064);
        filter->setFocus();
        QTest::keyClick(filter, Qt::Key_Down);
        QCOMPARE(rig.window->libraryModel().GetCount(), 1);

        bool ran = false;
        // The click on the button below returns only when the dialog has closed. The timer fires
        // inside the dialog's own event loop, so these steps run while it is open.
        QTimer::singleShot(0, [&rig, &ran] {
            auto* find = qobject_cast<CFindDialog*>(QApplication::activeModalWidget());
            // A failed check in here leaves the lambda, not the test. ran then stays false, and
            // the check after the click stops the test.
            QVERIFY(find);
            // Both songs have an "o" in their titles, so both are found although the list shows
            // one folder.
            QTest::keyClicks(find->SearchEdit(), QStringLiteral("o"));
            QCOMPARE(find->Results().GetCount(), 2);
            QTableView* list = find->ResultList();
            for (int row = 0; row < 2; ++row) {
                const QRect cell = list->visualRect(list->model()->index(row, 0));
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            }
            // Return closes the dialog and lets the click on the button return. It must queue
            // nothing more, as the count of 2 below confirms.
            QTest::keyClick(find->SearchEdit(), Qt::Key_Return);
            ran = true;
        });
        QTest::mouseClick(rig.control<CBitmapButton>(1080), Qt::LeftButton);
        QVERIFY(ran);
        QVERIFY(!QApplication::activeModalWidget());
        const PlayListModel& list = rig.window->playListModel();
        // Both, in library order, each as the library song it is.
        QCOMPARE(list.GetCount(), 2);
        // The lengths are measured after queuing, so they are waited for before the rows are
        // compared.
        QVERIFY(rig.clock.advanceUntil([&] { return !list.GetAt(1).lengthPending; }, 1000));
        for (int row = 0; row < 2; ++row) {
            const CSongRecord* song = rig.window->library().m_arrSongs.GetAt(row);
            QCOMPARE(list.GetAt(row).text, song->GetFileName());
            // The entry carries the record's song ID, which ties it to that library song and not
            // just to the same file name.
            QCOMPARE(list.GetAt(row).tag, song->GetSongId());
            QCOMPARE(list.GetAt(row).artist, song->GetArtist());
            QCOMPARE(list.GetAt(row).length, QStringLiteral("00:03"));
        }
    }
};

QTEST_MAIN(MainListsTest)
#include "main_lists_test.moc"
