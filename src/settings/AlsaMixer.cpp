// The mixer interface on the ALSA simple mixer.

#include "settings/MixerBackend.h"

#include <QLoggingCategory>

#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// ALSA reports its own failures (a missing card, a configuration without a "default"
// device) on stderr by default.  The program probes those cases on purpose, so they go
// to a logging category that is off unless QT_LOGGING_RULES="spinhall.alsa.debug=true".
// The handler is process-wide: PortAudio's ALSA messages take the same road.
Q_LOGGING_CATEGORY(lcAlsa, "spinhall.alsa", QtWarningMsg)

void alsaMessage(const char* file, int line, const char* function, int err, const char* fmt, ...)
{
    if (!lcAlsa().isDebugEnabled())
        return;
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    qCDebug(lcAlsa, "%s:%d (%s) %s%s%s", file, line, function, text, err ? ": " : "", err ? snd_strerror(err) : "");
}

void routeAlsaMessages()
{
    static const bool installed = [] {
        snd_lib_error_set_handler(&alsaMessage);
        return true;
    }();
    (void)installed;
}

struct CardInfo {
    QString id;
    QString name;
    QString longName;
    bool sameCard(const CardInfo& other) const { return id == other.id && longName == other.longName; }
};

bool readCardInfo(snd_ctl_t* ctl, CardInfo& out)
{
    snd_ctl_card_info_t* info = nullptr;
    snd_ctl_card_info_alloca(&info);
    if (snd_ctl_card_info(ctl, info) < 0)
        return false;
    out.id = QString::fromLocal8Bit(snd_ctl_card_info_get_id(info));
    out.name = QString::fromLocal8Bit(snd_ctl_card_info_get_name(info));
    out.longName = QString::fromLocal8Bit(snd_ctl_card_info_get_longname(info));
    return true;
}

bool cardInfoOf(const QString& ctlName, CardInfo& out)
{
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, ctlName.toLocal8Bit().constData(), SND_CTL_NONBLOCK) < 0)
        return false;
    const bool ok = readCardInfo(ctl, out);
    snd_ctl_close(ctl);
    return ok;
}

// Card values to the 0..65535 scale and back, rounded to the nearest.
std::uint32_t toScale(long raw, long min, long max)
{
    const long long span = max - min;
    const long long offset = std::clamp(raw, min, max) - min;
    return static_cast<std::uint32_t>((offset * kMixerScaleMax + span / 2) / span);
}

long fromScale(std::uint32_t value, long min, long max)
{
    const long long span = max - min;
    const long long v = std::min(value, kMixerScaleMax);
    return static_cast<long>(min + (v * span + kMixerScaleMax / 2) / kMixerScaleMax);
}

const char* elementName(MixerControl control)
{
    return control == MixerControl::Master ? "Master" : "PCM";
}

class AlsaMixerDevice final : public MixerDevice {
public:
    static std::unique_ptr<MixerDevice> open(const QString& name);
    ~AlsaMixerDevice() override
    {
        if (m_mixer)
            snd_mixer_close(m_mixer);
    }

    QString productName() const override { return m_product; }
    bool hasControl(MixerControl control) const override { return at(control).elem != nullptr; }
    bool read(MixerControl control, std::uint32_t& value) override;
    bool write(MixerControl control, std::uint32_t value) override;
    QList<int> pollDescriptors() const override;
    bool takeChanges(QList<MixerControl>& changed) override;

private:
    struct Control {
        snd_mixer_elem_t* elem = nullptr;
        long min = 0;
        long max = 0;
        // The last value written and the card value it became: reading that card value
        // back gives the written value, so a slider does not creep by rounding when the
        // card's range is coarser than the scale.
        bool written = false;
        long writtenRaw = 0;
        std::uint32_t writtenValue = 0;
    };

    explicit AlsaMixerDevice(snd_mixer_t* mixer)
        : m_mixer(mixer)
    {
    }
    Control& at(MixerControl c) { return m_controls[static_cast<size_t>(c)]; }
    const Control& at(MixerControl c) const { return m_controls[static_cast<size_t>(c)]; }
    void findControl(MixerControl control);
    bool handleEvents();
    void noteChange(MixerControl control);
    static int elementEvent(snd_mixer_elem_t* elem, unsigned int mask);

    snd_mixer_t* m_mixer;
    QString m_product;
    std::array<Control, 2> m_controls {};
    QList<MixerControl> m_pending;
    bool m_bGone = false;
};

std::unique_ptr<MixerDevice> AlsaMixerDevice::open(const QString& name)
{
    routeAlsaMessages();
    snd_hctl_t* hctl = nullptr;
    if (snd_hctl_open(&hctl, name.toLocal8Bit().constData(), SND_CTL_NONBLOCK) < 0)
        return nullptr;
    CardInfo card;
    readCardInfo(snd_hctl_ctl(hctl), card);
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0) {
        snd_hctl_close(hctl);
        return nullptr;
    }
    std::unique_ptr<AlsaMixerDevice> device(new AlsaMixerDevice(mixer));
    // The mixer owns the control handle from here, and closes it itself when attaching fails.
    if (snd_mixer_attach_hctl(mixer, hctl) < 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) < 0
        || snd_mixer_load(mixer) < 0)
        return nullptr;
    device->m_product = card.name.isEmpty() ? name : card.name;
    device->findControl(MixerControl::Master);
    device->findControl(MixerControl::Wave);
    return device;
}

void AlsaMixerDevice::findControl(MixerControl control)
{
    snd_mixer_selem_id_t* sid = nullptr;
    snd_mixer_selem_id_alloca(&sid);
    snd_mixer_selem_id_set_index(sid, 0);
    snd_mixer_selem_id_set_name(sid, elementName(control));
    snd_mixer_elem_t* elem = snd_mixer_find_selem(m_mixer, sid);
    if (!elem || !snd_mixer_selem_has_playback_volume(elem))
        return;
    Control& c = at(control);
    if (snd_mixer_selem_get_playback_volume_range(elem, &c.min, &c.max) < 0 || c.max <= c.min)
        return;
    c.elem = elem;
    snd_mixer_elem_set_callback_private(elem, this);
    snd_mixer_elem_set_callback(elem, &AlsaMixerDevice::elementEvent);
}

bool AlsaMixerDevice::read(MixerControl control, std::uint32_t& value)
{
    const Control& c = at(control);
    long raw = 0;
    // One value for all channels: the first one (front left, or the only one).
    if (!c.elem || snd_mixer_selem_get_playback_volume(c.elem, SND_MIXER_SCHN_FRONT_LEFT, &raw) < 0)
        return false;
    value = c.written && raw == c.writtenRaw ? c.writtenValue : toScale(raw, c.min, c.max);
    return true;
}

bool AlsaMixerDevice::write(MixerControl control, std::uint32_t value)
{
    Control& c = at(control);
    if (!c.elem)
        return false;
    const long raw = fromScale(value, c.min, c.max);
    // The simple mixer skips a write of the value it last saw; a change by another program
    // whose event is still pending would keep the card away from the value asked for.
    // Taking the pending events first brings that value up to date (the changes noted stay
    // for takeChanges).
    if (!handleEvents() || !c.elem || snd_mixer_selem_set_playback_volume_all(c.elem, raw) < 0)
        return false;
    c.written = true;
    c.writtenRaw = raw;
    c.writtenValue = std::min(value, kMixerScaleMax);
    return true;
}

QList<int> AlsaMixerDevice::pollDescriptors() const
{
    QList<int> fds;
    const int count = snd_mixer_poll_descriptors_count(m_mixer);
    if (count <= 0)
        return fds;
    std::vector<pollfd> pfds(static_cast<size_t>(count));
    const int filled = snd_mixer_poll_descriptors(m_mixer, pfds.data(), static_cast<unsigned>(count));
    for (int i = 0; i < filled; ++i)
        fds.append(pfds[static_cast<size_t>(i)].fd);
    return fds;
}

bool AlsaMixerDevice::handleEvents()
{
    if (m_bGone)
        return false;
    // The control handle is non-blocking: this reads what is pending and returns.
    const int err = snd_mixer_handle_events(m_mixer);
    if (err < 0 && err != -EAGAIN)
        m_bGone = true; // -ENODEV: the card was unplugged
    return !m_bGone;
}

bool AlsaMixerDevice::takeChanges(QList<MixerControl>& changed)
{
    if (!handleEvents())
        return false;
    changed = std::exchange(m_pending, {});
    return true;
}

void AlsaMixerDevice::noteChange(MixerControl control)
{
    if (!m_pending.contains(control))
        m_pending.append(control);
}

int AlsaMixerDevice::elementEvent(snd_mixer_elem_t* elem, unsigned int mask)
{
    auto* self = static_cast<AlsaMixerDevice*>(snd_mixer_elem_get_callback_private(elem));
    for (MixerControl control : { MixerControl::Master, MixerControl::Wave }) {
        Control& c = self->at(control);
        if (c.elem != elem)
            continue;
        if (mask == SND_CTL_EVENT_MASK_REMOVE) {
            c = Control {};
            self->noteChange(control);
        } else if (mask & SND_CTL_EVENT_MASK_VALUE) {
            self->noteChange(control);
        }
    }
    return 0;
}

class AlsaMixerSystem final : public MixerSystem {
public:
    QList<MixerDeviceInfo> devices() override;
    std::unique_ptr<MixerDevice> open(const QString& name) override { return AlsaMixerDevice::open(name); }
};

QList<MixerDeviceInfo> AlsaMixerSystem::devices()
{
    routeAlsaMessages();
    QList<MixerDeviceInfo> list;
    QList<CardInfo> cards; // of the entries in list, to leave out a card listed twice
    const auto add = [&](const QString& name, const CardInfo& card) {
        if (std::any_of(cards.cbegin(), cards.cend(), [&](const CardInfo& c) { return c.sameCard(card); }))
            return;
        cards.append(card);
        list.append({ name, card.name.isEmpty() ? name : card.name });
    };

    // "default" first: what the desktop plays through.  When it is a plain sound card,
    // that card is not listed again below.
    CardInfo card;
    if (cardInfoOf(QStringLiteral("default"), card))
        add(QStringLiteral("default"), card);

    int index = -1;
    while (snd_card_next(&index) >= 0 && index >= 0) {
        if (cardInfoOf(QStringLiteral("hw:%1").arg(index), card))
            add(QStringLiteral("hw:CARD=%1").arg(card.id), card);
    }

    // Control devices that the configuration describes (with a hint) and that are not a
    // card's own device (those carry a ":").
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "ctl", &hints) >= 0) {
        for (void** hint = hints; *hint; ++hint) {
            char* raw = snd_device_name_get_hint(*hint, "NAME");
            const QString name = QString::fromLocal8Bit(raw);
            std::free(raw);
            if (name.isEmpty() || name.contains(QLatin1Char(':')) || name == QLatin1String("default")
                || name == QLatin1String("sysdefault") || name == QLatin1String("hw"))
                continue;
            if (cardInfoOf(name, card))
                add(name, card);
        }
        snd_device_name_free_hint(hints);
    }
    return list;
}

} // namespace

std::unique_ptr<MixerSystem> makeAlsaMixerSystem()
{
    return std::make_unique<AlsaMixerSystem>();
}
