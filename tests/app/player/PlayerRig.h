/*
 * Builds everything a MainPlayer needs in one object, so that a test can drive the player and
 * check the result. Songs go into the library with addSong and into the play list with append, and
 * the queue serves the player from both. Time moves only as the test advances the shared clock.
 * What the player did is then read from the fields of the view, or from the audio that mainOutput
 * loads. The cards that the audio system opens pass through a wrapper, which keeps track of them
 * so that a test can make one fail by its id.
 */
#pragma once
// A main player on a wav: card under virtual time, with a library of fixture songs, the
// play list model as its queue and a view that records what it was told to show.

#include "app/player/MainPlayer.h"
#include "app/player/PlayListQueue.h"
#include "audio/AudioBackend.h"
#include "audio/AudioSystem.h"
#include "audio/SoundCard.h"
#include "audio/SoundDevice.h"
#include "library/CSongArray.h"
#include "mixing/CrossfadeModel.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "playlists/PlayListModel.h"
#include "playlists/RandomFill.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"
#include "support/TestHome.h"
#include "support/WavReader.h"

#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <memory>

// Statuses and started songs pile up in call order; the other values keep just the latest call. A
// test sets pan and libraryRows itself to choose what the player is told.
class RecordingView final : public MainPlayerView {
public:
    void ShowStatus(const QString& text, const FaderColors&) override { statuses << text; }
    void ShowElapsed(int m, int s, int h) override { elapsed = { m, s, h }; }
    void ShowRemaining(int m, int s, int h) override { remaining = { m, s, h }; }
    void SetPositionRange(int maxMs) override { positionRange = maxMs; }
    void SetPosition(int ms) override { position = ms; }
    void SetPitchPosition(int p) override { pitchPosition = p; }
    void ShowPitch(double v) override { pitch = v; }
    void EnableDeckSliders(bool e) override { slidersEnabled = e; }
    int PanPosition() const override { return pan; }
    // The button's enum value is the index, so it has to stay below the array's size of 6.
    void ShowButton(TransportButton b, bool down) override { buttons[int(b)] = down; }
    bool LibraryHasRows() const override { return libraryRows; }
    void SongStarted(const CSongRecord*, const QString& path) override { started << path; }
    void OpenConfiguration() override { ++configurationOpened; }

    QStringList statuses;
    std::array<int, 3> elapsed {}, remaining {};
    int positionRange = 0, position = 0, pitchPosition = 2000, pan = 100;
    double pitch = 0;
    bool slidersEnabled = false, libraryRows = true;
    std::array<bool, 6> buttons {};
    QStringList started;
    int configurationOpened = 0;
};

// The wav: cards, any of which a test can make fail mid-song the way a real one does
// when it is unplugged: it stops taking audio and says so.
class FailingCards final : public AudioBackend {
public:
    explicit FailingCards(std::unique_ptr<AudioBackend> cards)
        : m_cards(std::move(cards))
    {
    }
    QList<SoundDeviceEntry> devices() const override { return m_cards->devices(); }
    std::shared_ptr<SoundCard> open(const SoundDeviceEntry& entry) override
    {
        auto card = m_cards->open(entry);
        // Held weakly, so this list never keeps a card alive after its users have let it go.
        m_opened.push_back(card);
        return card;
    }
    void fail(const QString& id)
    {
        for (const auto& weak : m_opened) {
            // Cards already closed are skipped; if an id was opened more than once, each card
            // still alive fails.
            if (const auto card = weak.lock(); card && card->id() == id) {
                card->setOutput(nullptr); // nothing pulls its mix any more
                card->markFailed();
            }
        }
    }

private:
    std::unique_ptr<AudioBackend> m_cards;
    std::vector<std::weak_ptr<SoundCard>> m_opened;
};

struct PlayerRig {
    explicit PlayerRig(const QString& mainCard = QStringLiteral("null:1"))
    {
        // The devices are created before the player, which receives output by way of its Deps.
        output.CreateAll(mainCard, QStringLiteral("null:2"));
        player = std::make_unique<MainPlayer>(MainPlayer::Deps { clock, messages, output, songs, queue, settings, curves, view });
    }
    // The player goes first, while the objects handed to it in Deps still exist.
    ~PlayerRig() { player.reset(); }

    // A library song made from a fixture copied into the home folder.
    const CSongRecord* addSong(const QString& fixture, const QString& fileName, int bpm = 0)
    {
        const QString dir = home.dir() + QStringLiteral("/music/");
        QDir().mkpath(dir);
        // QFile::copy does not overwrite: a second song with the same fileName uses the file
        // already there.
        QFile::copy(fixturePath(fixture), dir + fileName);
        auto record = std::make_unique<CSongRecord>();
        record->SetDirectory(dir);
        record->SetFileName(fileName);
        // The id is the count before adding, so the first song gets 0 and the next 1.
        record->SetSongId(static_cast<std::int32_t>(songs.GetSize()));
        record->SetBpm(bpm);
        return songs.Add(std::move(record));
    }
    void append(const CSongRecord* song) { list.InsertSong(list.GetCount(), *song); }
    std::unique_ptr<AudioBackend> makeCards()
    {
        auto failing = std::make_unique<FailingCards>(makeClockBackend(clock, out.path()));
        cards = failing.get();
        return failing;
    }
    WavData mainOutput()
    {
        audio.flushWavFiles();
        WavData wav;
        // The file name is fixed, whatever mainCard was given.
        readWav(out.filePath(QStringLiteral("Null Output 1.wav")), wav);
        return wav;
    }

    // Members are built in this order: makeCards runs while audio is initialised and needs clock
    // and out ready. It also sets cards, whose own nullptr initialiser would wipe the pointer if
    // it came after audio.
    TestHome home;
    VirtualClock clock;
    ScriptedMessages messages;
    QTemporaryDir out;
    FailingCards* cards = nullptr;
    AudioSystem audio { makeCards(), clock, messages };
    CSoundOutput output { audio };
    CSongArray songs;
    PlayListModel list;
    AppSettings settings;
    CRuntimeRandom random;
    // The span is made anew at each call, since songs is still empty here and grows later.
    PlayListQueue queue { list, [this] { return std::span<CSongRecord* const>(songs.begin(), songs.end()); }, settings, random };
    SettingsStore store { home.paths().settingsFile() };
    CrossfadeModel curves { store };
    RecordingView view;
    std::unique_ptr<MainPlayer> player;
};
