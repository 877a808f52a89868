// The search animation played on virtual time.

#include "controls/CAnimateCtrl.h"
#include "platform/VirtualClock.h"
#include "resources/Resources.h"

#include <QtTest>

class AnimateTest : public QObject {
    Q_OBJECT
private slots:
    void playsInALoopForever()
    {
        // Time passes only through advance(), so frames change at exact moments and no event loop
        // has to run. The clock is declared before the control and so outlives it.
        VirtualClock clock;
        CAnimateCtrl anim(clock);
        QVERIFY(anim.Open(res::kSearchAnimation));
        const int frames = anim.FrameCount();
        // With a single frame the step to frame 1 below could not be seen.
        QVERIFY(frames > 1);
        anim.resize(anim.sizeHint());
        anim.Play();
        QCOMPARE(anim.CurrentFrame(), 0);
        clock.advance(res::kSearchAnimationFrameMs);
        QCOMPARE(anim.CurrentFrame(), 1);
        QCOMPARE(anim.Render(), res::searchAnimationFrames().at(1).convertToFormat(QImage::Format_RGB32));
        clock.advance(qint64(res::kSearchAnimationFrameMs) * (frames - 1)); // past the last: first again
        QCOMPARE(anim.CurrentFrame(), 0);
        // Ten more full rounds show that playing without a repeat count does not end by itself.
        clock.advance(qint64(res::kSearchAnimationFrameMs) * frames * 10);
        QVERIFY(anim.Playing());
        anim.Stop();
        // Stop() must give the timer back at once, not merely ignore its ticks.
        QCOMPARE(clock.activeTimers(), 0);
    }

    void rangeAndRepeatCount()
    {
        VirtualClock clock;
        CAnimateCtrl anim(clock);
        QVERIFY(anim.Open(res::kSearchAnimation));
        anim.Play(2, 4, 2); // 2 3 4 2 3 4, then it stays on 4
        // The first frame is noted before any time passes, so eight steps give nine entries: six
        // frames played, then three more readings of the last one.
        QList<int> seen { anim.CurrentFrame() };
        for (int i = 0; i < 8; ++i) {
            clock.advance(res::kSearchAnimationFrameMs);
            seen << anim.CurrentFrame();
        }
        QCOMPARE(seen, (QList<int> { 2, 3, 4, 2, 3, 4, 4, 4, 4 }));
        QVERIFY(!anim.Playing());
    }

    void unknownAnimationAndTimerEndsWithTheControl()
    {
        VirtualClock clock;
        {
            CAnimateCtrl anim(clock);
            // A failed Open() leaves the control usable: Play() does nothing, and a later Open()
            // with a known number works.
            QVERIFY(!anim.Open(361));
            anim.Play(); // nothing to play
            QVERIFY(!anim.Playing());
            QVERIFY(anim.Open(res::kSearchAnimation));
            anim.Play();
            QCOMPARE(clock.activeTimers(), 1);
        }
        // The control was destroyed while playing. A timer left in the clock would later call into
        // a dead object.
        QCOMPARE(clock.activeTimers(), 0);
    }
};

QTEST_MAIN(AnimateTest)
#include "animate_test.moc"
