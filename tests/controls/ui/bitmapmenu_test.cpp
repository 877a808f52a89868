// The bitmap menu: measuring, the side picture and choosing an item.

#include "controls/CBitmapMenu.h"
#include "resources/Resources.h"
#include "resources/SkinColors.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>

namespace {

const QColor kSide(191, 191, 191);

// The crossfade panel's preset menu.
void fillPresetMenu(CBitmapMenu& menu)
{
    menu.SetItemCount(6);
    menu.SetSidePicture(res::bitmap(res::kMenuSide));
    menu.SetStripWidth(20);
    menu.SetPictureHeight(192);
    menu.SetLargeIcons(true);
    menu.SetSideColor(kSide);
    // Item n has icon 189 + n and command 32774 + n, while positions count from 0: position 2 has
    // icon 192 and position 4 has command 32779. The tests below rely on this.
    for (int n = 1; n <= 6; ++n) {
        CBitmapMenuItem item;
        item.m_largeIcon = res::iconImage(189 + n, 32);
        item.m_smallIcon = res::iconImage(res::kSmallMenuIcon, 16);
        item.m_strText = QStringLiteral("CrossFade-%1").arg(n);
        menu.InsertItem(32774 + n, item);
    }
}

} // namespace

class BitmapMenuTest : public QObject {
    Q_OBJECT
private slots:
    void sidePictureAtTheBottomOfTheStrip()
    {
        CBitmapMenu menu(QApplication::font());
        fillPresetMenu(menu);
        // SetItemCount(6) followed by six insertions must give 6 items, not 12.
        QCOMPARE(menu.ItemCount(), 6);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(menu.ItemRect(i).height(), 35);
        QCOMPARE(menu.TotalHeight(), 210);
        const QImage img = menu.Render();
        QCOMPARE(img.height(), 210);
        // Converted to RGB32 so that its pixels read as opaque, like the side colour, and whole
        // QRgb values can be compared.
        const QImage picture = res::bitmap(res::kMenuSide).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < 210; ++y)
            for (int x = 0; x < 20; ++x) {
                // Six items of 35 make 210 and the picture is 192 high, so the top 18 rows show
                // the side colour and picture row 0 lands on row 18.
                const QRgb want = y < 18 ? kSide.rgb() : picture.pixel(x, y - 18);
                QVERIFY2(img.pixel(x, y) == want, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
    }

    void itemsDrawIconAndText()
    {
        CBitmapMenu menu(QApplication::font());
        fillPresetMenu(menu);
        const QImage img = menu.Render();
        // The third item's icon at strip + 2, at the item's top.
        const QImage icon = res::iconImage(192, 32);
        // Two items of 35 lie above, so the third starts at 70. The icon begins 2 right of the 20
        // wide strip, at 22, and its middle pixel is compared.
        const QRect r = menu.ItemRect(2);
        QCOMPARE(r.top(), 70);
        QCOMPARE(img.pixelColor(22 + 16, 70 + 16), QColor::fromRgba(icon.pixel(16, 16)));
        // The width is measured with the semibold font, not the plain one given to the menu;
        // measuring with the plain font could leave too little room. Strip 20, text, and 40 for
        // the large icon and the gaps make the total.
        QFont semibold = QApplication::font();
        semibold.setWeight(QFont::DemiBold);
        const int textWidth = QFontMetrics(semibold).size(Qt::TextSingleLine, "CrossFade-6").width();
        QCOMPARE(img.width(), 20 + textWidth + 40);
    }

    void selectionDrawsFramesAndLeavesNoTrace()
    {
        CBitmapMenu menu(QApplication::font());
        fillPresetMenu(menu);
        // Kept as the reference: once the selection is gone, the picture must match it pixel for
        // pixel.
        const QImage plain = menu.Render();
        menu.SetSelected(1);
        const QImage selected = menu.Render();
        QVERIFY(selected != plain);
        const QRect item = menu.ItemRect(1);
        // Highlighted text in the accent colour, only in the selected item.
        bool accent = false;
        // Text starts at 56: strip 20, gap 2, icon 32, gap 2. Starting there keeps the icon's own
        // colours out of the search, and one pixel of the exact accent colour is enough.
        for (int y = item.top(); y <= item.bottom(); ++y)
            for (int x = 56; x < item.right(); ++x)
                accent = accent || selected.pixelColor(x, y) == skin::accent();
        QVERIFY(accent);
        QCOMPARE(selected.copy(menu.ItemRect(3)), plain.copy(menu.ItemRect(3)));
        // -1 means no selection.
        menu.SetSelected(-1);
        QCOMPARE(menu.Render(), plain);
    }

    void separatorsAndBoxes()
    {
        CBitmapMenu menu(QApplication::font());
        // Large icons are not asked for here, so the icons are 16 wide and the offsets below
        // differ from the preset menu's.
        menu.SetStripWidth(20);
        CBitmapMenuItem text;
        text.m_strText = QStringLiteral("Text");
        text.m_bDefaultIcon = true;
        CBitmapMenuItem separator;
        separator.m_bSeparator = true;
        // Copied after the text and default icon are set, so the box is the one difference between
        // the two items.
        CBitmapMenuItem boxed = text;
        boxed.m_bBox = true;
        boxed.m_nBoxReduction = 30;
        menu.InsertItem(1, text);
        menu.InsertItem(2, boxed);
        // The third argument is the position, so the boxed item moves from 1 to 2, the index used
        // for its rectangle below.
        menu.InsertItem(0, separator, 1); // between the two
        QCOMPARE(menu.CommandAt(1), 0);
        QCOMPARE(menu.ItemRect(1).height(), 5);
        // The taller of text and small icon decides the height, plus 3.
        QCOMPARE(menu.ItemRect(0).height(), qMax(QFontMetrics(QApplication::font()).height(), 16) + 3);
        menu.SetSelected(1); // a separator cannot be selected
        QCOMPARE(menu.Selected(), -1);
        const QImage img = menu.Render();
        // The default icon stands in for the missing one.
        QImage expected(16, 16, QImage::Format_RGB32);
        expected.fill(skin::panel());
        // The temporary painter ends with this statement, so the image is finished before it is
        // compared.
        QPainter(&expected).drawImage(0, 0, res::iconImage(res::kAppIcon, 16));
        QCOMPARE(img.copy(22, 0, 16, 16), expected);
        // The box's fill stops 30 pixels short of its end.
        const QRect box = QRect(22 + 16 + 2, menu.ItemRect(2).top() + 4, 100, menu.ItemRect(2).height() - 8);
        QCOMPARE(img.pixelColor(box.left() + 50, box.center().y()), skin::accent());
        QCOMPARE(img.pixelColor(box.right() - 10, box.center().y()), skin::panel());
    }

    void choosingAnItem()
    {
        CBitmapMenu menu(QApplication::font());
        fillPresetMenu(menu);
        QSignalSpy triggered(&menu, &CBitmapMenu::triggered);
        QSignalSpy closed(&menu, &CBitmapMenu::closed);
        menu.Popup(QPoint(100, 100));
        QVERIFY(menu.isVisible());
        const QPoint centre = menu.ItemRect(4).center();
        // Moving the mouse is enough to select; the click that follows chooses.
        QTest::mouseMove(&menu, centre);
        QCOMPARE(menu.Selected(), 4);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, centre);
        QVERIFY(!menu.isVisible());
        // One click must report one choice and one closing.
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(triggered.at(0).at(0).toInt(), 32779);
        QCOMPARE(closed.count(), 1);

        // Keyboard: down twice and Enter; Escape closes without a choice.
        menu.Popup(QPoint(100, 100));
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
        QCOMPARE(triggered.count(), 2);
        QCOMPARE(triggered.at(1).at(0).toInt(), 32776);
        menu.Popup(QPoint(100, 100));
        QTest::keyClick(&menu, Qt::Key_Escape);
        QVERIFY(!menu.isVisible());
        // Still 2: Escape hides the menu but adds no choice.
        QCOMPARE(triggered.count(), 2);
    }
};

QTEST_MAIN(BitmapMenuTest)
#include "bitmapmenu_test.moc"
