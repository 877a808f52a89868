// The equalizer, its presets box, the plug-in dialog and a plug-in's settings, driven
// with the mouse and the keys on the offscreen platform, over real files and real
// LADSPA plug-ins.

#include "effects/DspModuleChooser.h"
#include "effects/EqPresets.h"
#include "effects/LadspaHost.h"
#include "effects/ui/CDspConfigDialog.h"
#include "effects/ui/CDspDialog.h"
#include "effects/ui/CEqDialog.h"
#include "effects/ui/CEqPresetDialog.h"
#include "platform/Messages.h"
#include "support/ModalSteps.h"
#include "support/TestHome.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The equalizer over a presets file in a temporary home, recording what it sends.
struct Equalizer {
    // The dialog's initialiser uses the home, the messages and, through the callback, the list of
    // sent records, so dialog is declared last: built after them and destroyed before them.
    explicit Equalizer(const EqualizerRecord& current = {})
        : dialog(path(), messages, current, [this](const EqualizerRecord& r) { sent << r; })
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    // Called while the members are still being built; it needs nothing but home.
    QString path() const { return home.paths().dataFile(eqPresetsFileName()); }
    // Opens the presets menu with the mouse and picks a command; step acts on the box.
    void presetCommand(const QString& text, std::function<void(CEqPresetDialog*)> step)
    {
        // Has to be set up before the click below, which does not return until the menu and the
        // box are done with. Text and step are captured by value because they are used from inside
        // those nested steps.
        whenOpen<QMenu>([text, step](QMenu* menu) {
            whenOpen<CEqPresetDialog>(step);
            for (QAction* action : menu->actions())
                if (action->text() == text)
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        });
        QTest::mouseClick(dialog.PresetsButton(), Qt::LeftButton);
    }

    TestHome home;
    ScriptedMessages messages;
    QList<EqualizerRecord> sent;
    CEqDialog dialog;
};

// nth counts only rows with the name, since the && leaves it alone on the others. For "Ambient",
// "Rock", "Rock" and nth 1, the first "Rock" brings it down to 0 and the second is returned.
// Returns nullptr when there are too few.
QListWidgetItem* itemNamed(QListWidget* list, const QString& name, int nth = 0)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == name && nth-- == 0)
            return list->item(row);
    return nullptr;
}

// Item rectangles are in the viewport's coordinates, and it is the viewport that receives a list's
// mouse events, so the click goes there and not to the list itself.
void clickItem(QListWidget* list, QListWidgetItem* item)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Asks the style where it draws the thumb. QSlider fills in this option in a protected method, so
// the fields the style needs are copied by hand.
QRect handleOf(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    // A plain vertical slider has its maximum at the top, which styles call upside down; inverted
    // appearance puts the minimum there. With the flag wrong, the thumb would be reported at the
    // mirrored end of the groove.
    option.upsideDown = slider->invertedAppearance() != (slider->orientation() == Qt::Vertical);
    option.tickPosition = slider->tickPosition();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

// Fills from the first slider on and leaves the rest at 0, so { 20, 20, 20 } sets three sliders.
// The list must not be longer than EqSliderPositions, as nothing here checks it.
EqSliderPositions positions(std::initializer_list<int> first)
{
    EqSliderPositions p {};
    std::copy(first.begin(), first.end(), p.begin());
    return p;
}

// A plug-in dialog over a folder of copies of system plug-ins, with the player's side
// recorded.
struct PluginDialog {
    // The copies are made after host was given the folder's path, so nothing may scan before this
    // constructor is done.
    explicit PluginDialog(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            QFile::copy(QStringLiteral("/usr/lib/ladspa/") + QLatin1String(name), folder.filePath(QLatin1String(name)));
        // The hooks stand in for the player: they read and write active, which the tests then
        // inspect, and report a song at 44100 Hz. They capture this, so a chooser using them must
        // not outlive the struct.
        hooks.activeModule = [this] { return active; };
        hooks.setActiveModule = [this](DspFilter* module) { active = module; };
        hooks.songRate = [] { return 44100; };
    }
    QTemporaryDir folder;
    LadspaHost host { { folder.path() } };
    ScriptedMessages messages;
    DspFilter* active = nullptr;
    DspModuleChooser::Hooks hooks;
};

} // namespace

// QtTest runs each private slot as a test. The class has no members, so each slot builds its own
// equalizer or plug-in folder and none depends on another having run.
class EffectsDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void equalizerOpensOnThePlayersRecordAndClosingWritesThePresetsFile()
    {
        EqualizerRecord current {};
        // The record holds 32 bands for the left channel followed by the same 32 for the right, so
        // band b of the right is at 32 + b.
        for (int band = 10; band < 32; ++band)
            current[std::size_t(band)] = current[std::size_t(32 + band)] = 20;
        current[8] = current[40] = -30;
        Equalizer eq(current);
        QCOMPARE(eq.dialog.windowTitle(), QStringLiteral("Spinhall Equalizer"));
        // Sliders run opposite to the record: a band at 20 shows as -20. The last slider stands
        // for bands 10 to 31. The one before it stands for bands 8 and 9 and shows 30 from band 8,
        // although band 9 is 0 here.
        QCOMPARE(eq.dialog.Positions(), positions({ 0, 0, 0, 0, 0, 0, 0, 0, 30, -20 }));
        for (int i = 0; i < kEqSliderCount; ++i) {
            // Each slider's object name is 1009 plus its index, so the last one, index 9, is found
            // as "1018".
            QSlider* slider = eq.dialog.findChild<QSlider*>(QString::number(1009 + i));
            QCOMPARE(slider, eq.dialog.Slider(i));
            QCOMPARE(slider->minimum(), -50);
            QCOMPARE(slider->maximum(), 50);
            QCOMPARE(slider->tickInterval(), 5);
        }
        QVERIFY(eq.sent.isEmpty()); // opening sends nothing
        // The presets file is written on closing, not on opening; Escape counts as closing.
        QVERIFY(!QFile::exists(eq.path()));

        QTest::keyClick(&eq.dialog, Qt::Key_Escape);
        QVERIFY(!eq.dialog.isVisible());
        QFile file(eq.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Two hex digits make a byte, so without presets the file is four zero bytes, not an empty
        // file.
        QCOMPARE(file.readAll().toHex(), QByteArray("00000000"));
    }

    void slidersSendTheRecordAtOnceAndTheTopBoosts()
    {
        Equalizer eq;
        // The 16k slider to the top with the keyboard: bands 10 to 31 of both channels.
        QSlider* top16k = eq.dialog.Slider(9);
        top16k->setFocus();
        // Five presses get from 0 to -50, so each moves the slider ten towards the top, and each
        // sends a record of its own.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(top16k, Qt::Key_PageUp);
        QCOMPARE(top16k->value(), -50);
        QCOMPARE(eq.sent.size(), 5);
        for (int band = 0; band < 32; ++band) {
            const int expected = band >= 10 ? 50 : 0;
            QCOMPARE(int(eq.sent.last()[std::size_t(band)]), expected);
            QCOMPARE(int(eq.sent.last()[std::size_t(32 + band)]), expected);
        }
        // The thumb stands at the top of its groove.
        QVERIFY(handleOf(top16k).top() < top16k->height() / 8);

        // The 14k slider dragged with the mouse from the centre to the bottom: bands 8 and 9.
        QSlider* s14k = eq.dialog.Slider(8);
        const QPoint grip = handleOf(s14k).center();
        QTest::mousePress(s14k, Qt::LeftButton, {}, grip);
        // The last pixel row is beyond where the thumb's centre can go, so the drag ends at the
        // limit of 50 however tall the slider is.
        QTest::mouseMove(s14k, QPoint(grip.x(), s14k->height() - 1));
        QTest::mouseRelease(s14k, Qt::LeftButton, {}, QPoint(grip.x(), s14k->height() - 1));
        QCOMPARE(s14k->value(), 50);
        QCOMPARE(int(eq.sent.last()[8]), -50);
        QCOMPARE(int(eq.sent.last()[9]), -50);
        QCOMPARE(int(eq.sent.last()[32 + 9]), -50);
        // The neighbouring band below must not move along.
        QCOMPARE(int(eq.sent.last()[7]), 0);

        // Reset Values: all to the centre, and a flat record sent.
        QTest::mouseClick(eq.dialog.ResetButton(), Qt::LeftButton);
        QCOMPARE(eq.dialog.Positions(), EqSliderPositions {});
        QCOMPARE(eq.sent.last(), EqualizerRecord {});
    }

    void presetsSaveLoadAndDeleteByTheirOwnPlace()
    {
        Equalizer eq;
        // A preset takes the positions the sliders have when it is saved, so they are set first.
        // The name is captured by value because the step runs later, inside the box.
        auto save = [&](const QString& name, const EqSliderPositions& p) {
            eq.dialog.SetPositions(p);
            eq.presetCommand(QStringLiteral("Save Preset..."), [name](CEqPresetDialog* box) {
                QCOMPARE(box->windowTitle(), QStringLiteral("Presets"));
                QVERIFY(box->NameEdit()->isVisible());
                QCOMPARE(box->NameEdit()->maxLength(), 30);
                QTest::keyClicks(box->NameEdit(), name);
                QTest::mouseClick(box->OkButton(), Qt::LeftButton);
            });
        };
        const EqSliderPositions rockA = positions({ -10, -5 });
        const EqSliderPositions rockB = positions({ 20, 20, 20 });
        save(QStringLiteral("Rock"), rockA);
        save(QStringLiteral("  Ambient "), positions({ 1 }));
        // The same name again adds a second preset and does not replace the first.
        save(QStringLiteral("Rock"), rockB);
        save(QStringLiteral("   "), positions({ 5 })); // an empty name adds nothing
        // Presets() keeps the order of saving: "Rock" with rockA, "Ambient" without the blanks
        // typed around it, then "Rock" with rockB. Only the list in the box is sorted.
        QCOMPARE(int(eq.dialog.Presets().size()), 3);
        QCOMPARE(eq.dialog.Presets()[1].m_strName, QStringLiteral("Ambient"));

        // Alphabetical; each "Rock" loads its own positions and sends them.
        eq.dialog.SetPositions({});
        QList<EqSliderPositions> loaded;
        for (int nth : { 0, 1 }) {
            eq.presetCommand(QStringLiteral("Load Preset..."), [nth](CEqPresetDialog* box) {
                QVERIFY(!box->NameEdit()->isVisible());
                QStringList names;
                for (int row = 0; row < box->List()->count(); ++row)
                    names << box->List()->item(row)->text();
                QCOMPARE(names, QStringList({ "Ambient", "Rock", "Rock" }));
                clickItem(box->List(), itemNamed(box->List(), QStringLiteral("Rock"), nth));
                QTest::mouseClick(box->OkButton(), Qt::LeftButton);
            });
            loaded << eq.dialog.Positions();
            QCOMPARE(eq.sent.last(), eqRecordFromSliders(loaded.last()));
        }
        // Which of the two equal names is listed first is left open; it is enough that the two
        // rows load different presets.
        QVERIFY(loaded.contains(rockA) && loaded.contains(rockB));

        // Load and delete without a choice say so and stay open; Cancel leaves all as it was.
        for (const char* command : { "Load Preset...", "Delete Preset..." }) {
            eq.presetCommand(QString::fromLatin1(command), [](CEqPresetDialog* box) {
                QTest::mouseClick(box->OkButton(), Qt::LeftButton);
                // OK without a choice has to leave the box open, and Cancel then ends it so that
                // presetCommand can return.
                QVERIFY(box->isVisible());
                QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
            });
        }
        // The comparison covers the whole list of messages, so it also shows that the saves,
        // including the one with a blank name, and the loads raised none.
        QCOMPARE(eq.messages.texts(), QStringList({ "You must select a preset to load from the list.",
                                                    "You must select a preset to delete from the list." }));

        // Deleting the second "Rock" in the file removes that one, wherever it is listed.
        eq.presetCommand(QStringLiteral("Delete Preset..."), [](CEqPresetDialog* box) {
            QListWidgetItem* item = itemNamed(box->List(), QStringLiteral("Rock"), 0);
            // Each item carries its preset's place in the file. Place 2 is the "Rock" saved third,
            // so if the first one listed is not it, the other must be.
            if (item->data(Qt::UserRole).toInt() != 2)
                item = itemNamed(box->List(), QStringLiteral("Rock"), 1);
            clickItem(box->List(), item);
            QTest::mouseClick(box->OkButton(), Qt::LeftButton);
        });
        QCOMPARE(int(eq.dialog.Presets().size()), 2);
        // What is left is rockA at 0 and "Ambient" at 1, so deleting went by place; going by name
        // could have taken the wrong "Rock".
        QCOMPARE(eq.dialog.Presets()[0].m_positions, rockA);

        eq.dialog.close();
        ScriptedMessages quiet;
        // Reads the file back from disk after closing has written it. It lies in the temporary
        // home, which lasts as long as eq.
        const std::vector<CEqPreset> stored = loadEqPresets(eq.path(), quiet);
        QCOMPARE(int(stored.size()), 2);
        QCOMPARE(stored[0], (CEqPreset { QStringLiteral("Rock"), rockA }));
        QCOMPARE(stored[1].m_strName, QStringLiteral("Ambient"));
    }

    // The box lists names as a person reads them, and refuses a name the presets file
    // cannot hold instead of storing it changed.
    void presetNamesAreListedAlphabeticallyAndUnstorableOnesRefused()
    {
        Equalizer eq;
        // closes says whether OK is expected to take the name. When it is refused, the step must
        // press Cancel itself, or the box would stay open and presetCommand would not return.
        auto save = [&](const QString& name, bool closes) {
            eq.presetCommand(QStringLiteral("Save Preset..."), [name, closes](CEqPresetDialog* box) {
                // Typed key by key, as a keyboard (or its input method) gives the letters.
                for (const QChar c : name)
                    QTest::sendKeyEvent(QTest::Click, box->NameEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::mouseClick(box->OkButton(), Qt::LeftButton);
                QCOMPARE(box->isVisible(), !closes);
                if (!closes) {
                    QCOMPARE(box->NameEdit()->text(), name); // kept, to be mended
                    QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
                }
            });
        };
        // Sorting by character code would put the capitals first: Club, Zebra, apple. The list
        // expected below ignores case.
        for (const char* name : { "Zebra", "apple", "Club" })
            save(QString::fromLatin1(name), true);
        save(QStringLiteral("\u03a9mega"), false);
        // One message for four attempts: the three plain names went in silently, and the refusal
        // quotes the name it is about. The count of presets stays at 3.
        QCOMPARE(eq.messages.texts().size(), 1);
        QVERIFY(eq.messages.texts()[0].contains(QStringLiteral("\u03a9mega")));
        QCOMPARE(int(eq.dialog.Presets().size()), 3);

        eq.presetCommand(QStringLiteral("Load Preset..."), [](CEqPresetDialog* box) {
            QStringList names;
            for (int row = 0; row < box->List()->count(); ++row)
                names << box->List()->item(row)->text();
            QCOMPARE(names, QStringList({ "apple", "Club", "Zebra" }));
            QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
        });
    }

    void pluginDialogListsPluginsStartsAndConfiguresTheChosenModule()
    {
        PluginDialog p { "amp.so", "amp_1181.so" };
        DspModuleChooser chooser(p.host, p.messages, p.hooks);
        CDspDialog dialog(chooser);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Winamp DSP/Effect plug-ins"));
        // "(none)" is always row 0, so plug-in i of the scan is on row i + 1.
        QCOMPARE(dialog.List()->count(), 3);
        QCOMPARE(dialog.List()->item(0)->text(), QStringLiteral("(none)"));
        QCOMPARE(dialog.List()->item(2)->text(),
                 QStringLiteral("Steve Harris <steve@plugin.org.uk>: Simple amplifier  [amp_1181.so]"));
        // With no active module the dialog opens on "(none)", which has no modules to pick and
        // nothing to configure.
        QCOMPARE(dialog.Modules()->count(), 0);
        QVERIFY(!dialog.ConfigureButton()->isEnabled());

        // The first plug-in has two modules; the box starts on the first, which runs.
        clickItem(dialog.List(), dialog.List()->item(1));
        QCOMPARE(dialog.Modules()->count(), 2);
        QCOMPARE(dialog.Modules()->currentText(), QStringLiteral("Mono Amplifier"));
        // Scanning again hands back the objects already loaded, so these pointers are the modules
        // the dialog itself is using.
        LadspaModule* mono = p.host.Scan()[0]->Modules()[0].get();
        LadspaModule* stereo = p.host.Scan()[0]->Modules()[1].get();
        QVERIFY(mono->IsInitialised());
        dialog.Modules()->setFocus();
        // Moving through the box is enough to start a module; no button has to confirm it.
        QTest::keyClick(dialog.Modules(), Qt::Key_Down);
        QCOMPARE(dialog.Modules()->currentText(), QStringLiteral("Stereo Amplifier"));
        QVERIFY(stereo->IsInitialised());

        // Configure: one slider per control, in its range; the value reaches the module.
        whenOpen<CDspConfigDialog>([](CDspConfigDialog* config) {
            QCOMPARE(config->windowTitle(), QStringLiteral("Stereo Amplifier"));
            QSlider* gain = config->Slider(0);
            QCOMPARE(config->ValueLabel(0)->text(), QStringLiteral("1.00"));
            gain->setFocus();
            // End goes to the upper end of the range 0 to 4. The label follows at once, while the
            // settings are still open.
            QTest::keyClick(gain, Qt::Key_End);
            QCOMPARE(config->ValueLabel(0)->text(), QStringLiteral("4.00"));
            QTest::mouseClick(config->CloseButton(), Qt::LeftButton);
        });
        QTest::mouseClick(dialog.ConfigureButton(), Qt::LeftButton);
        QCOMPARE(stereo->ControlValue(0), 4.0f);

        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        // Close keeps the last module chosen as the active one. The cast gives both sides the same
        // type, which QCOMPARE needs.
        QCOMPARE(p.active, static_cast<DspFilter*>(stereo));
    }

    void pluginDialogCancelAfterAChangeLeavesNoModuleAndNoneCloses()
    {
        PluginDialog p { "amp_1181.so" };
        // Declared outside the blocks because the second one checks the same module after the
        // first dialog and chooser are gone. It stays valid since the host in p owns it.
        LadspaModule* amp = nullptr;
        {
            DspModuleChooser chooser(p.host, p.messages, p.hooks);
            CDspDialog dialog(chooser);
            dialog.show();
            clickItem(dialog.List(), dialog.List()->item(1));
            QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
            // The hook only sees a DspFilter, so the host is asked which of its modules that is.
            amp = p.host.FindModule(p.active);
            QVERIFY(amp && amp->IsInitialised());
        }
        {
            // Opens on the active module; choosing "(none)" then Cancel: nothing active.
            DspModuleChooser chooser(p.host, p.messages, p.hooks);
            CDspDialog dialog(chooser);
            dialog.show();
            QCOMPARE(dialog.List()->currentRow(), 1);
            QCOMPARE(dialog.Modules()->currentText(), QStringLiteral("Simple amplifier"));
            clickItem(dialog.List(), dialog.List()->item(0));
            QCOMPARE(dialog.Modules()->count(), 0);
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
            // Cancel does not bring back the amplifier that was active when the dialog opened:
            // choosing "(none)" had already taken it out, and it has been shut down too.
            QCOMPARE(p.active, nullptr);
            QVERIFY(!amp->IsInitialised());
        }
        {
            // An empty list of names copies nothing, so the scan finds no plug-ins and "(none)" is
            // the only row.
            PluginDialog none {};
            DspModuleChooser chooser(none.host, none.messages, none.hooks);
            CDspDialog dialog(chooser);
            dialog.show();
            QCOMPARE(dialog.List()->count(), 1);
            QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
            QCOMPARE(none.active, nullptr);
        }
    }
};

// The test class is defined in this source file and not in a header, so the output of moc for it
// has to be included below; without it the class would have no meta-object and the program would
// not link.
QTEST_MAIN(EffectsDialogsTest)
#include "effects_dialogs_test.moc"
