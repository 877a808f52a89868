// The configuration dialog, used with the mouse and the keyboard, over a real settings
// file in a temporary home; the answers to its message boxes and folder choices are
// scripted.

#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "settings/AppSettings.h"
#include "settings/DeviceAssignment.h"
#include "settings/MusicFolders.h"
#include "settings/RegistrySettings.h"
#include "settings/ui/CConfigDialog.h"
#include "support/TestHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

const QStringList threeCards { "Primary Sound Driver", "Card One", "Card Two" };

struct DialogRig {
    TestHome home;
    QString ini = home.paths().settingsFile();
    SettingsStore store { ini };
    AppSettings settings;
    ScriptedMessages messages;
    ScriptedFileDialogs folders;
    std::optional<std::pair<int, int>> recreated;
    std::unique_ptr<CConfigDialog> dialog;

    void storeValue(const QString& key, const QVariant& value)
    {
        const QString group = key.section(QLatin1Char('/'), 0, 0);
        const QString name = key.section(QLatin1Char('/'), 1);
        if (value.typeId() == QMetaType::QString)
            store.writeString(group, name, value.toString());
        else
            store.writeDword(group, name, value.toUInt());
        store.sync();
    }

    CConfigDialog& open(const QStringList& devices = threeCards)
    {
        dialog = std::make_unique<CConfigDialog>(
            ConfigDialogDeps { store, settings, messages, folders, devices,
                               [this](int main, int headphone) { recreated = std::make_pair(main, headphone); } });
        dialog->show();
        return *dialog;
    }

    template <typename T = QWidget>
    T* control(int id) const
    {
        return dialog->findChild<T*>(QString::number(id));
    }
    void click(int id) const
    {
        QWidget* w = control(id);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    }

    QVariant stored(const QString& key) const { return QSettings(ini, QSettings::IniFormat).value(key); }
    QByteArray fileBytes() const
    {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

class ConfigDialogTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheDefaultDevicesAndTheStoredOptions()
    {
        DialogRig rig;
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
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());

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
            { "Configuration Options/BPMPlay", 1 },
            { "Configuration Options/SkipSilence", 1 },
            { "Configuration Options/LevelLoudness", 1 },
            { "Configuration Options/TargetLoudness", -18 },
        };
        for (const auto& [key, value] : expected)
            QCOMPARE(rig.stored(key).toString(), value.toString());

        QCOMPARE(rig.messages.shown.size(), 1);
        QCOMPARE(rig.messages.shown[0].text, QStringLiteral("Changes will take effect after the next song is played!"));
        QCOMPARE(rig.messages.shown[0].caption, QStringLiteral("Spinhall"));
        QCOMPARE(rig.messages.shown[0].icon, MsgIcon::Information);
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
        QCOMPARE(rig.recreated, std::make_optional(std::make_pair(2, 2)));
    }

    void theAutomaticMixsUseOfTheAnalysisIsSetAndStored()
    {
        DialogRig rig;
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
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(target, QStringLiteral("-23"));
        QTest::mouseClick(skip, Qt::LeftButton, {}, QPoint(8, skip->height() / 2));
        QTest::mouseClick(level, Qt::LeftButton, {}, QPoint(8, level->height() / 2));
        QVERIFY(!target->isEnabled());
        rig.click(CConfigDialog::OkButton);

        QVERIFY(!rig.settings.SkipSilence);
        QVERIFY(!rig.settings.LevelLoudness);
        QCOMPARE(rig.settings.TargetLoudness, -23);
        QCOMPARE(rig.stored("Configuration Options/SkipSilence").toInt(), 0);
        QCOMPARE(rig.stored("Configuration Options/LevelLoudness").toInt(), 0);
        QCOMPARE(rig.stored("Configuration Options/TargetLoudness").toString(), QStringLiteral("-23"));

        // Opened again: as stored, the target greyed while levelling is off.
        rig.open();
        target = rig.dialog->findChild<QSpinBox*>(QStringLiteral("targetLoudness"));
        QVERIFY(!rig.dialog->findChild<QCheckBox*>(QStringLiteral("skipSilence"))->isChecked());
        QCOMPARE(target->value(), -23);
        QVERIFY(!target->isEnabled());
    }

    void cancelEscapeAndTheCloseSquareWriteNothing()
    {
        for (const char* way : { "Cancel", "Escape", "close square" }) {
            DialogRig rig;
            CConfigDialog& dialog = rig.open();
            const QByteArray opened = rig.fileBytes();
            rig.click(CConfigDialog::RandomListFill);
            rig.click(CConfigDialog::SearchCdrom);
            if (QByteArray(way) == "Cancel")
                rig.click(CConfigDialog::CancelButton);
            else if (QByteArray(way) == "Escape")
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mousePress(&dialog, Qt::LeftButton, {}, dialog.closeSquare().center());
            QVERIFY2(!dialog.isVisible(), way);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(rig.fileBytes(), opened);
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
        QCOMPARE(rig.messages.texts(), QStringList { noSoundcardsInDialogMessage() });
        QCOMPARE(rig.control<QComboBox>(CConfigDialog::MainDevice)->count(), 0);
        rig.click(CConfigDialog::OkButton);
        QVERIFY(!rig.recreated);
        QVERIFY(!rig.stored("Main Player/SoundCardPort").isValid());
        QCOMPARE(rig.stored("Configuration Options/AutoMix").toInt(), 1);
    }

    void musicFoldersAreAddedAndRemovedAndStoredByOk()
    {
        DialogRig rig;
        writeMusicFolders(rig.store, { "/home/dj/Music" });
        for (const char* answer : { "/media/usb/sets/", "/home/dj/Music", "" })
            rig.folders.answers.enqueue(answer);
        rig.open();
        auto* list = rig.dialog->findChild<QListWidget*>("musicFolders");
        auto* add = rig.dialog->findChild<QPushButton*>("addFolder");
        auto* remove = rig.dialog->findChild<QPushButton*>("removeFolder");
        QCOMPARE(list->count(), 1);
        QVERIFY(!remove->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        QTest::mouseClick(add, Qt::LeftButton); // already listed: selected, not added
        QTest::mouseClick(add, Qt::LeftButton); // cancelled
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("/media/usb/sets"));
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(remove->isEnabled());
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(list->count(), 1);
        QCOMPARE(readMusicFolders(rig.store), QStringList { "/home/dj/Music" }); // not before OK
        rig.click(CConfigDialog::OkButton);
        QCOMPARE(readMusicFolders(rig.store), QStringList { "/media/usb/sets" });
    }
};

QTEST_MAIN(ConfigDialogTest)
#include "config_dialog_test.moc"
