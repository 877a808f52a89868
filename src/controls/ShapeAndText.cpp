/*
 * Three stateless helpers whose results depend only on their arguments. One cuts the black pixels
 * of an image out of a window rectangle, one breaks text into lines by measuring it in the given
 * font, and one finds the width a list of entries needs.
 */
#include "controls/ShapeAndText.h"

#include <algorithm>

QRegion shapeFromMask(const QImage& mask, const QSize& windowSize)
{
    QRegion shape(QRect(QPoint(0, 0), windowSize));
    // Only the part common to picture and window is scanned, so no pixel outside the image is
    // read. Where the window is larger than the mask, the rest stays in the shape.
    const int w = std::min(mask.width(), windowSize.width());
    const int h = std::min(mask.height(), windowSize.height());
    // Collect the runs first and subtract them at once: one subtraction per run from an
    // ever more complex region would cost far more.
    QRegion cut;
    QList<QRect> column;
    for (int x = 0; x < w; ++x) {
        int y = 0;
        while (y < h) {
            // The alpha byte is masked off, so a transparent black pixel is cut as well.
            if ((mask.pixel(x, y) & 0x00ffffff) != 0) {
                ++y;
                continue;
            }
            const int start = y;
            while (y < h && (mask.pixel(x, y) & 0x00ffffff) == 0)
                ++y;
            column.append(QRect(x, start, 1, y - start));
        }
    }
    // Neighbouring columns with the same run merge into one wider rectangle.
    QList<QRect> merged;
    // The merge below compares a run only with the last rectangle, so equal runs must stand
    // together, ordered from left to right. Runs of top 10 and height 2 in columns 3, 4 and 5
    // become one rectangle 3 wide.
    std::sort(column.begin(), column.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top()
                                  : (a.height() != b.height() ? a.height() < b.height() : a.left() < b.left());
    });
    for (const QRect& r : column) {
        if (!merged.isEmpty()) {
            QRect& last = merged.last();
            if (last.top() == r.top() && last.height() == r.height() && last.right() + 1 == r.left()) {
                last.setRight(r.right());
                continue;
            }
        }
        merged.append(r);
    }
    for (const QRect& r : merged)
        cut += r;
    return shape.subtracted(cut);
}

QString wrapToWidth(const QString& text, const QFontMetrics& metrics, int maxWidth)
{
    if (maxWidth <= 0)
        return text;
    QStringList out;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        QString line;
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // The first word of a line is taken unmeasured; otherwise a word wider than maxWidth
            // would put an empty line before itself.
            if (line.isEmpty() || metrics.horizontalAdvance(candidate) <= maxWidth) {
                line = candidate;
            } else {
                out << line;
                line = word;
            }
        }
        // This also runs for a paragraph without words, so blank lines survive, though repeated
        // spaces shrink to one.
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

int dropDownWidth(const QStringList& texts, const QFontMetrics& metrics, int scrollBarWidth)
{
    int widest = 0;
    for (const QString& t : texts)
        widest = std::max(widest, metrics.horizontalAdvance(t));
    return widest + scrollBarWidth + metrics.horizontalAdvance(QLatin1Char('0'));
}
