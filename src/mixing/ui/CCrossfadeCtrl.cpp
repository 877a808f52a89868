/*
 * Shows the crossfade curves and turns mouse and menu input into calls on the model, which decides
 * what a press, move or release means. Its answer to each mouse call is a cursor change, carried
 * out by applyCursor. Changes to the model come back through the handler set in the constructor,
 * which schedules a repaint from the model's current image. A right click builds a preset menu,
 * and the chosen command id leads to ApplyPreset.
 */
#include "mixing/ui/CCrossfadeCtrl.h"

#include "controls/CBitmapMenu.h"
#include "mixing/CrossfadeModel.h"
#include "resources/Resources.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kMenuIconSize = 32;
constexpr int kSmallIconSize = 16;
constexpr int kMenuStripWidth = 20;
constexpr int kMenuPictureHeight = 192;
const QColor kMenuSideColour(191, 191, 191);

bool leftButtonOnly(const QMouseEvent& e)
{
    // The left button alone: another button, Shift or Control held means no drag.
    return e.buttons() == Qt::LeftButton && !(e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
}

} // namespace

CCrossfadeCtrl::CCrossfadeCtrl(CrossfadeModel& model, QWidget* parent)
    : CToolTipStatic(parent)
    , m_model(model)
{
    setMouseTracking(true); // the cursor changes over the lines without a button held
    // Qt no longer clears the background first, so paintEvent has to cover every pixel; its black
    // fill takes care of what the image leaves free.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_model.SetChangedHandler([this] { update(); });
}

CCrossfadeCtrl::~CCrossfadeCtrl()
{
    // The handler captured this widget, so the model, which must outlive it, has to let go of it
    // here.
    m_model.SetChangedHandler({});
}

QSize CCrossfadeCtrl::sizeHint() const
{
    return crossfade::kMinimumImageSize;
}

void CCrossfadeCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, m_model.CurveImage());
}

void CCrossfadeCtrl::resizeEvent(QResizeEvent* event)
{
    CToolTipStatic::resizeEvent(event);
    m_model.SetClientSize(size());
}

void CCrossfadeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        applyCursor(m_model.LeftButtonDown(pos.x(), pos.y()));
    }
    CToolTipStatic::mousePressEvent(event);
}

void CCrossfadeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Moves without a button are passed on too, for the cursor; the flag only says whether this
    // one may drag.
    applyCursor(m_model.MouseMove(pos.x(), pos.y(), leftButtonOnly(*event)));
    CToolTipStatic::mouseMoveEvent(event);
}

void CCrossfadeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        applyCursor(m_model.LeftButtonUp());
    CToolTipStatic::mouseReleaseEvent(event);
}

void CCrossfadeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    CBitmapMenu* menu = CreatePresetMenu();
    connect(menu, &CBitmapMenu::triggered, this, [this](int command) { OnCommand(command); });
    // Each right click makes a new menu, and without this they would pile up until the widget
    // goes. The deletion waits for the event loop, so the menu is not destroyed inside its own
    // signal.
    connect(menu, &CBitmapMenu::closed, menu, &QObject::deleteLater);
    menu->Popup(event->globalPos());
    event->accept();
}

CBitmapMenu* CCrossfadeCtrl::CreatePresetMenu()
{
    auto* menu = new CBitmapMenu(font(), this);
    menu->SetItemCount(crossfade::kPresetCount);
    menu->SetSidePicture(res::bitmap(res::kMenuSide));
    menu->SetStripWidth(kMenuStripWidth);
    menu->SetPictureHeight(kMenuPictureHeight);
    menu->SetSideColor(kMenuSideColour);
    menu->SetLargeIcons(true);
    const QImage smallIcon = res::iconImage(res::kSmallMenuIcon, kSmallIconSize);
    for (int n = 1; n <= crossfade::kPresetCount; ++n) {
        CBitmapMenuItem item;
        // The icon is drawn from the preset's own curves, so it always shows its shape.
        item.m_largeIcon = curveIcon(*crossfadePreset(n), kMenuIconSize);
        item.m_smallIcon = smallIcon;
        item.m_strText = QString::asprintf("%s%d", "CrossFade-", n);
        // Presets count from 1, so preset 1 gets kFirstPresetCommand itself; OnCommand turns the
        // id back into the number.
        menu->InsertItem(crossfade::kFirstPresetCommand + n - 1, item);
    }
    return menu;
}

bool CCrossfadeCtrl::OnCommand(int commandId)
{
    const auto n = presetForCommand(commandId);
    if (!n)
        return false;
    m_model.ApplyPreset(*n);
    return true;
}

void CCrossfadeCtrl::applyCursor(CursorChange change)
{
    switch (change) {
    case CursorChange::SizeWE:
        setCursor(Qt::SizeHorCursor);
        break;
    case CursorChange::Arrow:
        setCursor(Qt::ArrowCursor);
        break;
    case CursorChange::Keep:
        break;
    }
}
