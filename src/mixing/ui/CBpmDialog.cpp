#include "mixing/ui/CBpmDialog.h"

#include "controls/CBitmapButton.h"
#include "controls/DigitDisplays.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "settings/AppSettings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

CBpmDialog::CBpmDialog(Clock& clock, BpmCounterHooks hooks, bool playWhileOpen, QWidget* parent)
    : CBaseDialog(kTemplateId, parent)
    , m_clock(clock)
    , m_hooks(std::move(hooks))
    , m_bPlayWhileOpen(playWhileOpen)
    , m_reset(new CBitmapButton(QStringLiteral("Reset"), this))
    , m_ok(new CBitmapButton(QStringLiteral("OK"), this))
    , m_display(new CBigDigitDisplay(this))
{
    setWindowTitle(QStringLiteral("       Tap spacebar to the beat"));
    // The dialog keeps the keyboard: a focused button would take the space bar as a click.
    setFocusPolicy(Qt::StrongFocus);
    m_reset->setFocusPolicy(Qt::NoFocus);
    m_ok->setFocusPolicy(Qt::NoFocus);
    m_display->setFixedSize(m_display->sizeHint());

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_reset);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_display, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // The window manager writes the caption in the title bar beside the window's icon and
    // buttons; a dialog as narrow as its display would show it as "...".
    layout->addSpacerItem(new QSpacerItem(fontMetrics().horizontalAdvance(windowTitle()) + kTitleBarRoom, 0));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_reset, &QAbstractButton::clicked, this, &CBpmDialog::OnReset);
    connect(m_ok, &QAbstractButton::clicked, this, &CBpmDialog::OnOK);
    showCounter();
}

CBpmDialog::~CBpmDialog()
{
    stopOnce();
}

void CBpmDialog::showEvent(QShowEvent* event)
{
    CBaseDialog::showEvent(event);
    setFocus();
    if (!m_bStarted) {
        m_bStarted = true;
        if (m_bPlayWhileOpen && m_hooks.startHeadphone)
            m_hooks.startHeadphone();
    }
}

void CBpmDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        Tap();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        event->accept();
        return;
    default:
        CBaseDialog::keyPressEvent(event); // Escape closes without a result
    }
}

void CBpmDialog::Tap()
{
    m_counter.Tap(m_clock.nowMs());
    showCounter();
}

void CBpmDialog::OnReset()
{
    m_counter.ResetTaps();
    showCounter();
}

void CBpmDialog::OnOK()
{
    // Reset clears the display, not the average: OK still hands over the last one.
    if (m_counter.Average() > 0 && m_hooks.setEditorBpm)
        m_hooks.setEditorBpm(m_counter.Average());
    accept();
}

void CBpmDialog::done(int result)
{
    CBaseDialog::done(result);
    stopOnce();
}

void CBpmDialog::showCounter()
{
    const BpmDigits d = m_counter.Display();
    m_display->ShowDigits(d.hundreds, d.tens, d.ones);
}

void CBpmDialog::stopOnce()
{
    // The headphone player stops however the dialog ends, once.
    if (m_bStarted && m_hooks.stopHeadphone) {
        m_bStarted = false;
        m_hooks.stopHeadphone();
    }
}

bool OpenBpmCounter(Clock& clock, MessageService& messages, const AppSettings& settings, bool headphoneEmpty,
                    const BpmCounterHooks& hooks, QWidget* parent)
{
    if (settings.BPMPlay && headphoneEmpty) {
        Message m { QStringLiteral("You must select a song from the list first!") };
        m.icon = MsgIcon::Information;
        messages.show(m);
        return false;
    }
    CBpmDialog dlg(clock, hooks, settings.BPMPlay, parent);
    dlg.exec();
    return true;
}
