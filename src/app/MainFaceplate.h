#pragma once
// The main window's own picture behind its controls: the drag strip, the top band's
// faceplate with its section captions, and the panels behind the control groups.
//
// Panels are measured from their controls' current places, so they follow resizing and
// the splitter bars without being told.

class QPainter;
class QString;
class QWidget;
struct MainControls;

void paintMainFaceplate(QPainter& p, const QWidget& window, const MainControls& controls);

// The style rules of the window's own kinds of control: field labels, panel captions and
// the effect pads (marked by the properties fieldLabel, panelCaption and effectPad).
QString mainWindowStyleSheet();
