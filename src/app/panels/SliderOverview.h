#pragma once
// The waveform overview behind a position slider: the overview of the song the slider
// moves through, asked of the analysis service (which reads it from its store on a
// worker, or brings it with the song's analysis) and shown once it is here.  Until then,
// and for a song never analysed, the slider is the plain one.
//
// User-interface thread only.

#include <QObject>
#include <QString>

class AnalysisService;
class CPositionSlider;

class SliderOverview final : public QObject {
    Q_OBJECT
public:
    SliderOverview(AnalysisService& analysis, CPositionSlider& slider, QObject* parent = nullptr);

    // The song now on the slider (its full path); empty: none.
    void ShowSong(const QString& path);
    const QString& SongPath() const { return m_strPath; }

private:
    void Show();

    AnalysisService& m_analysis;
    CPositionSlider& m_slider;
    QString m_strPath;
};
