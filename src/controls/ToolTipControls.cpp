#include "controls/ToolTipControls.h"

#include "controls/ShapeAndText.h"

#include <QTextDocument>
#include <QToolTip>

CToolTip::CToolTip(int widthLimit)
    : m_nWidthLimit(widthLimit)
{
}

void CToolTip::Set(QWidget& owner, const QString& text, bool activate)
{
    m_bHasTool = true;
    m_strText = text;
    m_bActive = activate;
    // Qt shows the widget's tool tip over the whole control and relays the mouse to it
    // itself; an inactive tip is an empty one.  Line breaks are ours, so that the tip
    // keeps the class's width whatever Qt's own wrapping would do.
    QString shown = wrapToWidth(text, QFontMetrics(QToolTip::font()), m_nWidthLimit);
    // A file path is shown as it stands, even when it looks like markup.
    if (Qt::mightBeRichText(shown))
        shown = Qt::convertFromPlainText(shown, Qt::WhiteSpacePre);
    owner.setToolTip(activate ? shown : QString());
}
