/*
 * Keeps one sound card mixer open at a time and passes its volumes and change events to the user
 * interface. Selecting a mixer closes the old one, opens the new one and puts a notifier on each
 * of its poll descriptors; a notifier that fires leads to takeChanges, which emits a signal per
 * changed control or reports the card as lost. The name the user chose is kept apart from the
 * current name, so it outlives a closed mixer.
 */
#include "settings/HardwareMixer.h"

#include "platform/Messages.h"

#include <QSocketNotifier>

#include <algorithm>

namespace mixervolume {

int positionFor(std::uint32_t value)
{
    return kSliderMax - static_cast<int>(std::min(value, kMixerScaleMax));
}

std::uint32_t valueFor(int position)
{
    return static_cast<std::uint32_t>(kSliderMax - std::clamp(position, 0, kSliderMax));
}

int percentOfValue(std::uint32_t value)
{
    // The product is formed in 64 bits, as a large value times 100 would overflow 32.
    return static_cast<int>(std::uint64_t(value) * 100 / kMixerScaleMax);
}

// Truncation applies to the position, so the result is rounded up: position 32767 gives 100 - 49 =
// 51, while percentOfValue gives 50 for the matching value 32768.
int percentOfPosition(int position)
{
    return 100 - static_cast<int>(std::int64_t(position) * 100 / kSliderMax);
}

} // namespace mixervolume

HardwareMixer::HardwareMixer(MixerSystem& system, MessageService& messages, QObject* parent)
    : QObject(parent)
    , m_system(system)
    , m_messages(messages)
{
}

HardwareMixer::~HardwareMixer()
{
    // Member destruction would drop the device before QObject deletes the child notifiers, so they
    // are disabled first.
    CloseMixer();
}

const QList<MixerDeviceInfo>& HardwareMixer::FillMixerList()
{
    m_list = m_system.devices();
    return m_list;
}

bool HardwareMixer::SelectMixer(const QString& name)
{
    CloseMixer();
    m_device = m_system.open(name);
    if (!m_device) {
        m_messages.show(Message { QStringLiteral("Error") });
        return false;
    }
    m_currentName = name;
    watchCurrent();
    return true;
}

bool HardwareMixer::ChooseMixer(const QString& name)
{
    // Recorded before the attempt to open, so the choice stands even if that fails.
    m_chosenName = name;
    return SelectMixer(name);
}

int HardwareMixer::ChosenIndex() const
{
    if (m_list.isEmpty())
        return -1;
    const auto chosen = std::find_if(m_list.cbegin(), m_list.cend(),
                                     [this](const MixerDeviceInfo& mixer) { return mixer.name == m_chosenName; });
    return chosen == m_list.cend() ? 0 : int(chosen - m_list.cbegin());
}

void HardwareMixer::CloseMixer()
{
    // This may run from a notifier's own signal (a card that went away): the notifiers
    // go once control is back in the event loop.
    for (QSocketNotifier* notifier : std::as_const(m_notifiers)) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    m_notifiers.clear();
    m_device.reset();
    m_currentName.clear();
}

bool HardwareMixer::HasControl(MixerControl control) const
{
    return m_device && m_device->hasControl(control);
}

bool HardwareMixer::GetVolume(MixerControl control, std::uint32_t& value) const
{
    return m_device && m_device->read(control, value);
}

bool HardwareMixer::SetVolume(MixerControl control, std::uint32_t value)
{
    if (!m_device || !m_device->write(control, value))
        return false;
    // A write may take in change events that were pending, without their descriptor
    // waking us again: they are handed on from the event loop.
    QMetaObject::invokeMethod(this, &HardwareMixer::takeChanges, Qt::QueuedConnection);
    return true;
}

void HardwareMixer::watchCurrent()
{
    for (int fd : m_device->pollDescriptors()) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &HardwareMixer::takeChanges);
        m_notifiers.append(notifier);
    }
}

void HardwareMixer::takeChanges()
{
    // A call queued by SetVolume can arrive after the mixer was closed.
    if (!m_device)
        return;
    QList<MixerControl> changed;
    if (!m_device->takeChanges(changed)) {
        // Closed before the signal goes out, so that a receiver finds no current mixer and may
        // select another.
        CloseMixer();
        emit MixerLost();
        return;
    }
    for (MixerControl control : std::as_const(changed))
        emit ControlChanged(control);
}
