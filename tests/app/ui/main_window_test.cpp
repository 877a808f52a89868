// The main window after start-up: its controls, their ranges and texts, and what closing
// it leaves in the settings file.

#include "MainWindowRig.h"

#include "controls/ui/GlyphCompare.h"

#include "app/AboutDialog.h"
#include "app/BitmapStatics.h"
#include "app/MainLayout.h"
#include "app/player/MainPlayer.h"
#include "controls/CClockDisplay.h"
#include "controls/CStaticFader.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "library/SongListModel.h"
#include "resources/ResourceIds.h"
#include "mixing/ui/CCrossfadeCtrl.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

// Every control the window's parts name, and whether it shows.
const QList<int> kShownIds {
    1004, 1008, 1009, 1010, 1011, 1012, 1019, 1021, 1022, 1023, 1024, 1035, 1038, 1040, 1041, 1042, 1043, 1044,
    1056, 1057, 1058, 1059, 1061, 1064, 1065, 1067, 1068, 1069, 1070, 1071, 1072, 1073, 1074, 1075, 1076, 1077,
    1078, 1079, 1080, 1081, 1087, 1088, 1094, 1095, 1097, 1099, 1100, 1103, 1104, 1105, 1106, 1107, 1108, 1109,
    1110, 1111, 1112, 1113, 1115, 1117, 1118, 1119, 1120, 1121, 1122, 1123, 1137, 1138, 1140, 1147, 1148, 1155,
    1171, 1179, 1180, 1181, 1182, 1183, 1184, 1186, 1187, 1188,
};
// These controls must exist but stay hidden after start-up. Hidden does not mean absent:
// startupTexts still reads the icon of 1037.
const QList<int> kHiddenIds { 1037, 1086, 1133, 1163 };

// Counts the times a widget is hidden.
struct HideCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only Hide events add to the count. Moves, paints and shows reach the filter as well and
        // leave it as it is.
        count += event->type() == QEvent::Hide ? 1 : 0;
        // Returning false passes the event on, so the watched widget behaves as if no filter were
        // installed.
        return false;
    }
};

// The SettingsKeys constants are the keys the rig's store functions and CRegistrySettings take. A
// SettingsStore is read by group, so a key goes through here before valueExists, readDword or
// readString.
QString settingsGroup(const QString& key)
{
    return SettingsStore::groupFor(key);
}

// When the termination test sends its signal: while a scan with no earlier library runs, while the
// scan that replaces a damaged database runs, or once that rebuild is over and its message box is
// open.
enum class QuitMoment { FirstScan, Rebuild, MessageBox };

// Whether the process has a thread of that name (the scan's worker is "library-scan").
bool hasThread(qint64 pid, const QByteArray& name)
{
    // Linux keeps one folder per thread under /proc/<pid>/task, and the comm file in it holds the
    // thread's name with a newline, which trimmed() takes off. The kernel cuts such names to 15
    // characters; "library-scan" has 12 and survives whole.
    QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile comm(tasks.next() + QStringLiteral("/comm"));
        // A thread can end between the listing and this open. The open then fails and the search
        // goes on to the next thread.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            return true;
    }
    // The answer is also false when the process itself has gone, because there is no folder left
    // to list.
    return false;
}

// Fills folder with count songs, hard links of one fixture, a hundred to a folder.
bool fillMusicFolder(const QString& folder, int count)
{
    // A hard link needs both names on one file system, so the fixture and the target folder must
    // share it; otherwise link() fails and the function returns false. The links take no extra
    // space for song data, however many there are.
    const QByteArray source = QFile::encodeName(fixturePath(QStringLiteral("tone440_stereo_44k")));
    for (int i = 0; i < count; ++i) {
        // Integer division picks the folder: song 250 becomes /2/song250.mp3, and 4000 songs fill
        // folders 0 to 39.
        const QString dir = folder + QStringLiteral("/%1").arg(i / 100);
        // The folder is made only at the first song of each hundred (0, 100, 200 and so on),
        // before any link is put in it.
        if (i % 100 == 0 && !QDir().mkpath(dir))
            return false;
        const QByteArray link = QFile::encodeName(dir + QStringLiteral("/song%1.mp3").arg(i));
        // link() does not replace an existing name, so a second run on the same folder would stop
        // here with false.
        if (::link(source.constData(), link.constData()) != 0)
            return false;
    }
    return true;
}

} // namespace

// QTest's addColumn and QFETCH carry the enum through QVariant, which needs this declaration. It
// has to stand at global scope, outside the unnamed namespace, and before its first use in the
// test class.
Q_DECLARE_METATYPE(QuitMoment)

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlIsThere()
    {
        MainWindowRig rig;
        rig.start();
        for (int id : kShownIds) {
            const QWidget* w = rig.control(id);
            QVERIFY2(w, qPrintable(QStringLiteral("no control %1").arg(id)));
            QVERIFY2(w->isVisible(), qPrintable(QStringLiteral("%1 is hidden").arg(id)));
            // QRect::contains is true only when the whole control lies inside, so one that sticks
            // out by a single pixel fails.
            QVERIFY2(QRect(QPoint(0, 0), mainlayout::kDesignSize).contains(w->geometry()),
                     qPrintable(QStringLiteral("%1 is outside the window").arg(id)));
        }
        for (int id : kHiddenIds) {
            // Existence is checked first because the next line dereferences the pointer; a failed
            // QVERIFY2 leaves the test function.
            QVERIFY2(rig.control(id), qPrintable(QStringLiteral("no control %1").arg(id)));
            QVERIFY2(!rig.control(id)->isVisible(), qPrintable(QStringLiteral("%1 shows").arg(id)));
        }
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("Spinhall v2.83.04"));
        QVERIFY(!rig.window->windowIcon().isNull());
        QCOMPARE(rig.window->size(), mainlayout::kDesignSize);
    }

    void noTwoControlsShareAPixel()
    {
        MainWindowRig rig;
        rig.start();
        // The column-order pictures are 49 wide at 48-pixel offsets: neighbours share
        // their edge pixel.
        const QList<int> columnButtons { 1019, 1023, 1024, 1021, 1022 };
        // Each pair is compared once: a >= b skips a control paired with itself and the mirrored
        // pair, so 1004 with 1008 is tested and 1008 with 1004 is not.
        for (int a : kShownIds) {
            for (int b : kShownIds) {
                if (a >= b || (columnButtons.contains(a) && columnButtons.contains(b)))
                    continue;
                // QRect::intersects needs at least one common pixel. Controls that merely touch,
                // such as columns 0 to 9 beside columns 10 to 19, pass.
                QVERIFY2(!rig.rectOf(a).intersects(rig.rectOf(b)),
                         qPrintable(QStringLiteral("%1 and %2 overlap").arg(a).arg(b)));
            }
        }
    }

    void slidersAtFirstStart_data()
    {
        // The column names and types must match the QFETCH lines of slidersAtFirstStart exactly,
        // since QTest looks the values up by name at run time.
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("enabled");
        // Pitch and pan start in the middle of their ranges, 2000 of 4000 and 100 of 200. These
        // two and the headphone position are disabled at first start, while mix length and duck
        // can be used at once.
        QTest::newRow("pitch 1004") << 1004 << 0 << 4000 << 2000 << true << false;
        QTest::newRow("pan 1070") << 1070 << 0 << 200 << 100 << false << false;
        QTest::newRow("headphone position 1107") << 1107 << 0 << 400 << 0 << false << false;
        QTest::newRow("mix length 1079") << 1079 << 1 << 20 << 4 << false << true;
        QTest::newRow("duck 1188") << 1188 << 0 << 100 << 30 << true << true;
    }
    void slidersAtFirstStart()
    {
        QFETCH(int, id);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(bool, vertical);
        QFETCH(bool, enabled);
        MainWindowRig rig;
        rig.start();
        const auto* slider = rig.control<QSlider>(id);
        QVERIFY(slider);
        QCOMPARE(slider->minimum(), minimum);
        QCOMPARE(slider->maximum(), maximum);
        QCOMPARE(slider->value(), value);
        QCOMPARE(slider->orientation() == Qt::Vertical, vertical);
        QCOMPARE(slider->isEnabled(), enabled);
    }

    void ticksAndTheDeckDisplays()
    {
        MainWindowRig rig;
        rig.start();
        QCOMPARE(rig.control<QSlider>(1069)->tickInterval(), 500);
        QCOMPARE(rig.control<QSlider>(1071)->tickInterval(), 500);
        QCOMPARE(rig.control<QSlider>(1004)->tickInterval(), 200);
        QVERIFY(!rig.control(1009)->isEnabled());
        // The number beside the mix length slider follows the slider's starting value of 4.
        QCOMPARE(rig.control<CDigitDisplay>(1081)->Value(), 4);
        // The product 26.6664 is cut to 26, not rounded to 27, so a change to rounding would show
        // here.
        QCOMPARE(rig.window->player().Mix().MixStep(), 26); // 4 x 6.6666
    }

    void storedMixTimeAndAttenuation()
    {
        MainWindowRig rig;
        const QString options = SettingsKeys::ConfigurationOptions;
        // Settings are stored before start(), because the window takes them up while it starts.
        rig.storeDword(options, QStringLiteral("StartMixTime"), 12);
        rig.storeDword(options, QStringLiteral("Att"), 55);
        rig.start();
        // The stored 12 appears as 10, two less, and that is no clamping: the slider runs from 1
        // to 20.
        QCOMPARE(rig.control<QSlider>(1079)->value(), 10);
        QCOMPARE(rig.control<CDigitDisplay>(1081)->Value(), 10);
        // 10 x 6.6666 is 66.666, cut down to 66.
        QCOMPARE(rig.window->player().Mix().MixStep(), 66);
        QCOMPARE(rig.control<QSlider>(1188)->value(), 55);

        // A time the slider cannot show stands at its nearest end.
        MainWindowRig tooShort;
        // Two less than 1 would be -1, below the slider's minimum, so the slider stands at 1. The
        // display and the mix step follow the slider's value, not the stored one: 1 x 6.6666 is
        // cut to 6.
        tooShort.storeDword(options, QStringLiteral("StartMixTime"), 1);
        tooShort.start();
        QCOMPARE(tooShort.control<QSlider>(1079)->value(), 1);
        QCOMPARE(tooShort.control<CDigitDisplay>(1081)->Value(), 1);
        QCOMPARE(tooShort.window->player().Mix().MixStep(), 6);
    }

    void toolTips_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("tip");
        QTest::newRow("duck") << 1188
                              << "This controls how much the volume of the main player will lower when a soundeffect "
                                 "is played.";
        QTest::newRow("mix length") << 1079
                                    << "This controls how long the mix will last in seconds and when the mix will "
                                       "start.";
        QTest::newRow("master") << 1069 << "This controls the master volume for the soundcard selected above.";
        QTest::newRow("wave") << 1071 << "This controls the wave volume for the soundcard selected above..";
        QTest::newRow("pitch") << 1004
                               << "This controls the pitch for the song currently playing on the main player.";
        QTest::newRow("pan") << 1070 << "This controls the output stereo panning.";
        QTest::newRow("effect panel") << 1187
                                      << "Drag mp3s from the mp3 list onto any of the soundeffect buttons to set "
                                         "them. The buttons will stay set for the next time you open Spinhall.";
        QTest::newRow("loop label") << 1186
                                    << "Click start to mark start point. Click end to mark end point. Spinhall will "
                                       "continue looping until clear is clicked.";
        QTest::newRow("crossfade") << 1035
                                   << "Right click to pick from preset crossfades. Move lines with mouse to create "
                                      "custom crossfades. Blue line represents current song playing. Red line "
                                      "represents next song.";
        // An effect button's tip is its stored path, or the word Empty when nothing is set.
        // Control numbers do not follow slot numbers: slot 7 is control 1121, while slot 16 is
        // 1123.
        QTest::newRow("effect 1") << 1104 << "Empty";
        QTest::newRow("effect 7, as stored") << 1121 << "/music/airhorn.mp3";
        QTest::newRow("effect 16") << 1123 << "Empty";
    }
    void toolTips()
    {
        QFETCH(int, id);
        QFETCH(QString, tip);
        MainWindowRig rig;
        // The path is stored for every row, so the rows for effects 1 and 16 also show that it
        // does not spread to other buttons.
        rig.storeString(SettingsKeys::SoundEffects, QStringLiteral("SoundEffect7"), QStringLiteral("/music/airhorn.mp3"));
        rig.start();
        const QWidget* w = rig.control(id);
        QVERIFY(w);
        const CToolTip* toolTip = nullptr;
        // Three control classes each offer their own ToolTip(), so the casts are tried in turn. A
        // control of any other class leaves the pointer null, and the QVERIFY after them fails
        // before it is used.
        if (auto* s = qobject_cast<const CToolTipSlider*>(w))
            toolTip = &s->ToolTip();
        else if (auto* b = qobject_cast<const CToolTipButton*>(w))
            toolTip = &b->ToolTip();
        else if (auto* t = qobject_cast<const CToolTipStatic*>(w))
            toolTip = &t->ToolTip();
        QVERIFY(toolTip);
        QCOMPARE(toolTip->Text(), tip);
        QVERIFY(toolTip->Active());
    }

    void startupTexts()
    {
        MainWindowRig rig;
        rig.start();
        const struct {
            int id;
            const char* text;
        } faders[] = { { 1103, "Stopped" }, { 1097, "Headphone Player" } };
        for (const auto& f : faders) {
            auto* fader = rig.control<CStaticFader>(f.id);
            QCOMPARE(fader->Text(), QString::fromLatin1(f.text));
            // The fade follows the rig's clock, which has to be moved on by hand before the final
            // colours can be read.
            rig.clock.advance(1000); // the fade is over
            QCOMPARE(fader->CurrentTextColor(), QColor(200, 200, 0));
            QCOMPARE(fader->CurrentLabelColor(), QColor(0, 220, 0));
        }
        // The clock shows hours and minutes from the big strip.
        QCOMPARE(rig.control<CClockDisplay>(1011)->sizeHint(), QSize(5 * 26, 35));
        // Save shows the tag editor's icon; the loop lamps are dark.
        QVERIFY(!rig.control<QPushButton>(1037)->icon().isNull());
        QCOMPARE(rig.control<CBitmapStatic>(1182)->BitmapId(), 460);
        QCOMPARE(rig.control<CBitmapStatic>(1183)->BitmapId(), 460);
        QCOMPARE(rig.control<CBitmapStatic>(1184)->BitmapId(), 457);
        // The genre list: the 128 names sorted, each with its table index.
        auto* genre = rig.control<QComboBox>(1061);
        QCOMPARE(genre->count(), 128);
        // Sorting breaks the link between row and genre number, so each row carries its table
        // index as item data. Row 0 is Acapella with index 123; code that needs the genre number
        // must read the data, not the row.
        QCOMPARE(genre->itemText(0), QStringLiteral("Acapella"));
        QCOMPARE(genre->itemData(0).toInt(), 123);
        // A QComboBox selects its first entry by itself when it is filled from empty, so -1 holds
        // only if the selection is cleared after filling.
        QCOMPARE(genre->currentIndex(), -1);
    }

    void emulatedClicksLandOnTheirBitmaps_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("id");
        // The points are in window coordinates. Moving a transport bitmap in the layout without
        // its click point would make the shortcut hit something else, and this test is what
        // notices.
        QTest::newRow("Ctrl+Z: play") << mainlayout::kPlayClick << 1040;
        QTest::newRow("Ctrl+X: stop") << mainlayout::kStopClick << 1041;
        QTest::newRow("Ctrl+C: pause") << mainlayout::kPauseClick << 1042;
        QTest::newRow("Ctrl+E: equalizer") << mainlayout::kEqualizerClick << 1044;
    }
    void emulatedClicksLandOnTheirBitmaps()
    {
        QFETCH(QPoint, point);
        QFETCH(int, id);
        MainWindowRig rig;
        rig.start();
        // childAt returns null where no child lies, and the cast returns null for any other kind
        // of control. Both cases end at the QVERIFY below.
        auto* bitmap = qobject_cast<CTransportBitmap*>(rig.window->childAt(point));
        QVERIFY(bitmap);
        QCOMPARE(bitmap->objectName(), QString::number(id));
        QCOMPARE(rig.window->childAt(point), bitmap);
        QVERIFY(!bitmap->IsDown());
        // The clicks fall outside the drag strip.
        QVERIFY(point.y() >= 15);
    }

    void closingWritesEverySetting()
    {
        MainWindowRig rig;
        rig.start();
        rig.window->settings().Att = 55;
        rig.window->settings().StartMixTime = 9;
        // The array counts from 0 and the stored names from 1, so effects[6] is written as
        // SoundEffect7, the slot 7 expected below.
        rig.window->settings().effects[6] = QStringLiteral("/music/airhorn.mp3");
        rig.window->close();

        // The store is opened after the close, so it reads what reached the file and not what the
        // window held in memory.
        const SettingsStore written(rig.home.paths().settingsFile());
        const QString options = settingsGroup(SettingsKeys::ConfigurationOptions);
        for (const char* name : { "Att", "RandomListFill", "AutoMix", "PitchMatch", "BPMPlay", "StartMixTime",
                                  "SearchCdromDrives", "SearchNetworkDrives", "SearchRemovableDrives" })
            QVERIFY2(written.valueExists(options, QString::fromLatin1(name)), name);
        for (const QString& player : { SettingsKeys::MainPlayer, SettingsKeys::HeadphonePlayer })
            for (const char* name : { "SoundCardPort", "SoundCard" })
                QVERIFY2(written.valueExists(settingsGroup(player), QString::fromLatin1(name)), name);
        QVERIFY(written.valueExists(settingsGroup(SettingsKeys::Crossfade), QStringLiteral("CrossfadeNumber")));
        const QString effects = settingsGroup(SettingsKeys::SoundEffects);
        for (int slot = 1; slot <= 16; ++slot) {
            QString path;
            QVERIFY(written.readString(effects, QStringLiteral("SoundEffect%1").arg(slot), path));
            // Unused slots are written too, as the word Empty. All sixteen names must therefore
            // exist in the file, not only the one that was set.
            QCOMPARE(path, slot == 7 ? QStringLiteral("/music/airhorn.mp3") : QStringLiteral("Empty"));
        }
        std::uint32_t value = 0;
        QVERIFY(written.readDword(options, QStringLiteral("Att"), value));
        QCOMPARE(value, 55u);
        QVERIFY(written.readDword(options, QStringLiteral("StartMixTime"), value));
        // The 9 comes back as it was set. The close saves the settings object and does not work
        // the time out again from the slider, which this test never moved.
        QCOMPARE(value, 9u);
        // And the song database the scan found.
        QVERIFY(QFile::exists(rig.window->library().DatabasePath()));
    }

    void theFirstScanHidesTheWindowWithoutEndingIt()
    {
        MainWindowRig rig;
        rig.addSong(QStringLiteral("one.mp3"), { QStringLiteral("One"), {}, {}, 120, -1 });
        // The window is built by hand here, not by rig.start(), so that the counter is in place
        // before the first scan hides anything.
        rig.window = std::make_unique<CMainDialog>(rig.services, rig.store);
        rig.window->OnInitDialog();
        HideCounter hides;
        rig.window->installEventFilter(&hides);
        bool execRunning = false;
        bool backAfterScan = false;
        // Two turns of the window's own modal loop: the scan runs (hiding the window and
        // showing it again), then the window is still there and still running.
        QTimer::singleShot(0, rig.window.get(), [&] {
            rig.clock.advance(0);
            rig.clock.advanceUntil([&] { return !rig.window->library().IsScanning(); }, 10000, 10);
            // The second timer fires only on a later turn of the loop that exec() runs. Had the
            // scan's hide ended that loop, backAfterScan would stay false and the check after
            // exec() would fail.
            QTimer::singleShot(0, rig.window.get(), [&] {
                backAfterScan = execRunning && rig.window->isVisible();
                // This close is what lets exec() return; without it the test would stay in the
                // modal loop.
                rig.window->close();
            });
        });
        execRunning = true;
        rig.window->exec();
        execRunning = false;
        QCOMPARE(hides.count, 2); // the scan's, and the close's
        QVERIFY(backAfterScan);
        // The scan that hid the window also did its work: the one song added above is in the list.
        QCOMPARE(rig.window->libraryModel().GetCount(), 1);
    }

    void theLogoOpensTheAboutBox()
    {
        MainWindowRig rig;
        rig.start();
        // The About box is modal: close it as soon as it shows.
        int about = 0;
        // The timer has to be set before the click, because the click does not return until the
        // modal box is closed. The callback then runs inside the box's own event loop.
        QTimer::singleShot(0, [&about] {
            if (auto* box = qobject_cast<CAboutDialog*>(QApplication::activeModalWidget())) {
                ++about;
                box->close();
            }
        });
        QTest::mouseClick(rig.control(1155), Qt::LeftButton);
        // Exactly one box was found and closed. With no box, or another kind of dialog on top, the
        // count would stay 0.
        QCOMPARE(about, 1);
    }

    // A session manager's save request saves what the window holds each time it comes,
    // and the close after it saves again: nothing changed in between is lost.
    void everySessionSaveAndTheCloseSave()
    {
        MainWindowRig rig;
        rig.start();
        const QString options = settingsGroup(SettingsKeys::ConfigurationOptions);
        const auto storedAtt = [&] {
            std::uint32_t value = 0;
            // A new store is opened on each call, so every answer comes from the file. If the
            // entry is missing the value stays 0, which none of the expected numbers equals.
            SettingsStore(rig.home.paths().settingsFile()).readDword(options, QStringLiteral("Att"), value);
            return value;
        };
        // Two different values are saved in a row. A window that saved only on the first request
        // would leave 41 in the file and fail on the second turn.
        for (std::uint32_t att : { 41u, 42u }) {
            rig.window->settings().Att = att;
            rig.window->SaveState();
            QCOMPARE(storedAtt(), att);
        }
        rig.window->settings().Att = 43;
        rig.window->close();
        QCOMPARE(storedAtt(), 43u);
    }

    // Folders that cannot take a file are reported once, at start, and the close tries
    // no save there that would fail with a box of its own; a folder that can still take
    // its files keeps them.
    void unwritableFoldersAreReportedOnceAtStart_data()
    {
        QTest::addColumn<bool>("settingsToo");
        QTest::newRow("settings and data below a file") << true;
        QTest::newRow("only the data below a file") << false;
    }
    void unwritableFoldersAreReportedOnceAtStart()
    {
        QFETCH(bool, settingsToo);
        MainWindowRig rig;
        // An ordinary file stands where a folder would be needed, so nothing can be created at
        // plain/home. Unlike missing write permission, this also stops a test run as root.
        QFile plain(rig.home.file(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString belowFile = rig.home.file(QStringLiteral("plain/home"));
        if (settingsToo) {
            // The portable layout puts settings and data below one folder, so both fail together
            // here.
            rig.services.paths = AppPaths::portable(belowFile);
        } else {
            // The settings where the rig keeps them, the data folder below the file.
            const QByteArray home = qgetenv("SPINHALL_HOME");
            // SPINHALL_HOME is taken away while fromEnvironment() runs, so that the two XDG
            // variables decide the folders. All three are put right straight afterwards, because
            // the environment belongs to the whole process and later tests read it too.
            qunsetenv("SPINHALL_HOME");
            qputenv("XDG_CONFIG_HOME", QFileInfo(rig.home.paths().settingsFile()).absolutePath().toLocal8Bit());
            qputenv("XDG_DATA_HOME", belowFile.toLocal8Bit());
            rig.services.paths = AppPaths::fromEnvironment();
            qunsetenv("XDG_CONFIG_HOME");
            qunsetenv("XDG_DATA_HOME");
            // A null value means the variable was not set before, and it then stays unset; setting
            // it to an empty string would not be the same.
            if (!home.isNull())
                qputenv("SPINHALL_HOME", home);
        }
        rig.addSong(QStringLiteral("one.mp3"), { QStringLiteral("One"), {}, {}, 120, -1 });
        rig.start();
        // There is one box in both rows, even when settings and data are both out of reach.
        QCOMPARE(rig.messages.shown.size(), 1);
        QVERIFY2(rig.messages.shown[0].text.endsWith(QStringLiteral("changes will not be kept.")),
                 qPrintable(rig.messages.shown[0].text));
        QVERIFY(rig.messages.shown[0].text.contains(belowFile));
        rig.window->settings().Att = 47;
        rig.window->close();
        // The count is still 1 after the close, so closing added no second box.
        QCOMPARE(rig.messages.shown.size(), 1);
        std::uint32_t att = 0;
        SettingsStore(rig.home.paths().settingsFile())
            .readDword(settingsGroup(SettingsKeys::ConfigurationOptions), QStringLiteral("Att"), att);
        // The file is read where the rig normally keeps it. With only the data folder blocked, the
        // window saved 47 there; with the settings blocked as well, 47 must not turn up.
        QCOMPARE(att == 47, !settingsToo);
    }

    // The number displays show their values whole in the window, the first digit
    // included: 100 on the volume and wave percentages, 100.00 on the pitch display.
    void displaysShowTheirWholeValues()
    {
        MainWindowRig rig;
        rig.start();
        controlOf<CSignedDisplay>(*rig.window, ctl::PitchDisplay)->SetValue(100.0);
        for (int id : { 1067, 1068 })
            rig.control<CDigitDisplay>(id)->SetValue(100); // as read from a card at full volume
        const CGlyphStrip strip(res::kSmallGlyphs, 8, 11);
        // The expected picture of each display, cell by cell from the left. The decimal point
        // takes a cell of its own, so 100.00 needs six cells where 100 needs three.
        const struct {
            int id;
            std::vector<int> cells;
        } displays[] = {
            { 1067, { 1, 0, 0 } },
            { 1068, { 1, 0, 0 } },
            { 1073, { 1, 0, 0, res::kSmallGlyphPoint, 0, 0 } },
        };
        for (const auto& d : displays) {
            const QWidget* display = rig.control(d.id);
            QVERIFY(display);
            // The picture is taken from the window and not from the display alone, so anything
            // that covers or cuts off the display is seen as a user would see it.
            const QImage seen = rig.window->grab(display->geometry()).toImage();
            // The width is checked before the cells are compared, so a display too narrow for its
            // digits is reported with its control number.
            QVERIFY2(seen.width() >= strip.GlyphWidth() * int(d.cells.size()), qPrintable(QString::number(d.id)));
            // cellMismatches describes the differences as text. An empty string means there are
            // none, and any other text appears in the failure message.
            QCOMPARE(cellMismatches(seen, strip, d.cells, Qt::black), QString());
        }
    }

    // A window with a title bar that minimises and maximises it; the drag strip along the
    // top moves it (through the window manager where there is one, here by following
    // the mouse), and no grab is held while it does.
    void titleBarAndDragStrip()
    {
        MainWindowRig rig;
        CMainDialog& window = rig.start();
        QCOMPARE(window.windowType(), Qt::Window);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));

        const QPoint before = window.pos();
        // Five pixels from the top lies inside the drag strip, which covers y below 15.
        const QPoint press(300, 5);
        const QPoint pressGlobal = window.mapToGlobal(press);
        const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
            // The local position is worked out from the global one at each send, because the
            // window moves between the events. A fixed local point would no longer match the
            // pointer after the first move.
            QMouseEvent e(type, QPointF(window.mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &e);
        };
        send(QEvent::MouseButtonPress, pressGlobal, Qt::LeftButton, Qt::LeftButton);
        // As Qt reports a real drag, a move names no button of its own and lists the left one as
        // held.
        send(QEvent::MouseMove, pressGlobal + QPoint(50, 20), Qt::NoButton, Qt::LeftButton);
        // The grab is looked for between move and release, the only time a drag would hold one.
        QVERIFY(!QWidget::mouseGrabber());
        send(QEvent::MouseButtonRelease, pressGlobal + QPoint(50, 20), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(window.pos(), before + QPoint(50, 20));
        // A click on the strip, or a press that hardly moves, moves nothing, then or after.
        const QPoint moved = window.pos();
        // The window now stands 50 right and 20 down, so the global position of the same strip
        // point has to be worked out anew.
        const QPoint again = window.mapToGlobal(press);
        send(QEvent::MouseButtonPress, again, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, again + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, again + QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
        // A move with no button held, far from the press. If the release had not ended the drag,
        // the window would follow by 120 and 80 here.
        send(QEvent::MouseMove, again + QPoint(120, 80), Qt::NoButton, Qt::NoButton);
        QCOMPARE(window.pos(), moved);
        // A press below the strip does not move it.
        send(QEvent::MouseButtonPress, window.mapToGlobal(QPoint(300, 400)), Qt::LeftButton, Qt::LeftButton);
        // 30 by 20 pixels is far more than the single-pixel move above, so the window stays put
        // because of where the press was and not because the move was small.
        send(QEvent::MouseMove, window.mapToGlobal(QPoint(330, 420)), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, window.mapToGlobal(QPoint(330, 420)), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(window.pos(), moved);
    }

#ifdef SPINHALL_PROGRAM
    // The program itself, ended by SIGTERM at moments that matter: it ends within a few
    // seconds, and the next start either scans again or finds the whole library.
    void aTerminationAtAnyMomentEndsTheProgramAndKeepsTheLibrary_data()
    {
        QTest::addColumn<QuitMoment>("moment");
        QTest::addColumn<int>("songs");
        // The two scan rows need many songs, so that the scan's thread lives long enough to be
        // noticed. The message box row needs the rebuild to finish first, so two songs will do.
        QTest::newRow("during the start-up scan") << QuitMoment::FirstScan << 4000;
        QTest::newRow("during the rebuild after a damaged database") << QuitMoment::Rebuild << 4000;
        QTest::newRow("while a message box is open") << QuitMoment::MessageBox << 2;
    }
    void aTerminationAtAnyMomentEndsTheProgramAndKeepsTheLibrary()
    {
        QFETCH(QuitMoment, moment);
        QFETCH(int, songs);
        TestHome home;
        QTemporaryDir music;
        QVERIFY(fillMusicFolder(music.path(), songs));
        {
            // The inner scope ends the store and its wrapper before the program starts and opens
            // the same settings file.
            SettingsStore store(home.paths().settingsFile());
            CRegistrySettings reg(store);
            reg.OpenOrCreate(SettingsKeys::MusicFolders);
            reg.WriteString(QStringLiteral("Folder1"), music.path() + QLatin1Char('/'));
        }
        VirtualClock clock;
        ScriptedMessages messages;
        // The first-scan row skips this block, so its program starts with neither a database nor a
        // status file.
        if (moment != QuitMoment::FirstScan) {
            // An earlier run's files, the database since damaged: the start rebuilds it
            // and says so in a box when it is done.
            SongLibrary earlier(clock, messages, home.paths());
            // Opening a QFile for writing does not create missing folders, so they have to exist
            // first.
            QVERIFY(home.paths().ensureDirs());
            QFile db(earlier.DatabasePath());
            QVERIFY(db.open(QIODevice::WriteOnly));
            // The literal is split on purpose: a, b and c are hex digits, and written together
            // they would be read as part of the \x escape.
            db.write(QByteArray::fromHex("05000000") + "\x03" "abc");
            db.close();
            QFile status(earlier.DirectoryStatusPath());
            QVERIFY(status.open(QIODevice::WriteOnly));
            status.write("ALL SONGS\n");
        }

        QProcess program;
        // The program gets the test's own home through its environment, so it works on the files
        // prepared above and not on the user's.
        program.setProcessEnvironment(home.programEnvironment());
        program.start(QStringLiteral(SPINHALL_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        const qint64 pid = program.processId();

        // Wait for the moment (a child process runs on real time).
        bool reached = false;
        QByteArray said;
        // On the wall clock, and generous: a loaded machine or a sanitizer build starts slowly.
        QElapsedTimer waited;
        waited.start();
        // The wait ends when the moment is reached, after 90 seconds, or when the program is seen
        // to have stopped. The check after the loop tells the first case from the other two.
        while (waited.elapsed() < 90000 && !reached && program.state() == QProcess::Running) {
            if (moment == QuitMoment::MessageBox) {
                program.waitForReadyRead(100);
                // Output is added up rather than checked piece by piece, so the message is found
                // even when it arrives in two parts.
                said += program.readAllStandardError();
                reached = said.contains("is damaged");
            } else {
                // Nothing is printed when a scan begins, so the thread list is asked about once a
                // millisecond.
                reached = hasThread(pid, "library-scan");
                QThread::msleep(1);
            }
        }
        said += program.readAllStandardError();
        QVERIFY2(reached, said.constData());
        ::kill(pid, SIGTERM);
        const bool ended = program.waitForFinished(10000);
        // A program that did not end is killed before the check, since a failed QVERIFY2 returns
        // at once and would leave it running.
        if (!ended)
            program.kill();
        said += program.readAllStandardError();
        QVERIFY2(ended, said.constData());
        // A process that simply dies of SIGTERM counts as a crash exit. Passing here means the
        // program caught the signal and left through its normal end with code 0.
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, said.constData());

        SongLibrary next(clock, messages, home.paths());
        // Loading may fail after an interrupted scan, which means the next start scans again. If
        // it succeeds, every song has to be there: a half-filled list of, say, 1500 out of 4000
        // taken for complete is what this rules out.
        if (next.LoadLibraryAtStartup())
            QCOMPARE(int(next.m_arrSongs.GetSize()), songs);
        else
            QVERIFY(moment != QuitMoment::MessageBox); // that library was finished before its box
        // The settings were kept as well.
        QVERIFY(SettingsStore(home.paths().settingsFile())
                    .valueExists(settingsGroup(SettingsKeys::ConfigurationOptions), QStringLiteral("StartMixTime")));
    }
#endif
};

// The test class has Q_OBJECT in a .cpp file, so the moc output has to be included below it;
// without that its slots would not link.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
