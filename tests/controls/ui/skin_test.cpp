// The position slider, the wide combo box, the caption buttons and the application style.

#include "controls/CBitmapButton.h"
#include "controls/CPositionSlider.h"
#include "controls/CWideComboBox.h"
#include "controls/SpinhallStyle.h"
#include "resources/Resources.h"
#include "resources/SkinColors.h"
#include "resources/SkinFont.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QGlyphRun>
#include <QTextLayout>
#include <QPainter>
#include <QApplication>
#include <QStyle>
#include <QtTest>

// Checks how the program's widgets look and size themselves once the application style is applied:
// palette, fonts, slider, disabled controls, combo box and picture buttons. The style is set once
// on the application before the tests, and the widgets they create afterwards take it from there.
// Most checks paint a widget into an image without showing it and compare pixels with the skin's
// colours, with another state of the same widget or with the picture resources. The font tests
// instead ask Qt which family it really used, because a requested family can be replaced silently.
class SkinTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once before the first test, so each test below runs with the style
    // applied, also when it is run alone.
    void initTestCase() { applySpinhallStyle(*qApp); }

    void styleIsTheDarkSkin()
    {
        QCOMPARE(QApplication::palette().color(QPalette::Window), skin::panel());
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), skin::accent());
        QCOMPARE(QApplication::palette().color(QPalette::Base), skin::base());
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("QToolTip")));
    }

    // Tags carry artists in any script; none may come out as empty boxes, and each is drawn
    // by a family the set-up installs.
    void textsInEveryScriptAreDrawnInTheProgramsFonts()
    {
        // Any other family in a glyph run means that Qt fell back to a font that merely happens to
        // be on this machine.
        const QStringList installed { QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei") };
        for (const QString& text : { QStringLiteral("Bj\u00f6rk D\u00e9j\u00e0 Vu"),
                                     QStringLiteral("\u0412\u0438\u043a\u0442\u043e\u0440 \u0426\u043e\u0439"),
                                     QStringLiteral("\u5742\u672c\u9f8d\u4e00 \u3088\u308b"),
                                     QStringLiteral("\u4e1c\u4eac") }) {
            // Glyph runs exist only after a layout pass, and lines can be created only between
            // beginLayout() and endLayout(). No width is set, so the single line takes the whole
            // text.
            QTextLayout layout(text, QApplication::font());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            QVERIFY(!runs.isEmpty());
            // A text that needs more than one font is split into several runs, so each run is
            // checked for its own family.
            for (const QGlyphRun& run : runs) {
                QVERIFY2(installed.contains(run.rawFont().familyName()), qPrintable(run.rawFont().familyName()));
                for (quint32 glyph : run.glyphIndexes())
                    QVERIFY2(glyph != 0, qPrintable(text)); // glyph 0 is the empty box
            }
        }
    }

    // The widgets' text is set in the skin's family, whatever fonts the machine has
    // besides (the suite also runs this under a font configuration with extra faces).
    void everyTextIsInTheSkinsFamily()
    {
        // QFontInfo reports the font that was matched, while QFont::family() would just return the
        // name asked for.
        QCOMPARE(QFontInfo(QApplication::font()).family(), skin::fontFamily());
        // A button without a picture draws its caption as text, so its font matters too.
        CBitmapButton plain(QStringLiteral("NoSuchPicture"), nullptr);
        QCOMPARE(QFontInfo(plain.font()).family(), skin::fontFamily());
        for (bool bold : { false, true }) {
            QFont font(skin::fontFamily(), 9);
            font.setBold(bold);
            QCOMPARE(QFontInfo(font).family(), skin::fontFamily()); // the set-up installs both weights
        }
    }

    void positionSliderFillsThePlayedPart()
    {
        CPositionSlider slider;
        slider.setRange(0, 400);
        slider.resize(300, 24);
        // One row through the middle of the channel is enough to measure the filled length.
        const int y = slider.ChannelRect().center().y();
        auto accentPixels = [&](const QImage& img) {
            int n = 0;
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y) == skin::accent();
            return n;
        };
        slider.setValue(0);
        // At the minimum nothing is filled, and the thumb itself must not show the accent colour
        // in this row either.
        QCOMPARE(accentPixels(slider.grab().toImage()), 0);
        slider.setValue(100);
        slider.Refresh();
        const QImage quarter = slider.grab().toImage();
        const QRect thumb = slider.ThumbRect();
        // A few pixels in from the channel's end and, below, a few beyond the thumb, to stay clear
        // of their edges.
        QCOMPARE(quarter.pixelColor(slider.ChannelRect().left() + 3, y), skin::accent());
        QVERIFY(quarter.pixelColor(thumb.right() + 5, y) != skin::accent());
        slider.setValue(300);
        // 300 of 400 fills about three times as much as 100 of 400. Asking for more than twice
        // leaves room for the thumb's width and the channel's ends.
        QVERIFY(accentPixels(slider.grab().toImage()) > 2 * accentPixels(quarter));
        // Images of different formats never compare equal, so Render() is converted before it is
        // compared with the grab.
        QCOMPARE(slider.grab().toImage(), slider.Render().convertToFormat(QImage::Format_RGB32));
    }

    // A control that does nothing looks it: each kind, drawn disabled, differs plainly
    // from the same control drawn enabled.
    void disabledControlsLookDisabled()
    {
        QSlider vertical(Qt::Vertical);
        vertical.resize(24, 70);
        QSlider horizontal(Qt::Horizontal);
        horizontal.resize(140, 24);
        CPositionSlider position;
        position.setRange(0, 100);
        position.setValue(40);
        position.resize(300, 24);
        QComboBox combo;
        combo.addItem(QStringLiteral("Test Card"));
        combo.resize(100, 22);
        QPushButton push(QStringLiteral("Configure"));
        push.resize(100, 26);
        // Not resized like the others: a button with pictures takes its size from them.
        CBitmapButton picture(QStringLiteral("Find"), nullptr);
        QLineEdit edit(QStringLiteral("A title"));
        edit.resize(160, 24);
        QCheckBox check(QStringLiteral("Enable Pitch Matching"));
        check.resize(200, 22);

        for (QWidget* w : std::initializer_list<QWidget*> { &vertical, &horizontal, &position, &combo, &push, &picture,
                                                              &edit, &check }) {
            // Both states are drawn by the same widget at the same size, so the pixels can be
            // compared one to one.
            w->setEnabled(true);
            const QImage enabled = w->grab().toImage();
            w->setEnabled(false);
            const QImage disabled = w->grab().toImage();
            int differ = 0;
            for (int y = 0; y < enabled.height(); ++y)
                for (int x = 0; x < enabled.width(); ++x) {
                    // A pixel counts as different when its largest channel difference is above 12:
                    // a grey going from 50 to 60 does not count, one going from 50 to 63 does.
                    const QColor a = enabled.pixelColor(x, y), b = disabled.pixelColor(x, y);
                    differ += std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                         std::abs(a.blue() - b.blue()) })
                              > 12;
                }
            // The share makes controls of different sizes comparable: of the 100 x 22 combo box's
            // 2200 pixels more than 88 must differ. On failure the message names the widget class
            // and its share.
            const double share = double(differ) / (enabled.width() * enabled.height());
            QVERIFY2(share > 0.04, qPrintable(QStringLiteral("%1: %2").arg(w->metaObject()->className()).arg(share)));
        }
    }

    void comboDropsDownAsWideAsItsLongestEntry()
    {
        CWideComboBox combo;
        combo.resize(120, 24);
        const QString longest = QStringLiteral("/home/dj/music/a very long folder name/with more inside it/");
        combo.addItems({ QStringLiteral("ALL SONGS"), longest, QStringLiteral("/music/") });
        // The list is drawn in the view's font, so the widths are measured with that and not with
        // the combo box's own metrics.
        const QFontMetrics fm = combo.view()->fontMetrics();
        // The longest entry, the scroll bar that may stand beside it and the width of one digit as
        // a margin. The box itself stays 120 wide.
        const int expected = fm.horizontalAdvance(longest) + combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                             fm.horizontalAdvance(QLatin1Char('0'));
        QCOMPARE(combo.DropDownWidth(), expected);
        combo.show();
        combo.showPopup();
        // Read after showPopup(), with the popup open: the list's minimum width is what makes it
        // wider than the box.
        QCOMPARE(combo.view()->minimumWidth(), expected);
        combo.hidePopup();
    }

    void captionButtonsShowTheirPictures()
    {
        // Written "Bpm" here and "BPM" for the resources below: the difference in case must not
        // keep the button from finding its pictures.
        CBitmapButton bpm(QStringLiteral("Bpm"), nullptr);
        QVERIFY(bpm.HasPictures());
        QCOMPARE(bpm.size(), QSize(49, 26));
        const QImage up = res::buttonImage(QStringLiteral("BPM"), res::ButtonFace::Up);
        const QImage down = res::buttonImage(QStringLiteral("BPM"), res::ButtonFace::Down);
        // Paints the picture onto a transparent image of the same format as the button's
        // rendering, so that format and premultiplied alpha are equal on both sides and only the
        // drawing can differ.
        auto over = [](const QImage& picture) {
            QImage expected(picture.size(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::transparent);
            // The temporary painter is gone at the end of this statement, so painting has ended
            // before the image is returned.
            QPainter(&expected).drawImage(0, 0, picture);
            return expected;
        };
        auto grabbed = [&] {
            QImage img(bpm.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            // The flags leave out DrawWindowBackground, which render() sets by default. With it
            // the background would fill the picture's transparent pixels and the comparison would
            // fail.
            bpm.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            return img;
        };
        QCOMPARE(grabbed(), over(up));
        bpm.setDown(true);
        QCOMPARE(grabbed(), over(down));

        QSignalSpy clicked(&bpm, &QAbstractButton::clicked);
        // The button is released first, so that the click starts from the normal state. setDown()
        // emits no clicked(), so the count of 1 comes from the mouse alone.
        bpm.setDown(false);
        QTest::mouseClick(&bpm, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);

        // A name without pictures is no error: the button keeps the name as its text.
        CBitmapButton unknown(QStringLiteral("Save"), nullptr);
        QVERIFY(!unknown.HasPictures());
        QCOMPARE(unknown.text(), QStringLiteral("Save"));
    }
};

QTEST_MAIN(SkinTest)
#include "skin_test.moc"
