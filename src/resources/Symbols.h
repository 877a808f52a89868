#pragma once
// Pictograms drawn on buttons and icons, scaled into any box.

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace res::paint {

enum class Symbol {
    Play, Pause, Stop, Skip, Rewind, Equalizer, Refresh, Magnifier, Gear, Metronome, Cross, LoopIn, LoopOut, Cue,
    Waves, Disk, Headphones, Record,
};

void drawSymbol(QPainter& p, Symbol symbol, const QRectF& box, const QColor& colour);

} // namespace res::paint
