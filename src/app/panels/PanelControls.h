#pragma once
// What every panel of the main window makes its controls with: a control gets its id as
// its object name and its design place (MainLayout.cpp); the window is the Qt parent of
// them all, so the resizable layout and the faceplate find them by id.

#include <QtCore/qnamespace.h>

class CBitmapButton;
class CStaticFader;
class CToolTipSlider;
class QString;
class QWidget;

// Gives a control its id and its design place.
void placeControl(QWidget& control, int controlId);

template <typename T>
T* placed(T* control, int controlId)
{
    placeControl(*control, controlId);
    return control;
}

// A picture button named by its caption; the pictures are loaded during start-up.
CBitmapButton* pictureButton(QWidget& window, int controlId, const QString& caption);

// A slider with its own tooltip.  Vertical ones have their maximum at the bottom, as
// the volume, pitch and duck arithmetic expects (a smaller position is louder, faster,
// or less lowered).
CToolTipSlider* toolTipSlider(QWidget& window, int controlId, Qt::Orientation orientation);

// A player's status text in the transport's colours (black, the text yellow, the label
// green).
void showStatusText(CStaticFader& fader, const QString& text);
