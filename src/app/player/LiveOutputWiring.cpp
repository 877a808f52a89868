/*
 * Places a forwarding view between the main player and the window's view, so that the live output
 * learns of song starts and stops while the player still sees a single view. The constructor
 * builds the live output first, since the view refers to it. Launch and OptionsChanged then act on
 * that same live output.
 */
#include "app/player/LiveOutputWiring.h"

#include "app/player/CueSheet.h"
#include "audio/SoundDevice.h"

namespace {

// The window's view, with the song starts and stops also told to the live output.
class LivePlayerView final : public MainPlayerView {
public:
    // Both are kept as references and must outlive this view.
    LivePlayerView(MainPlayerView& inner, LiveOutput& live)
        : m_inner(inner)
        , m_live(live)
    {
    }

    // Forwarded unchanged, as are the calls below up to SongStarted; a new MainPlayerView call
    // needs its own forward to reach the window.
    void ShowStatus(const QString& text, const FaderColors& colors) override { m_inner.ShowStatus(text, colors); }
    void ShowElapsed(int minutes, int seconds, int hundredths) override { m_inner.ShowElapsed(minutes, seconds, hundredths); }
    void ShowRemaining(int minutes, int seconds, int hundredths) override
    {
        m_inner.ShowRemaining(minutes, seconds, hundredths);
    }
    void SetPositionRange(int maxMs) override { m_inner.SetPositionRange(maxMs); }
    void SetPosition(int ms) override { m_inner.SetPosition(ms); }
    void SetPitchPosition(int position) override { m_inner.SetPitchPosition(position); }
    void ShowPitch(double value) override { m_inner.ShowPitch(value); }
    void EnableDeckSliders(bool enable) override { m_inner.EnableDeckSliders(enable); }
    int PanPosition() const override { return m_inner.PanPosition(); }
    void ShowButton(TransportButton button, bool down) override { m_inner.ShowButton(button, down); }
    bool LibraryHasRows() const override { return m_inner.LibraryHasRows(); }
    void OpenConfiguration() override { m_inner.OpenConfiguration(); }

    void SongStarted(const CSongRecord* song, const QString& path) override
    {
        m_inner.SongStarted(song, path);
        // Only the title and artist are passed on, so the live output holds no pointer to the
        // library's record.
        m_live.SongStarted(cueTrackOf(song, path));
    }
    void PlayerStopped() override
    {
        m_inner.PlayerStopped();
        m_live.PlayerStopped();
    }

private:
    MainPlayerView& m_inner;
    LiveOutput& m_live;
};

} // namespace

LiveOutputWiring::LiveOutputWiring(const Deps& deps)
{
    CSoundOutput& output = deps.output;
    // Asked again on every status tick: after the configuration dialog re-created the
    // main devices, the recording and the stream move to the new card.
    const auto mainCard = [&output]() -> std::shared_ptr<SoundCard> {
        // Looked up on each call, because a kept device pointer would not survive the re-creation.
        // Without a deck A device the card is null.
        CSoundDevice* device = output.DeckA();
        return device ? device->card() : nullptr;
    };
    m_live = std::make_unique<LiveOutput>(LiveOutput::Deps { deps.clock, deps.messages, deps.settings, mainCard });
    m_view = std::make_unique<LivePlayerView>(deps.view, *m_live);
}

// Members are destroyed in reverse order, so m_view goes before the live output it refers to.
LiveOutputWiring::~LiveOutputWiring() = default;

void LiveOutputWiring::Launch()
{
    m_live->StartAtLaunch();
}

void LiveOutputWiring::OptionsChanged()
{
    m_live->ApplyBroadcastSettings();
}
