/*
 * Shows the number of songs left as one painted line. Each count from the service goes through
 * showLeft, which stores the text and the busy flag; paintEvent draws from those two alone.
 */
#include "app/panels/AnalysisPanel.h"

#include "library/AnalysisService.h"
#include "resources/SkinColors.h"
#include "resources/SkinFont.h"

#include <QLocale>
#include <QPainter>

AnalysisPanel::AnalysisPanel(const Deps& deps, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("analysisPanel"));
    setFont(skin::uiFont());
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Songs whose tempo, beats, loudness and silence are still being measured.\n"
                              "The analysis runs in the background; playing always comes first."));
    connect(&deps.analysis, &AnalysisService::songsLeftChanged, this, [this](int left) { showLeft(left); });
    // The signal reports later changes only, so the present count is fetched once.
    showLeft(deps.analysis.SongsLeft());
}

QString AnalysisPanel::progressText(int songsLeft)
{
    if (songsLeft <= 0)
        return QStringLiteral("Analysis up to date");
    if (songsLeft == 1)
        return QStringLiteral("Analysing: 1 song left");
    // The locale groups the digits: 1234 reads 1,234 in English.
    return QStringLiteral("Analysing: %1 songs left").arg(QLocale().toString(songsLeft));
}

void AnalysisPanel::showLeft(int songsLeft)
{
    // Once set it stays set: counts of 0, 3, 0 give an empty line, "Analysing: 3 songs left", then
    // "Analysis up to date".
    m_started = m_started || songsLeft > 0;
    const QString text = m_started ? progressText(songsLeft) : QString();
    const bool busy = songsLeft > 0;
    if (text == m_text && busy == m_busy)
        return;
    m_text = text;
    m_busy = busy;
    update();
}

void AnalysisPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_busy ? skin::accent() : skin::dimText());
    const QRect area = rect().adjusted(5, 0, -5, 0);
    // Too long a text ends in an ellipsis within the margins.
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(m_text, Qt::ElideRight, area.width()));
}
