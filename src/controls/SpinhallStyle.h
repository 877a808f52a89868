#pragma once
// The application-wide look: the Fusion style with the skin's dark palette, its font and
// a few style-sheet rules, so that the widgets Qt draws (lists, combo boxes, sliders,
// dialogs) match the skinned controls.  Called once at start-up.

#include <QPalette>

class QApplication;

QPalette spinhallPalette();
void applySpinhallStyle(QApplication& app);
