// The main window's layout: growing the window, its smallest size, the splitter bars.

#include "MainWindowRig.h"

#include "app/MainFaceplate.h"
#include "app/MainLayout.h"
#include "app/MainResizeTables.h"
#include "controls/CSplitBar.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

namespace {

void sendMouse(QWidget& w, QEvent::Type type, const QPoint& local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(local), QPointF(w.mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// Drags a bar by delta pixels along its axis and lets go.
void dragBar(CSplitBar& bar, int delta, bool vertical)
{
    const QPoint press(2, 2);
    sendMouse(bar, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, press + (vertical ? QPoint(delta, 0) : QPoint(0, delta)), Qt::NoButton,
              Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
}

QMap<int, QRect> geometries(const MainWindowRig& rig)
{
    QMap<int, QRect> g;
    for (int id : mainlayout::placedIds())
        g.insert(id, rig.rectOf(id));
    return g;
}

// The played list shows its headings and at least two whole rows.
bool showsTwoRows(const MainWindowRig& rig)
{
    auto* played = rig.control<QTableView>(1012);
    return played->viewport()->height() >= 2 * played->verticalHeader()->defaultSectionSize();
}

const QList<int> kEffectIds { 1104, 1105, 1106, 1108, 1109, 1110, 1121, 1111,
                              1112, 1115, 1117, 1118, 1119, 1120, 1122, 1123 };

} // namespace

class MainLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void widerMovesTheLibraryAndWidensThePlayList()
    {
        MainWindowRig rig;
        rig.start();
        const QMap<int, QRect> before = geometries(rig);
        rig.window->resize(mainlayout::kDesignSize + QSize(100, 0));

        QCOMPARE(rig.rectOf(1008), before[1008].translated(100, 0));
        QCOMPARE(rig.rectOf(1010), before[1010].adjusted(0, 0, 100, 0));
        QCOMPARE(rig.rectOf(1012), before[1012].adjusted(0, 0, 100, 0));
        QCOMPARE(rig.rectOf(1064), before[1064].adjusted(0, 0, 100, 0));
        // The library's tools and the tag editor and headphone player go with it.
        for (int id : { 1019, 1021, 1022, 1023, 1024, 1056, 1061, 1097, 1107, 1140, 1037, 1072 })
            QCOMPARE(rig.rectOf(id), before[id].translated(100, 0));
        // The top band and the bottom-left panels stay.
        for (int id : { 1040, 1041, 1009, 1004, 1035, 1069, 1011, 1104, 1123, 1147, 1188, 1190 })
            QCOMPARE(rig.rectOf(id), before[id]);
    }

    void tallerMovesThePanelsDownAndHeightensTheLists()
    {
        MainWindowRig rig;
        rig.start();
        const QMap<int, QRect> before = geometries(rig);
        rig.window->resize(mainlayout::kDesignSize + QSize(0, 100));

        for (int id : kEffectIds)
            QCOMPARE(rig.rectOf(id), before[id].translated(0, 100));
        for (int id : { 1147, 1148, 1181, 1182, 1183, 1184, 1186, 1187, 1188, 1190 })
            QCOMPARE(rig.rectOf(id), before[id].translated(0, 100));
        QCOMPARE(rig.rectOf(1008), before[1008].adjusted(0, 0, 0, 100));
        QCOMPARE(rig.rectOf(1012), before[1012].adjusted(0, 0, 0, 100));
        QCOMPARE(rig.rectOf(1072), before[1072].adjusted(0, 0, 0, 100));
        QCOMPARE(rig.rectOf(1010), before[1010]); // the play list keeps its height
        for (int id : { 1056, 1097, 1099, 1138, 1087, 1113 })
            QCOMPARE(rig.rectOf(id), before[id].translated(0, 100));
    }

    void manySmallStepsEndWhereOneLargeDoes()
    {
        MainWindowRig steps, once;
        steps.start();
        once.start();
        for (int i = 1; i <= 300; ++i)
            steps.window->resize(mainlayout::kDesignSize + QSize(i, i));
        once.window->resize(mainlayout::kDesignSize + QSize(300, 300));
        QCOMPARE(geometries(steps), geometries(once));
    }

    void neverSmallerThanTheDesignSize()
    {
        MainWindowRig rig;
        rig.start();
        QCOMPARE(rig.window->minimumSize(), mainlayout::kDesignSize);
        const QMap<int, QRect> before = geometries(rig);
        rig.window->resize(mainlayout::kDesignSize - QSize(200, 100));
        QCOMPARE(rig.window->size(), mainlayout::kDesignSize);
        QCOMPARE(geometries(rig), before);
    }

    void theVerticalBarCarriesTheLibrarySide()
    {
        MainWindowRig rig;
        rig.start();
        auto* bar = rig.control<CVSplitBar>(1072);
        const QRect library = rig.rectOf(1008);
        dragBar(*bar, -100, true);
        QCOMPARE(bar->x(), mainlayout::designRect(1072).x() - 100);

        const int barEnd = bar->x() + bar->width();
        // Fixed controls stand at their offsets from the bar's right edge, one pixel
        // past it when they have none; the library keeps its right edge.
        for (int id : mainresize::verticalBar().after) {
            const int offset = mainresize::fixedOffsetAfterVerticalBar(id);
            QCOMPARE(rig.rectOf(id).x(), barEnd + (offset ? offset : 1));
            if (offset)
                QCOMPARE(rig.rectOf(id).size(), mainlayout::designRect(id).size());
        }
        QCOMPARE(rig.rectOf(1008).right(), library.right());
        // The lists on the left, the bar between them and the directory filter end one
        // pixel before it.
        for (int id : { 1010, 1171, 1012, 1064 })
            QCOMPARE(rig.rectOf(id).x() + rig.rectOf(id).width(), bar->x() - 1);
    }

    void theVerticalBarKeepsBothSidesUsable()
    {
        MainWindowRig rig;
        rig.start();
        auto* bar = rig.control<CVSplitBar>(1072);
        dragBar(*bar, -1000, true);
        QCOMPARE(rig.rectOf(1010).width(), 340);
        dragBar(*bar, 2000, true);
        QCOMPARE(rig.rectOf(1008).width(), 265);
        // However far the library side goes, its panels stay inside the window.
        for (int id : mainresize::verticalBar().after)
            QVERIFY2(rig.window->rect().contains(rig.rectOf(id)), qPrintable(QString::number(id)));
    }

    // The record panel and the analysis line sit beside the loop control within the play
    // list's narrowest width: wherever the library's bar goes and however large the
    // window, no other control covers them.
    void theFootersLinesStayClearOfTheLibrarySide()
    {
        MainWindowRig rig;
        rig.start();
        auto* bar = rig.control<CVSplitBar>(1072);
        auto clearOfEverything = [&](const char* when) {
            for (int id : { ctl::RecordPanel, ctl::AnalysisPanel }) {
                const QRect r = rig.rectOf(id);
                QVERIFY2(rig.window->rect().contains(r), when);
                for (const QWidget* w : rig.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (w != rig.control(id) && w->isVisible() && w->geometry().intersects(r))
                        QFAIL(qPrintable(QStringLiteral("%1 covers %2 %3").arg(w->objectName()).arg(id).arg(QLatin1String(when))));
            }
        };
        clearOfEverything("at the design size");
        dragBar(*bar, -1000, true);
        QCOMPARE(rig.rectOf(1010).width(), 340);
        clearOfEverything("with the library as wide as it goes");
        rig.window->resize(mainlayout::kDesignSize + QSize(200, 150));
        clearOfEverything("in a larger window");
    }

    void theHorizontalBarSharesTheLeftLists()
    {
        MainWindowRig rig;
        rig.start();
        auto* bar = rig.control<CHSplitBar>(1171);
        const QRect played = rig.rectOf(1012);
        dragBar(*bar, 60, false);
        QCOMPARE(rig.rectOf(1010).height(), mainlayout::designRect(1010).height() + 60);
        QCOMPARE(rig.rectOf(1012).top(), bar->y() + bar->height() + 1);
        QCOMPARE(rig.rectOf(1012).bottom(), played.bottom());
        dragBar(*bar, -1000, false);
        QCOMPARE(rig.rectOf(1010).height(), 153);
    }

    // Enlarged, the bars dragged as far as they go, then shrunk back to the design size:
    // each list keeps its minimum, the horizontal bar stays above the panels below it,
    // and growing again gives the lists the whole growth.
    void theListsKeepTheirMinimumsWhenTheWindowShrinks()
    {
        MainWindowRig rig;
        rig.start();
        auto* hBar = rig.control<CHSplitBar>(1171);
        auto* vBar = rig.control<CVSplitBar>(1072);
        const QMap<int, QRect> design = geometries(rig);

        rig.window->resize(mainlayout::kDesignSize + QSize(300, 300));
        dragBar(*hBar, 2000, false);
        dragBar(*vBar, -2000, true);
        const int minPlayed = rig.rectOf(1012).height(); // as small as the bar lets it be
        QVERIFY(showsTwoRows(rig));
        QVERIFY(minPlayed < design[1012].height());
        QCOMPARE(rig.rectOf(1010).width(), 340);

        rig.window->resize(mainlayout::kDesignSize);
        QVERIFY(showsTwoRows(rig));
        QCOMPARE(rig.rectOf(1012).height(), minPlayed);
        QCOMPARE(rig.rectOf(1012).bottom(), design[1012].bottom());
        QCOMPARE(rig.rectOf(1012).top(), hBar->geometry().bottom() + 2);
        QVERIFY(hBar->geometry().bottom() < rig.rectOf(1104).top());
        QVERIFY(rig.rectOf(1010).height() >= 153);
        QCOMPARE(rig.rectOf(1010).width(), 340);
        QCOMPARE(rig.rectOf(1010).right(), vBar->x() - 2);
        QCOMPARE(rig.rectOf(1008).right(), design[1008].right());
        QVERIFY(rig.rectOf(1008).width() >= 265);

        rig.window->resize(mainlayout::kDesignSize + QSize(300, 300));
        QCOMPARE(rig.rectOf(1012).height(), minPlayed + 300);
        QCOMPARE(rig.rectOf(1010).width(), 640);
        QCOMPARE(rig.rectOf(1008).right(), design[1008].right() + 300);
    }

    // Positions stored by an earlier run that a smaller window cannot hold (the played
    // list's bar under the sound-effect panel, the library's bar over the play list)
    // come back within range when the window opens.
    void storedBarsOutOfRangeComeBackIntoRange()
    {
        MainWindowRig rig;
        rig.storeDword(QStringLiteral("Main Window\\"), QStringLiteral("PlayListBar"), 640);
        rig.storeDword(QStringLiteral("Main Window\\"), QStringLiteral("LibraryBar"), 20);
        rig.start();
        const QRect played = rig.rectOf(1012);
        QVERIFY(showsTwoRows(rig));
        QVERIFY(played.height() < mainlayout::designRect(1012).height());
        QCOMPARE(played.bottom(), mainlayout::designRect(1012).bottom());
        QVERIFY(rig.control(1171)->geometry().bottom() < played.top());
        QCOMPARE(rig.rectOf(1010).width(), 340);
    }

    // The captions the window writes over and beside its controls are whole: no control
    // covers any of their letters, at the design size and larger.
    void captionsAreClearOfEveryControl()
    {
        MainWindowRig rig;
        rig.start();
        for (const QSize& size : { mainlayout::kDesignSize, mainlayout::kDesignSize + QSize(200, 150) }) {
            rig.window->resize(size);
            const QList<FaceplateCaption> captions = mainFaceplateCaptions(*rig.window);
            QVERIFY(captions.size() >= 12);
            for (const FaceplateCaption& c : captions) {
                QVERIFY2(rig.window->rect().contains(c.textRect), qPrintable(c.text));
                for (const QWidget* w : rig.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (w->isVisible())
                        QVERIFY2(!w->geometry().intersects(c.textRect),
                                 qPrintable(QStringLiteral("%1 under %2").arg(c.text, w->objectName())));
                }
            }
        }
    }
};

QTEST_MAIN(MainLayoutTest)
#include "main_layout_test.moc"
