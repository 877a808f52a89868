/*
 * Opens a card for each of the player's sound devices and words the messages for those that fail.
 * A CSoundDevice asks the AudioSystem for a card by id and keeps it; its name selects the failure
 * text. CSoundOutput owns four devices, of which both decks and the sample device use the main
 * card's id. A failure is either shown as the device is made, when m_bReportEachFailure is set, or
 * collected afterwards by FailureMessage.
 */
#include "audio/SoundDevice.h"

#include "audio/AudioSystem.h"
#include "audio/SoundCard.h"
#include "platform/Messages.h"

#include <QStringList>

namespace {

QString openFailureText(const QString& name)
{
    // These names must match the ones CreateAll and the two Recreate methods pass to make; any
    // other name, such as "Sample", gets the general text at the end.
    if (name == QLatin1String("Main"))
        return QStringLiteral(
            "Could Not Open Direct Sound Drivers for the main sound device! If you have any other applications open, "
            "close them and try again. Otherwise make sure your soundcard(s) and drivers are installed "
            "correctly.**NOTE** Spinhall may not run correctly until this problem is resolved!");
    if (name == QLatin1String("Headphone"))
        return QStringLiteral(
            "Could Not Open Direct Sound Drivers for the headphone device! If you have 2 soundcards make sure your "
            "soundcards and thier drivers are installed properly. **NOTE** Spinhall can still run correctly with this "
            "error, but the headphone player will not work correctly!");
    return QStringLiteral(
        "Could Not Open Direct Sound Drivers for one of the devices! If you have any other applications open close "
        "them and try again. **NOTE** Spinhall may not run correctly until this problem is resolved!");
}

} // namespace

bool CSoundDevice::CardLost() const
{
    // A device that never got a card does not count as lost; m_bOk tells of that case.
    return m_card && m_card->failed();
}

CSoundDevice::CSoundDevice(AudioSystem& audio, const QString& deviceId, const QString& name, bool reportFailure)
    : m_audio(audio)
    , m_strDeviceId(deviceId)
    , m_strName(name)
    , m_card(audio.openCard(deviceId))
{
    // A failed open still leaves a usable object with m_bOk false, which CSoundBuffer::Create
    // tests before it asks for a mixer.
    if (!m_card) {
        m_bOk = false;
        if (reportFailure)
            audio.messages().show(Message { openFailureText(name), QStringLiteral("Error"), MsgIcon::Warning });
    }
}

CSoundDevice::~CSoundDevice() = default;

MessageService& CSoundDevice::messages() const
{
    return m_audio.messages();
}

CSoundOutput::CSoundOutput(AudioSystem& audio)
    : m_audio(audio)
{
}

CSoundOutput::~CSoundOutput() = default;

std::unique_ptr<CSoundDevice> CSoundOutput::make(const QString& card, const char* name) const
{
    return std::make_unique<CSoundDevice>(m_audio, card, QLatin1String(name), m_bReportEachFailure);
}

void CSoundOutput::CreateAll(const QString& mainCard, const QString& headphoneCard)
{
    m_pDeckA = make(mainCard, "Main");
    m_pDeckB = make(mainCard, "Main");
    m_pHeadphone = make(headphoneCard, "Headphone");
    m_pSample = make(mainCard, "Sample");
}

void CSoundOutput::RecreateMain(const QString& mainCard)
{
    // Each new device is made before the assignment destroys the one it replaces, so the new card
    // is opened while the old device still holds its own. Pointers got earlier from device() for
    // these three slots are no longer valid afterwards; the headphone's is untouched.
    m_pDeckA = make(mainCard, "Main");
    m_pDeckB = make(mainCard, "Main");
    m_pSample = make(mainCard, "Sample");
}

void CSoundOutput::RecreateHeadphone(const QString& headphoneCard)
{
    m_pHeadphone = make(headphoneCard, "Headphone");
}

QString CSoundOutput::FailureMessage() const
{
    // A slot that has not been filled yet is no failure.
    const auto failed = [](const std::unique_ptr<CSoundDevice>& d) { return d && !d->IsOk(); };
    QStringList texts;
    // Both decks ask for the same card, so one text stands for either or both of them.
    const bool mainFailed = failed(m_pDeckA) || failed(m_pDeckB);
    if (mainFailed)
        texts << openFailureText(QStringLiteral("Main"));
    if (failed(m_pHeadphone))
        texts << openFailureText(QStringLiteral("Headphone"));
    // The sample device shares the main card: its own text only when the decks opened.
    if (failed(m_pSample) && !mainFailed)
        texts << openFailureText(QStringLiteral("Sample"));
    return texts.join(QStringLiteral("\n\n"));
}

// The slot keeps ownership of the device returned; the pointer is null while the slot is empty.
CSoundDevice* CSoundOutput::device(Slot slot) const
{
    switch (slot) {
    case Slot::DeckA:
        return m_pDeckA.get();
    case Slot::DeckB:
        return m_pDeckB.get();
    case Slot::Headphone:
        return m_pHeadphone.get();
    case Slot::Sample:
        return m_pSample.get();
    }
    return nullptr;
}
