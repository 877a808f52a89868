/*
 * Makes controls as children of the given window, passing each through placeControl for its name
 * and place, and colours status text.
 */
#include "app/panels/PanelControls.h"

#include "app/MainLayout.h"
#include "controls/CBitmapButton.h"
#include "controls/CStaticFader.h"
#include "mixing/MixController.h"
#include "controls/ToolTipControls.h"

void placeControl(QWidget& control, int controlId)
{
    control.setObjectName(QString::number(controlId));
    const QRect rect = mainlayout::designRect(controlId);
    // An id whose design rectangle is null leaves the control with the geometry it already has.
    if (!rect.isNull())
        control.setGeometry(rect);
}

CBitmapButton* pictureButton(QWidget& window, int controlId, const QString& caption)
{
    auto* b = placed(new CBitmapButton(&window), controlId);
    b->setText(caption);
    return b;
}

CToolTipSlider* toolTipSlider(QWidget& window, int controlId, Qt::Orientation orientation)
{
    auto* s = placed(new CToolTipSlider(orientation, &window), controlId);
    s->setInvertedAppearance(orientation == Qt::Vertical);
    // Goes with the inverted appearance: on a vertical slider the up key and wheel lower the
    // value, so the thumb still moves up.
    s->setInvertedControls(orientation == Qt::Vertical);
    return s;
}

void showStatusText(CStaticFader& fader, const QString& text)
{
    const FaderColors colors = statusColors();
    fader.SetColors(colors.background, colors.text, colors.label);
    fader.SetText(text);
}
