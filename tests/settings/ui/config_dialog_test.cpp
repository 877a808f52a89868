// The configuration dialog, used with the mouse and the keyboard, over a real settings
// file in a temporary home; the answers to its message boxes and folder choices are
// scripted.

#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "settings/AppSettings.h"
#include "settings/DeviceAssignment.h"
#include "settings/MusicFolders.h"
#include "settings/OutputSettings.h"
#include "settings/RegistrySettings.h"
#include "settings/ui/CConfigDialog.h"
#include "support/MusicFolder.h"
#include "support/TestHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// The dialog's defaults are indexes into this list: 1 for the main device and 2 for the
// headphones.
const QStringList threeCards { "Primary Sound Driver", "Card One", "Card Two" };

// Everything a dialog needs, with the real store and scripted answers. The dialog is the last
// member and so is destroyed first, before the store, settings and scripts handed to it.
struct DialogRig {
    TestHome home;
    QString ini = home.paths().settingsFile();
    SettingsStore store { ini };
    AppSettings settings;
    ScriptedMessages messages;
    ScriptedFileDialogs folders;
    // Empty until the dialog asks for the devices to be recreated, then the main and headphone
    // indexes, so "not called" differs from any pair.
    std::optional<std::pair<int, int>> recreated;
    // A count and not a flag, so that applying twice for one OK would show.
    int outputApplied = 0;
    std::unique_ptr<CConfigDialog> dialog;

    // Splits the key at its first slash: "Main Player/SoundCardPort" gives the group "Main Player"
    // and the name "SoundCardPort".
    void storeValue(const QString& key, const QVariant& value)
    {
        const QString group = key.section(QLatin1Char('/'), 0, 0);
        const QString name = key.section(QLatin1Char('/'), 1);
        // Whatever is not a string is stored as an unsigned number, so a negative value has to be
        // passed as text, such as "-20".
        if (value.typeId() == QMetaType::QString)
            store.writeString(group, name, value.toString());
        else
            store.writeDword(group, name, value.toUInt());
        store.sync();
    }

    // Also serves to open the dialog again. The earlier one is destroyed then, so pointers to its
    // controls must be looked up anew. The rig loads no settings itself; the dialog brings the
    // stored values into them.
    CConfigDialog& open(const QStringList& devices = threeCards)
    {
        dialog = std::make_unique<CConfigDialog>(
            ConfigDialogDeps { store, settings, messages, folders, devices,
                               [this](int main, int headphone) { recreated = std::make_pair(main, headphone); },
                               [this] { ++outputApplied; } });
        dialog->show();
        return *dialog;
    }

    // Finds a control by its numeric id, which is its object name in decimal. Gives null if there
    // is none of that type, unlike named.
    template <typename T = QWidget>
    T* control(int id) const
    {
        return dialog->findChild<T*>(QString::number(id));
    }
    void click(int id) const
    {
        QWidget* w = control(id);
        // Aims near the left edge, where a check box has its square; the middle of a wide check
        // box can lie beyond its text, where a click does nothing.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    }

    // For controls with a name in words. A wrong name ends the test program with that name in the
    // message, so callers may use the result without a check.
    template <typename T = QWidget>
    T* named(const char* name) const
    {
        T* w = dialog->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Replaces what a text field or a spin box holds, as typed by the user.
    void typeInto(const char* name, const QString& text) const
    {
        QWidget* w = named(name);
        w->setFocus();
        // The old content is selected and deleted first, as the keys would otherwise go in beside
        // it. An empty text thus leaves the field empty.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
    }
    // Moves a combo box's choice with the arrow keys.
    void arrowTo(const char* name, const QString& itemText) const
    {
        auto* box = named<QComboBox>(name);
        box->setFocus();
        const int target = box->findText(itemText);
        // Without this a missing entry would make the loop below run forever, as the arrow keys
        // never lead to -1. A failure returns from this helper alone; the calling test is marked
        // failed but goes on.
        QVERIFY2(target >= 0, name);
        while (box->currentIndex() != target)
            QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }

    // Reads the file with its own QSettings and not through the store, so it shows what was really
    // saved. A missing key gives an invalid QVariant.
    QVariant stored(const QString& key) const { return QSettings(ini, QSettings::IniFormat).value(key); }
    // For comparing the whole file before and after; a file that cannot be opened counts as empty.
    QByteArray fileBytes() const
    {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

// QtTest runs each private slot as a test of its own. The slots build their own rigs, so they
// share no files or settings and may run in any order.
class ConfigDialogTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheDefaultDevicesAndTheStoredOptions()
    {
        DialogRig rig;
        // Both stored values are the opposite of the defaults, so the boxes can only match if the
        // file was read. RandomListFill is not stored and shows its default.
        rig.storeValue("Configuration Options/AutoMix", 0u);
        rig.storeValue("Configuration Options/SearchNetworkDrives", 1u);
        CConfigDialog& dialog = rig.open();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Configuration"));
        QCOMPARE(rig.control<QComboBox>(CConfigDialog::MainDevice)->count(), 3);
        QCOMPARE(rig.control<QComboBox>(CConfigDialog::MainDevice)->currentIndex(), 1);
        QCOMPARE(rig.control<QComboBox>(CConfigDialog::HeadphoneDevice)->currentIndex(), 2);
        QVERIFY(!rig.control<QCheckBox>(CConfigDialog::AutoMix)->isChecked());
        QVERIFY(rig.control<QCheckBox>(CConfigDialog::SearchNetwork)->isChecked());
        QVERIFY(rig.control<QCheckBox>(CConfigDialog::RandomListFill)->isChecked());
        QCOMPARE(rig.control<QCheckBox>(CConfigDialog::AutoMix)->text(),
                 QStringLiteral("   Crossfade/Mix into next song automatically"));
        // The stored options reached the main window's fields.
        QVERIFY(!rig.settings.AutoMix);
        QVERIFY(rig.settings.SearchNetworkDrives);
        QVERIFY(rig.messages.shown.isEmpty());
    }

    void storedIndexesAreUsedWhileTheyAreInTheList()
    {
        DialogRig rig;
        // The list has indexes 0 to 2, so 7 falls back to the first entry and not to the headphone
        // default of 2, while the stored 2 for the main device is used as it is.
        rig.storeValue("Headphone Player/SoundCardPort", 7u);
        rig.storeValue("Main Player/SoundCardPort", 2u);
        rig.open();
        QCOMPARE(rig.control<QComboBox>(CConfigDialog::HeadphoneDevice)->currentIndex(), 0);
        QCOMPARE(rig.control<QComboBox>(CConfigDialog::MainDevice)->currentIndex(), 2);
        // Corrected only by OK.
        QCOMPARE(rig.stored("Headphone Player/SoundCardPort").toInt(), 7);
    }

    void okWithoutChangesWritesEveryValueSaysWhenAndRecreatesTheDevices()
    {
        DialogRig rig;
        CConfigDialog& dialog = rig.open();
        rig.click(CConfigDialog::OkButton);
        // The rig still owns the closed dialog, so its result can be read.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());

        // Nothing was stored beforehand, so these are the defaults, written out although no
        // control was touched. Each device is saved by name and by index.
        const QList<std::pair<QString, QVariant>> expected {
            { "Headphone Player/SoundCard", "Card Two" },
            { "Headphone Player/SoundCardPort", 2 },
            { "Main Player/SoundCard", "Card One" },
            { "Main Player/SoundCardPort", 1 },
            { "Configuration Options/SearchCdromDrives", 1 },
            { "Configuration Options/SearchRemovableDrives", 1 },
            { "Configuration Options/SearchNetworkDrives", 0 },
            { "Configuration Options/RandomListFill", 1 },
            { "Configuration Options/AutoMix", 1 },
            { "Configuration Options/PitchMatch", 1 },
            { "Configuration Options/BeatMatch", 1 },
            { "Configuration Options/BPMPlay", 1 },
            { "Configuration Options/SkipSilence", 1 },
            { "Configuration Options/LevelLoudness", 1 },
            { "Configuration Options/TargetLoudness", -18 },
        };
        // Compared as text, because an ini file gives its numbers back as strings.
        for (const auto& [key, value] : expected)
            QCOMPARE(rig.stored(key).toString(), value.toString());

        QCOMPARE(rig.messages.shown.size(), 1);
        QCOMPARE(rig.messages.shown[0].text, QStringLiteral("Changes will take effect after the next song is played!"));
        QCOMPARE(rig.messages.shown[0].caption, QStringLiteral("Spinhall"));
        QCOMPARE(rig.messages.shown[0].icon, MsgIcon::Information);
        // The main device comes first, as in the callback.
        QCOMPARE(rig.recreated, std::make_optional(std::make_pair(1, 2)));
        QCOMPARE(rig.settings.mainSoundCardPort, 1u);
        QCOMPARE(rig.settings.headphoneSoundCard, QStringLiteral("Card Two"));
    }

    void clickedOptionsAndAChosenDeviceAreStored()
    {
        DialogRig rig;
        rig.open();
        rig.click(CConfigDialog::RandomListFill);
        rig.click(CConfigDialog::SearchNetwork);
        rig.click(CConfigDialog::BpmPlay);
        QComboBox* main = rig.control<QComboBox>(CConfigDialog::MainDevice);
        main->setFocus();
        // One step down from the default 1 to 2, without opening the list.
        QTest::keyClick(main, Qt::Key_Down);
        QCOMPARE(main->currentIndex(), 2);
        QTest::keyClick(rig.dialog.get(), Qt::Key_Return); // OK is the default button

        QVERIFY(!rig.settings.RandomListFill);
        QVERIFY(rig.settings.SearchNetworkDrives);
        QVERIFY(!rig.settings.BPMPlay);
        QVERIFY(rig.settings.PitchMatch);
        QCOMPARE(rig.stored("Configuration Options/RandomListFill").toInt(), 0);
        QCOMPARE(rig.stored("Configuration Options/SearchNetworkDrives").toInt(), 1);
        QCOMPARE(rig.stored("Configuration Options/BPMPlay").toInt(), 0);
        QCOMPARE(rig.stored("Main Player/SoundCardPort").toInt(), 2);
        QCOMPARE(rig.stored("Main Player/SoundCard").toString(), QStringLiteral("Card Two"));
        // The headphones stay on 2 as well: one card may serve both players.
        QCOMPARE(rig.recreated, std::make_optional(std::make_pair(2, 2)));
    }

    void theAutomaticMixsUseOfTheAnalysisIsSetAndStored()
    {
        DialogRig rig;
        // Passed as text, since storeValue would turn a number into an unsigned one.
        rig.storeValue("Configuration Options/TargetLoudness", QStringLiteral("-20"));
        rig.open();
        auto* skip = rig.dialog->findChild<QCheckBox*>(QStringLiteral("skipSilence"));
        auto* level = rig.dialog->findChild<QCheckBox*>(QStringLiteral("levelLoudness"));
        auto* target = rig.dialog->findChild<QSpinBox*>(QStringLiteral("targetLoudness"));
        QVERIFY(skip && level && target);
        QVERIFY(skip->isChecked());
        QVERIFY(level->isChecked());
        QCOMPARE(target->value(), -20);
        QVERIFY(target->isEnabled());

        // The target, typed over; then levelling off greys it out, skipping off too.
        target->setFocus();
        // The target has to be typed before levelling goes off, because a disabled spin box takes
        // no keys. Select all makes the new number replace the -20.
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(target, QStringLiteral("-23"));
        QTest::mouseClick(skip, Qt::LeftButton, {}, QPoint(8, skip->height() / 2));
        QTest::mouseClick(level, Qt::LeftButton, {}, QPoint(8, level->height() / 2));
        QVERIFY(!target->isEnabled());
        rig.click(CConfigDialog::OkButton);

        QVERIFY(!rig.settings.SkipSilence);
        QVERIFY(!rig.settings.LevelLoudness);
        // Greyed or not, the target is kept and stored, so switching levelling on again later
        // finds the old number.
        QCOMPARE(rig.settings.TargetLoudness, -23);
        QCOMPARE(rig.stored("Configuration Options/SkipSilence").toInt(), 0);
        QCOMPARE(rig.stored("Configuration Options/LevelLoudness").toInt(), 0);
        QCOMPARE(rig.stored("Configuration Options/TargetLoudness").toString(), QStringLiteral("-23"));

        // Opened again: as stored, the target greyed while levelling is off.
        rig.open();
        // The earlier pointer belonged to the dialog that open has just replaced.
        target = rig.dialog->findChild<QSpinBox*>(QStringLiteral("targetLoudness"));
        QVERIFY(!rig.dialog->findChild<QCheckBox*>(QStringLiteral("skipSilence"))->isChecked());
        QCOMPARE(target->value(), -23);
        QVERIFY(!target->isEnabled());
    }

    void beatMatchingIsStoredAndGreyedWithoutPitchMatching()
    {
        DialogRig rig;
        rig.open();
        auto* beat = rig.dialog->findChild<QCheckBox*>(QStringLiteral("beatMatch"));
        QVERIFY(beat);
        QVERIFY(beat->isChecked());
        QVERIFY(beat->isEnabled());
        // Unticked before pitch matching is toggled, to show that greying and enabling the box
        // again does not tick it.
        QTest::mouseClick(beat, Qt::LeftButton, {}, QPoint(8, beat->height() / 2));
        // It only refines pitch matching: without that, nothing to choose.
        rig.click(CConfigDialog::PitchMatch);
        QVERIFY(!beat->isEnabled());
        // The second click leaves pitch matching ticked, so OK stores it as on and beat matching
        // as off.
        rig.click(CConfigDialog::PitchMatch);
        QVERIFY(beat->isEnabled());
        rig.click(CConfigDialog::OkButton);
        QVERIFY(!rig.settings.BeatMatch);
        QVERIFY(rig.settings.PitchMatch);
        QCOMPARE(rig.stored("Configuration Options/BeatMatch").toInt(), 0);

        // Opened again with pitch matching stored off: as stored, greyed.
        rig.storeValue("Configuration Options/PitchMatch", 0);
        // The 0 stored for beat matching by the first OK is still in the file, and the box must
        // show it while greyed.
        rig.open();
        beat = rig.dialog->findChild<QCheckBox*>(QStringLiteral("beatMatch"));
        QVERIFY(!beat->isChecked());
        QVERIFY(!beat->isEnabled());
    }

    void cancelEscapeAndTheCloseSquareWriteNothing()
    {
        for (const char* way : { "Cancel", "Escape", "close square" }) {
            DialogRig rig;
            CConfigDialog& dialog = rig.open();
            // Taken after opening, so that anything written by opening the dialog does not count
            // as a change.
            const QByteArray opened = rig.fileBytes();
            // Two options are changed first, since leaving an untouched dialog would prove
            // nothing.
            rig.click(CConfigDialog::RandomListFill);
            rig.click(CConfigDialog::SearchCdrom);
            // For the close square there is a press without a release: the press alone has to
            // close the dialog.
            if (QByteArray(way) == "Cancel")
                rig.click(CConfigDialog::CancelButton);
            else if (QByteArray(way) == "Escape")
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mousePress(&dialog, Qt::LeftButton, {}, dialog.closeSquare().center());
            QVERIFY2(!dialog.isVisible(), way);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(rig.fileBytes(), opened);
            // The clicks must not have reached the settings in memory either; both options still
            // have their default, on.
            QVERIFY2(rig.settings.RandomListFill && rig.settings.SearchCdromDrives, way);
            QVERIFY(!rig.recreated);
            QVERIFY(rig.messages.shown.isEmpty());
        }
    }

    void aPressOnItsFaceDragsIt()
    {
        DialogRig rig;
        CConfigDialog& dialog = rig.open();
        const QPoint before = dialog.pos();
        const QPoint press(dialog.width() / 2, 8); // on the caption strip
        QTest::mousePress(&dialog, Qt::LeftButton, {}, press);
        // Points are relative to the dialog. The move takes it 40 to the right and 30 down, and
        // the release at the same relative point must not shift it again.
        QTest::mouseMove(&dialog, press + QPoint(40, 30));
        QTest::mouseRelease(&dialog, Qt::LeftButton, {}, press + QPoint(40, 30));
        QCOMPARE(dialog.pos(), before + QPoint(40, 30));
        QVERIFY(dialog.isVisible());
        // Just left of the close square is still the face.
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.closeSquare().topLeft() - QPoint(2, 0));
        QVERIFY(dialog.isVisible());
    }

    void withoutDevicesOneMessageAndOnlyTheOptionsAreStored()
    {
        DialogRig rig;
        rig.open({});
        // Checked before OK is clicked, so the message has to come from opening the dialog.
        QCOMPARE(rig.messages.texts(), QStringList { noSoundcardsInDialogMessage() });
        QCOMPARE(rig.control<QComboBox>(CConfigDialog::MainDevice)->count(), 0);
        rig.click(CConfigDialog::OkButton);
        QVERIFY(!rig.recreated);
        // An invalid value means that the key was never written, which is different from a stored
        // 0.
        QVERIFY(!rig.stored("Main Player/SoundCardPort").isValid());
        QCOMPARE(rig.stored("Configuration Options/AutoMix").toInt(), 1);
    }

    void musicFoldersAreAddedAndRemovedAndStoredByOk()
    {
        DialogRig rig;
        // Stored before opening, because the dialog fills its list from the store when it opens.
        writeMusicFolders(rig.store, { "/home/dj/Music" });
        // One answer per click on the add button, in this order: a new folder whose trailing slash
        // is dropped, one already in the list, and an empty answer, which stands for cancelling.
        for (const char* answer : { "/media/usb/sets/", "/home/dj/Music", "" })
            rig.folders.answers.enqueue(answer);
        rig.open();
        auto* list = rig.dialog->findChild<QListWidget*>("musicFolders");
        auto* add = rig.dialog->findChild<QPushButton*>("addFolder");
        auto* remove = rig.dialog->findChild<QPushButton*>("removeFolder");
        QCOMPARE(list->count(), 1);
        // Nothing is selected yet, so there is nothing to remove.
        QVERIFY(!remove->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        QTest::mouseClick(add, Qt::LeftButton); // already listed: selected, not added
        QTest::mouseClick(add, Qt::LeftButton); // cancelled
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("/media/usb/sets"));
        // The repeated folder selected its existing row, and the cancelled choice left that
        // selection alone. The click below therefore removes "/home/dj/Music".
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(remove->isEnabled());
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(list->count(), 1);
        QCOMPARE(readMusicFolders(rig.store), QStringList { "/home/dj/Music" }); // not before OK
        rig.click(CConfigDialog::OkButton);
        QCOMPARE(readMusicFolders(rig.store), QStringList { "/media/usb/sets" });
    }

    void recordingAndBroadcastShowTheStoredValuesAndOkStoresTheEdits()
    {
        DialogRig rig;
        rig.storeValue("Recording/Format", QStringLiteral("MP3"));
        rig.storeValue("Recording/Bitrate", 192u);
        rig.storeValue("Recording/Folder", rig.home.file(QStringLiteral("Sets")));
        rig.storeValue("Broadcast/Server", QStringLiteral("radio.example.com"));
        rig.storeValue("Broadcast/Password", QStringLiteral("hackme"));
        rig.storeValue("Broadcast/Format", QStringLiteral("Ogg Vorbis"));
        rig.open();
        QCOMPARE(rig.named<QComboBox>("recordingFormat")->currentText(), QStringLiteral("MP3"));
        QCOMPARE(rig.named<QComboBox>("recordingBitrate")->currentText(), QStringLiteral("192 kbps"));
        QVERIFY(rig.named<QComboBox>("recordingBitrate")->isEnabled());
        QCOMPARE(rig.named<QLineEdit>("recordingFolder")->text(), rig.home.file(QStringLiteral("Sets")));
        QCOMPARE(rig.named<QLineEdit>("streamServer")->text(), QStringLiteral("radio.example.com"));
        // No port was stored above, so the default shows.
        QCOMPARE(rig.named<QSpinBox>("streamPort")->value(), 8000);
        QCOMPARE(rig.named<QComboBox>("streamFormat")->currentText(), QStringLiteral("Ogg Vorbis"));
        QVERIFY(!rig.named<QCheckBox>("streamEnabled")->isChecked());
        // The password is masked on the screen.
        auto* password = rig.named<QLineEdit>("streamPassword");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // One mask character for each of the six letters stored.
        QCOMPARE(password->displayText().size(), 6);
        QVERIFY(!password->displayText().contains(QLatin1String("hackme")));

        // WAV has no bit rate to choose.
        rig.arrowTo("recordingFormat", QStringLiteral("WAV"));
        // The greyed box keeps its 192, and OK still stores it, as the expected list shows; going
        // back to MP3 later finds the rate again.
        QVERIFY(!rig.named<QComboBox>("recordingBitrate")->isEnabled());
        // Typed with a trailing slash, which is dropped when stored.
        rig.typeInto("recordingFolder", rig.home.file(QStringLiteral("Live Sets/")));
        // The spaces around the server name are trimmed.
        rig.typeInto("streamServer", QStringLiteral(" 127.0.0.1 "));
        rig.typeInto("streamPort", QStringLiteral("8123"));
        rig.typeInto("streamMount", QStringLiteral("live")); // the slash is added
        rig.typeInto("streamUser", QStringLiteral("dj"));
        // The leading space is part of the password and must be stored, unlike those around the
        // server name.
        rig.typeInto("streamPassword", QStringLiteral(" s3cret pass"));
        rig.arrowTo("streamFormat", QStringLiteral("MP3"));
        rig.arrowTo("streamBitrate", QStringLiteral("192 kbps"));
        rig.typeInto("streamName", QStringLiteral("Night Shift"));
        QTest::mouseClick(rig.named("streamEnabled"), Qt::LeftButton, {}, QPoint(8, 8));
        rig.click(CConfigDialog::OkButton);
        QVERIFY(!rig.dialog->isVisible());

        const QList<std::pair<QString, QString>> expected {
            { "Recording/Format", "WAV" },
            { "Recording/Bitrate", "192" },
            { "Recording/Folder", rig.home.file(QStringLiteral("Live Sets")) },
            { "Broadcast/Server", "127.0.0.1" },
            { "Broadcast/Port", "8123" },
            { "Broadcast/Mount", "/live" },
            { "Broadcast/User", "dj" },
            { "Broadcast/Password", " s3cret pass" },
            { "Broadcast/Format", "MP3" },
            { "Broadcast/Bitrate", "192" },
            { "Broadcast/Name", "Night Shift" },
            { "Broadcast/Enabled", "1" },
        };
        for (const auto& [key, value] : expected)
            QCOMPARE(rig.stored(key).toString(), value);
        // The values in memory are the stored ones, and the live output was told.
        QCOMPARE(rig.settings.recording.Format, RecordingFormat::Wav);
        QCOMPARE(rig.settings.broadcast.Port, 8123u);
        QVERIFY(rig.settings.broadcast.Enabled);
        QCOMPARE(rig.outputApplied, 1);
        // Whatever was shown on the way, the typed password must not appear in it.
        for (const Message& m : std::as_const(rig.messages.shown))
            QVERIFY(!m.text.contains(QLatin1String("s3cret")));
    }

    void theRecordingFolderDefaultsToTheMusicFolderAndIsChosenWithBrowse()
    {
        DialogRig rig;
        // Exists before the dialog opens, which then offers a recording folder inside it.
        const MusicFolder music(rig.home.file(QStringLiteral("Tunes")));
        rig.folders.answers.enqueue(rig.home.file(QStringLiteral("Elsewhere/")));
        rig.folders.answers.enqueue(QString()); // cancelled
        rig.open();
        auto* folder = rig.named<QLineEdit>("recordingFolder");
        QCOMPARE(folder->text(), rig.home.file(QStringLiteral("Tunes/Spinhall Recordings")));
        QTest::mouseClick(rig.named("chooseRecordingFolder"), Qt::LeftButton);
        // The choice starts from the folder the field shows at that moment.
        QCOMPARE(rig.folders.requests.last().directory, rig.home.file(QStringLiteral("Tunes/Spinhall Recordings")));
        QCOMPARE(folder->text(), rig.home.file(QStringLiteral("Elsewhere")));
        QTest::mouseClick(rig.named("chooseRecordingFolder"), Qt::LeftButton);
        // The cancelled second choice leaves the first one in place.
        QCOMPARE(folder->text(), rig.home.file(QStringLiteral("Elsewhere")));
        // An emptied field means the default folder again.
        rig.typeInto("recordingFolder", QString());
        rig.click(CConfigDialog::OkButton);
        // The default is written out as a full path, so the file does not hold an empty folder.
        QCOMPARE(rig.stored("Recording/Folder").toString(), rig.home.file(QStringLiteral("Tunes/Spinhall Recordings")));
        QCOMPARE(rig.stored("Recording/Format").toString(), QStringLiteral("FLAC"));
    }

    void unusableOutputValuesAreRefusedWithOneMessageAndNothingIsWritten()
    {
        // One wrong entry per row, made in a dialog that is otherwise at its defaults, so the
        // refusal can be traced to that field.
        struct Case {
            const char* what;
            const char* field;  // typed into
            QString text;
            bool enable;        // the stream switched on before OK
            const char* refused; // the field that gets the focus, or nullptr when OK is taken
            const char* says;
        };
        // Shared by all rows and kept until the test ends, since the row "folder is a file" needs
        // a real file at that path.
        QTemporaryDir files;
        QFile plain(files.filePath(QStringLiteral("a file")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // The slash alone and the blanks count as empty. An address with a scheme is no server
        // name. The last row shows that the stream's fields are checked only when the stream is
        // on.
        const QList<Case> cases {
            { "relative folder", "recordingFolder", QStringLiteral("Recordings"), false, "recordingFolder", "full path" },
            { "folder is a file", "recordingFolder", plain.fileName(), false, "recordingFolder", "is a file" },
            { "no server", "streamServer", QString(), true, "streamServer", "streaming server" },
            { "server with a path", "streamServer", QStringLiteral("http://radio.example.com"), true, "streamServer", "streaming server" },
            { "no mount", "streamMount", QStringLiteral("/"), true, "streamMount", "mount point" },
            { "no user", "streamUser", QStringLiteral("  "), true, "streamUser", "user name" },
            { "no server, stream off", "streamServer", QString(), false, nullptr, nullptr },
        };
        for (const Case& c : cases) {
            DialogRig rig;
            CConfigDialog& dialog = rig.open();
            const QByteArray opened = rig.fileBytes();
            // Typed in every row, so that a message quoting the settings would give it away below.
            rig.typeInto("streamPassword", QStringLiteral("topsecret"));
            rig.typeInto(c.field, c.text);
            if (c.enable)
                QTest::mouseClick(rig.named("streamEnabled"), Qt::LeftButton, {}, QPoint(8, 8));
            rig.click(CConfigDialog::OkButton);
            // Taken at once: the dialog closes and the output is applied, and the checks for a
            // refusal do not concern this row.
            if (!c.refused) {
                QVERIFY2(!dialog.isVisible(), c.what);
                QCOMPARE(rig.outputApplied, 1);
                continue;
            }
            QVERIFY2(dialog.isVisible(), c.what);
            QCOMPARE(rig.messages.shown.size(), 1);
            const QString text = rig.messages.shown[0].text;
            QVERIFY2(text.contains(QLatin1String(c.says)), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1String("topsecret")), c.what);
            // The focus goes to the field to be mended, so the user can type at once.
            QCOMPARE(dialog.focusWidget(), rig.named(c.refused));
            // The file is as it was on opening: the checks come before the first write, so the
            // fields that were in order are not stored either.
            QCOMPARE(rig.fileBytes(), opened);
            QCOMPARE(rig.outputApplied, 0);
            QVERIFY(!rig.recreated);
            // Mended, OK is taken.
            rig.typeInto(c.refused, c.refused == std::string_view("recordingFolder") ? rig.home.file(QStringLiteral("Rec"))
                                                                                       : QStringLiteral("ok"));
            // The word "ok" passes as a server, mount point or user, while the folder needs a full
            // path. The same dialog is used on, so a refusal must leave it working.
            rig.click(CConfigDialog::OkButton);
            QVERIFY2(!dialog.isVisible(), c.what);
            // Still one, as the refused attempt applied nothing.
            QCOMPARE(rig.outputApplied, 1);
        }
    }
};

// Supplies main with the application object the widgets need and runs the slots. The moc file is
// included because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ConfigDialogTest)
#include "config_dialog_test.moc"
