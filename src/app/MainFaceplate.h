#pragma once
// The main window's own picture behind its controls: the drag strip, the top band's
// faceplate with its section captions, and the panels behind the control groups.
//
// Panels are measured from their controls' current places, so they follow resizing and
// the splitter bars without being told.

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

void paintMainFaceplate(QPainter& p, const QWidget& window);

// A caption the faceplate writes over or beside a control (ELAPSED, TIME, VOL, ...) or
// over a section of the top band (PITCH, OUTPUT, ...), with the box its text takes.
struct FaceplateCaption {
    QString text;
    QFont font;
    QRect box;          // where it is aligned
    int alignment = 0;  // Qt::Alignment flags
    QRect textRect;     // what its letters cover
    bool section = false; // a section's caption, lit in the accent colour
};
QList<FaceplateCaption> mainFaceplateCaptions(const QWidget& window);

// The style rules of the window's own kinds of control: field labels, panel captions and
// the effect pads (marked by the properties fieldLabel, panelCaption and effectPad).
QString mainWindowStyleSheet();
