#include "app/panels/RecordingPanel.h"

#include "app/panels/LiveStatusText.h"
#include "audio/LiveOutput.h"
#include "controls/CBitmapButton.h"
#include "controls/Frame3D.h"
#include "resources/SkinColors.h"
#include "resources/SkinFont.h"

#include <QDir>
#include <QPainter>
#include <QSignalBlocker>

namespace {

// The button's picture is 35 x 34; the display beside it holds two lines of the 9 point
// face with room for "REC 1:23:45 · 1.2 GB" (the tooltip and the messages say the rest).
// The whole panel fits beside the loop control within the play list's narrowest width,
// so the library's side never covers it.
constexpr int kMargin = 3;
constexpr int kGap = 6;
constexpr int kTextWidth = 158;

} // namespace

QSize RecordingPanel::designSize()
{
    return { kMargin + 35 + kGap + kTextWidth + kMargin, kMargin + 34 + kMargin };
}

RecordingPanel::RecordingPanel(const Deps& deps, QWidget* parent)
    : QWidget(parent)
    , m_live(deps.live)
{
    setObjectName(QStringLiteral("recordingPanel"));
    setFont(skin::uiFont());
    m_record = new CBitmapButton(QStringLiteral("Record"), this);
    m_record->setObjectName(QStringLiteral("recordButton"));
    m_record->setCheckable(true);
    m_record->setFocusPolicy(Qt::NoFocus);
    m_record->setToolTip(QStringLiteral("Record the main output (Ctrl+R)"));
    // The button shows the recording's state, not its own: a start that fails (with its
    // message) leaves it up.
    connect(m_record, &QAbstractButton::clicked, this, [this] { ToggleRecording(); });
    m_live.SetOnChanged([this] { Refresh(); });
    resize(designSize());
    Refresh();
}

RecordingPanel::~RecordingPanel()
{
    m_live.SetOnChanged({});
}

void RecordingPanel::place(QWidget* parent, const QRect& rect)
{
    if (parentWidget() != parent)
        setParent(parent);
    setGeometry(rect);
    show();
}

void RecordingPanel::ToggleRecording()
{
    m_live.ToggleRecording();
    Refresh();
}

void RecordingPanel::Refresh()
{
    const RecordingStatus recording = m_live.Recording();
    const StreamStatus stream = m_live.Stream();
    m_recording = recording.running;
    m_streaming = stream.running;
    m_onAir = stream.running && stream.state == StreamState::OnAir;
    {
        const QSignalBlocker quiet(m_record);
        m_record->setChecked(m_live.IsRecording());
    }
    const QString recordingText = livestatus::recordingText(recording);
    const QString streamText = livestatus::streamText(stream);

    // The whole path and the server, which the display has no room for; never the password.
    QStringList tip;
    if (!recording.path.isEmpty())
        tip << QDir::toNativeSeparators(recording.path);
    if (stream.running) {
        tip << QStringLiteral("Stream to %1").arg(stream.where);
        if (stream.state != StreamState::OnAir && !stream.lastProblem.isEmpty())
            tip << stream.lastProblem;
    }
    setToolTip(tip.join(QLatin1Char('\n')));

    if (recordingText != m_recordingText || streamText != m_streamText) {
        m_recordingText = recordingText;
        m_streamText = streamText;
        update(textArea());
    }
}

QRect RecordingPanel::textArea() const
{
    const int left = kMargin + m_record->width() + kGap;
    return QRect(left, kMargin, width() - left - kMargin, height() - 2 * kMargin);
}

void RecordingPanel::resizeEvent(QResizeEvent*)
{
    m_record->move(kMargin, (height() - m_record->height()) / 2);
}

void RecordingPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect area = textArea();
    p.fillRect(area, skin::base());
    drawFrame3d(p, area.adjusted(0, 0, -1, -1), skin::dark(), skin::light());

    const QRect inner = area.adjusted(5, 2, -5, -2);
    const QRect top(inner.left(), inner.top(), inner.width(), inner.height() / 2);
    const QRect bottom(inner.left(), top.bottom() + 1, inner.width(), inner.height() - top.height());
    const QFontMetrics metrics(font());
    p.setFont(font());
    // Lit while live, dim while not.
    p.setPen(m_recording ? skin::accent() : skin::dimText());
    p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(m_recordingText, Qt::ElideRight, top.width()));
    p.setPen(m_onAir ? skin::accent() : m_streaming ? skin::text() : skin::dimText());
    p.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(m_streamText, Qt::ElideRight, bottom.width()));
}
