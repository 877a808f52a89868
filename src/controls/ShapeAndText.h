#pragma once
// Small geometry helpers of the splash, the tooltips and the wide combo box.

#include <QFontMetrics>
#include <QImage>
#include <QRegion>
#include <QStringList>

// The window shape of a picture's mask: the rectangle (0,0,size) less every vertical
// run of black pixels, scanned column by column from the top.
QRegion shapeFromMask(const QImage& mask, const QSize& windowSize);

// Text broken at spaces into lines no wider than maxWidth pixels (a longer word keeps
// its own line); maxWidth <= 0 leaves the text as it is.
QString wrapToWidth(const QString& text, const QFontMetrics& metrics, int maxWidth);

// The drop-down width that shows every entry whole: the widest text, a vertical scroll
// bar and the width of "0".
int dropDownWidth(const QStringList& texts, const QFontMetrics& metrics, int scrollBarWidth);
