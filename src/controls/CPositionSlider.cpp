#include "controls/CPositionSlider.h"

#include "controls/Frame3D.h"
#include "resources/SkinColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

CPositionSlider::CPositionSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPositionSlider::Refresh()
{
    update();
}

QRect CPositionSlider::ChannelRect() const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    // A channel of fixed depth centred on the groove, as wide as the thumb can travel.
    const QRect thumb = ThumbRect();
    const int depth = 8;
    return QRect(groove.left(), height() / 2 - depth / 2, groove.width(), depth)
        .adjusted(thumb.width() / 2 - 2, 0, -(thumb.width() / 2 - 2), 0);
}

QRect CPositionSlider::ThumbRect() const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
}

void CPositionSlider::SetOverview(std::span<const std::uint8_t> peak, std::span<const std::uint8_t> rms)
{
    const size_t n = std::min(peak.size(), rms.size());
    m_peak.assign(peak.begin(), peak.begin() + std::ptrdiff_t(n));
    m_rms.assign(rms.begin(), rms.begin() + std::ptrdiff_t(n));
    m_bright = QImage();
    m_dimmed = QImage();
    update();
}

void CPositionSlider::SetCueMark(int value)
{
    if (std::exchange(m_nCue, value) != value)
        update();
}

void CPositionSlider::SetLoopMarks(int start, int end)
{
    if (start == m_nLoopStart && end == m_nLoopEnd)
        return;
    m_nLoopStart = start;
    m_nLoopEnd = end;
    update();
}

int CPositionSlider::ValueX(int value) const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.sliderPosition = value;
    opt.sliderValue = value;
    return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this).center().x();
}

QRect CPositionSlider::WaveRect() const
{
    if (!HasOverview())
        return {};
    // The well spans the thumb's travel as the channel does, and the control's height.
    const QRect channel = ChannelRect();
    return QRect(channel.left(), 1, channel.width(), height() - 2).adjusted(2, 2, -2, -2);
}

void CPositionSlider::renderWave(const QSize& size) const
{
    if (m_bright.size() == size && !m_bright.isNull())
        return;
    m_bright = QImage(size, QImage::Format_RGB32);
    m_dimmed = QImage(size, QImage::Format_RGB32);
    m_bright.fill(skin::base());
    m_dimmed.fill(skin::base());
    const int w = size.width();
    const int h = size.height();
    const size_t n = m_peak.size();
    if (w <= 0 || h <= 0 || n == 0)
        return;
    // Mirrored about the middle: a column of level v reaches v / 255 of the half height.
    const double half = (h - 1) / 2.0;
    const double middle = half;
    const QRgb brightPeak = skin::wavePeak().rgb(), brightRms = skin::waveRms().rgb();
    const QRgb dimPeak = skin::wavePlayedPeak().rgb(), dimRms = skin::wavePlayedRms().rgb();
    for (int x = 0; x < w; ++x) {
        // The overview's columns under this pixel: the largest peak, the RMS of their RMS.
        const size_t from = std::min(n - 1, size_t(x) * n / size_t(w));
        const size_t to = std::clamp(size_t(x + 1) * n / size_t(w), from + 1, n);
        int peak = 0;
        double power = 0.0;
        for (size_t c = from; c < to; ++c) {
            peak = std::max(peak, int(m_peak[c]));
            power += double(m_rms[c]) * m_rms[c];
        }
        const double rms = std::sqrt(power / double(to - from));
        const auto span = [&](double level) {
            const double reach = level / 255.0 * half;
            return std::pair { int(std::lround(middle - reach)), int(std::lround(middle + reach)) };
        };
        const auto [peakTop, peakBottom] = span(peak);
        const auto [rmsTop, rmsBottom] = span(rms);
        for (int y = std::max(0, peakTop); y <= std::min(h - 1, peakBottom); ++y) {
            const bool body = y >= rmsTop && y <= rmsBottom;
            reinterpret_cast<QRgb*>(m_bright.scanLine(y))[x] = body ? brightRms : brightPeak;
            reinterpret_cast<QRgb*>(m_dimmed.scanLine(y))[x] = body ? dimRms : dimPeak;
        }
    }
}

void CPositionSlider::drawMark(QPainter& p, int value, const QColor& color, bool flagRight) const
{
    const QRect wave = WaveRect();
    if (value < minimum() || value > maximum())
        return;
    const int x = std::clamp(ValueX(value), wave.left(), wave.right());
    p.fillRect(QRect(x, wave.top(), 1, wave.height()), color);
    // A small flag at the top, pointing into the stretch it begins or ends.
    const int dx = flagRight ? 1 : -1;
    for (int i = 1; i <= 3; ++i)
        p.fillRect(QRect(x + dx * i, wave.top(), 1, 4 - i), color);
}

void CPositionSlider::drawOverview(QPainter& p, const QRect& thumb) const
{
    const QRect wave = WaveRect();
    const QRect well = wave.adjusted(-2, -2, 2, 2);
    drawFrame3d(p, well, skin::dark(), skin::light());
    drawFrame3d(p, well.adjusted(1, 1, -1, -1), skin::shadow(), skin::midlight());
    renderWave(wave.size());
    // Played up to the thumb's centre, where the song is.
    const int split = std::clamp(thumb.center().x(), wave.left(), wave.right() + 1) - wave.left();
    p.drawImage(wave.topLeft(), m_dimmed, QRect(0, 0, split, wave.height()));
    p.drawImage(QPoint(wave.left() + split, wave.top()), m_bright, QRect(split, 0, wave.width() - split, wave.height()));
    if (m_nLoopStart >= 0)
        drawMark(p, m_nLoopStart, skin::loopMark(), true);
    if (m_nLoopEnd >= 0)
        drawMark(p, m_nLoopEnd, skin::loopMark(), false);
    if (m_nCue > 0)
        drawMark(p, m_nCue, skin::cueMark(), true);
}

QImage CPositionSlider::Render() const
{
    QImage image(size(), QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), skin::panel());

    const QRect channel = ChannelRect();
    const QRect thumb = ThumbRect();
    if (isEnabled() && HasOverview()) {
        drawOverview(p, thumb);
        drawThumb(p, thumb);
        return image;
    }
    // Channel: two nested sunken frames, the inside in the button-highlight colour.
    drawFrame3d(p, channel, skin::dark(), skin::light());
    drawFrame3d(p, channel.adjusted(1, 1, -1, -1), skin::shadow(), skin::midlight());
    const QRect inside = channel.adjusted(2, 2, -2, -2);
    p.fillRect(inside, skin::base());
    // Disabled (no song to move through): an empty channel and a flat, hollow thumb.
    if (!isEnabled()) {
        drawFrame3d(p, thumb, skin::midlight(), skin::dark());
        p.fillRect(thumb.adjusted(1, 1, -1, -1), skin::panel());
        return image;
    }
    // The played part: from the channel's left end to the thumb.
    QRect played = inside;
    played.setRight(qMin(inside.right(), thumb.center().x()));
    if (played.width() > 0)
        p.fillRect(played, skin::accent());

    drawThumb(p, thumb);
    return image;
}

void CPositionSlider::drawThumb(QPainter& p, const QRect& thumb)
{
    // Two nested raised frames, the face colour inside, and a raised grip.
    drawFrame3d(p, thumb, skin::light(), skin::shadow());
    drawFrame3d(p, thumb.adjusted(1, 1, -1, -1), skin::midlight(), skin::dark());
    p.fillRect(thumb.adjusted(2, 2, -2, -2), skin::panel().lighter(130));
    // The grip: inset from the face by 1 pixel on the left and 2 on the right.
    drawFrame3d(p, thumb.adjusted(2 + 1, 2, -(2 + 2), -2), skin::light(), skin::dark());
}

void CPositionSlider::paintEvent(QPaintEvent*)
{
    const QImage image = Render();
    QPainter p(this);
    p.drawImage(0, 0, image);
}

void CPositionSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bPressed = true;
    QSlider::mousePressEvent(event);
}

void CPositionSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bPressed = false;
    QSlider::mouseReleaseEvent(event);
}

void CPositionSlider::mouseMoveEvent(QMouseEvent* event)
{
    QSlider::mouseMoveEvent(event);
    if (m_bPressed)
        update();
}
