#include "app/panels/SliderOverview.h"

#include "controls/CPositionSlider.h"
#include "library/AnalysisService.h"

SliderOverview::SliderOverview(AnalysisService& analysis, CPositionSlider& slider, QObject* parent)
    : QObject(parent)
    , m_analysis(analysis)
    , m_slider(slider)
{
    // A song analysed (again) while it is on the slider shows its new overview.
    connect(&m_analysis, &AnalysisService::overviewReady, this, [this](const QString& path) {
        if (!m_strPath.isEmpty() && path == m_strPath)
            Show();
    });
}

void SliderOverview::ShowSong(const QString& path)
{
    if (path == m_strPath)
        return;
    m_strPath = path;
    m_slider.ClearOverview();
    if (path.isEmpty())
        return;
    m_analysis.WantOverview(path);
    // A song on a deck or in the headphones goes ahead of the library: its overview (and
    // its tempo and levels) matter now, not when the library's turn comes.
    if (!m_analysis.Find(path) && m_analysis.FailureOf(path).isEmpty())
        m_analysis.AnalyzeNow(path);
    Show();
}

void SliderOverview::Show()
{
    if (const WaveformOverview* overview = m_analysis.Overview(m_strPath))
        m_slider.SetOverview(overview->peak, overview->rms);
}
