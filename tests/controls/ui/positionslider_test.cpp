// The position slider with a song's waveform overview behind its thumb: dimmed where the
// song has played, bright where it is still to play, the cue point and the loop marked;
// the plain slider without an overview; the thumb still taken by the mouse and the keys.

#include "controls/CPositionSlider.h"
#include "controls/SpinhallStyle.h"
#include "resources/SkinColors.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <vector>

namespace {

// A song of 10 s (the slider in ms) whose overview is silent but for one loud stretch
// from 6.0 s to 7.0 s: columns 600..699 of 1000.
struct BurstSlider {
    CPositionSlider slider;
    std::vector<std::uint8_t> peak = std::vector<std::uint8_t>(1000, 0);
    std::vector<std::uint8_t> rms = std::vector<std::uint8_t>(1000, 0);

    BurstSlider()
    {
        for (size_t i = 600; i < 700; ++i) {
            peak[i] = 250;
            rms[i] = 170;
        }
        slider.setRange(0, 10000);
        slider.resize(500, 30);
        slider.SetOverview(peak, rms);
    }
    QImage grab() { return slider.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QColor at(const QImage& image, int ms, int y) { return image.pixelColor(slider.ValueX(ms), y); }
};

} // namespace

class PositionSliderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { applySpinhallStyle(*qApp); }

    void theOverviewIsDrawnDimmedLeftOfTheThumbAndBrightRightOfIt()
    {
        BurstSlider s;
        const QRect wave = s.slider.WaveRect();
        QVERIFY(wave.height() >= 16);
        // The waveform spans the thumb's travel: its ends are the song's ends.
        QCOMPARE(wave.left(), s.slider.ValueX(0) - 0);
        QVERIFY(std::abs(wave.right() - s.slider.ValueX(10000)) <= 1);
        const int middle = wave.center().y();
        const int nearTop = wave.top() + 2; // within the peaks, outside the RMS body

        // At 3 s the burst is still to play: bright, its RMS body in the middle, the
        // peaks above it; the silence on either side is the empty well.
        s.slider.setValue(3000);
        QImage image = s.grab();
        QCOMPARE(s.at(image, 6500, middle), skin::waveRms());
        QCOMPARE(s.at(image, 6500, nearTop), skin::wavePeak());
        QCOMPARE(s.at(image, 5000, nearTop), skin::base());
        QCOMPARE(s.at(image, 8000, nearTop), skin::base());
        // The thumb stands over the place it plays.
        QVERIFY(s.slider.ThumbRect().contains(s.slider.ValueX(3000), middle));

        // At 8 s it has played: the same shape, dimmed.
        s.slider.setValue(8000);
        image = s.grab();
        QCOMPARE(s.at(image, 6500, middle), skin::wavePlayedRms());
        QCOMPARE(s.at(image, 6500, nearTop), skin::wavePlayedPeak());
        // Thumb in the burst: dimmed to its left, bright to its right.
        s.slider.setValue(6500);
        image = s.grab();
        const QRect thumb = s.slider.ThumbRect();
        QCOMPARE(image.pixelColor(thumb.left() - 2, middle), skin::wavePlayedRms());
        QCOMPARE(image.pixelColor(thumb.right() + 2, middle), skin::waveRms());
        QCOMPARE(image, s.slider.Render());
    }

    void theCuePointAndTheLoopAreMarked()
    {
        BurstSlider s;
        s.slider.setValue(9000);
        const int y = s.slider.WaveRect().center().y() + 3; // below the middle line
        QImage before = s.grab();
        QCOMPARE(s.at(before, 2000, y), skin::base());
        s.slider.SetCueMark(2000);
        s.slider.SetLoopMarks(4000, 5000);
        QImage marked = s.grab();
        QCOMPARE(s.at(marked, 2000, y), skin::cueMark());
        QCOMPARE(s.at(marked, 4000, y), skin::loopMark());
        QCOMPARE(s.at(marked, 5000, y), skin::loopMark());
        // Between the marks, and where the burst is, nothing changed.
        QCOMPARE(s.at(marked, 3000, y), s.at(before, 3000, y));
        QCOMPARE(s.at(marked, 6500, y), s.at(before, 6500, y));
        // Unset, or beyond the song (a loop left from a longer song), no mark.
        s.slider.SetCueMark(-1);
        s.slider.SetLoopMarks(-1, 12000);
        QCOMPARE(s.grab(), before);
    }

    void withoutAnOverviewTheSliderIsPlain()
    {
        CPositionSlider plain;
        plain.setRange(0, 10000);
        plain.resize(500, 30);
        plain.setValue(3000);
        plain.SetCueMark(2000);
        BurstSlider s;
        s.slider.setValue(3000);
        s.slider.SetCueMark(2000);
        QVERIFY(s.grab() != plain.grab().toImage().convertToFormat(QImage::Format_RGB32));
        s.slider.ClearOverview();
        QVERIFY(!s.slider.HasOverview());
        QVERIFY(s.slider.WaveRect().isEmpty());
        QCOMPARE(s.grab(), plain.grab().toImage().convertToFormat(QImage::Format_RGB32));
        // Disabled (no song on the deck), the overview is not shown either.
        s.slider.SetOverview(s.peak, s.rms);
        s.slider.setEnabled(false);
        plain.setEnabled(false);
        QCOMPARE(s.grab(), plain.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void theCachedWaveformFollowsTheSizeAndTheSong()
    {
        BurstSlider s;
        s.slider.setValue(0);
        s.grab();
        // Wider: the burst is drawn where it now lies.
        s.slider.resize(800, 30);
        QImage wide = s.grab();
        const int nearTop = s.slider.WaveRect().top() + 2;
        QCOMPARE(s.at(wide, 6050, nearTop), skin::wavePeak());
        QCOMPARE(s.at(wide, 5800, nearTop), skin::base());
        // Another song: its overview replaces the first.
        std::vector<std::uint8_t> quiet(1000, 0);
        s.slider.SetOverview(quiet, quiet);
        QCOMPARE(s.at(s.grab(), 6500, nearTop), skin::base());
    }

    void theThumbStillTakesTheMouseAndTheKeys()
    {
        BurstSlider s;
        s.slider.setSingleStep(1000);
        s.slider.setPageStep(2500);
        s.slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.slider));
        QSignalSpy moved(&s.slider, &QSlider::sliderMoved);
        QSignalSpy released(&s.slider, &QSlider::sliderReleased);

        // Dragged from 0 into the burst, at 6.8 s.
        const QPoint grip = s.slider.ThumbRect().center();
        const QPoint target(s.slider.ValueX(6800), grip.y());
        QTest::mousePress(&s.slider, Qt::LeftButton, {}, grip);
        QTest::mouseMove(&s.slider, target);
        // While held, the dimmed part follows the thumb.
        const int middle = s.slider.WaveRect().center().y();
        QVERIFY(std::abs(s.slider.value() - 6800) <= 50);
        QCOMPARE(s.grab().pixelColor(s.slider.ThumbRect().left() - 2, middle), skin::wavePlayedRms());
        QCOMPARE(s.grab().pixelColor(s.slider.ThumbRect().right() + 2, middle), skin::waveRms());
        QTest::mouseRelease(&s.slider, Qt::LeftButton, {}, target);
        QVERIFY(!moved.isEmpty());
        QCOMPARE(released.size(), 1);
        QVERIFY(std::abs(s.slider.value() - 6800) <= 50);

        // The keys step it.
        s.slider.setValue(5000);
        s.slider.setFocus();
        QTest::keyClick(&s.slider, Qt::Key_Right);
        QCOMPARE(s.slider.value(), 6000);
        QTest::keyClick(&s.slider, Qt::Key_PageUp);
        QCOMPARE(s.slider.value(), 8500);
        QTest::keyClick(&s.slider, Qt::Key_Home);
        QCOMPARE(s.slider.value(), 0);
    }
};

QTEST_MAIN(PositionSliderTest)
#include "positionslider_test.moc"
