/*
 * Keeps the curves and their image in step. A press picks the line to drag from the colour of the
 * image pixel under the mouse, and moves then change the curves through the drag functions. After
 * construction, each redraw goes through render, which also calls the changed handler. Only
 * CommitCurves stores the preset number, so a drag by itself saves nothing.
 */
#include "mixing/CrossfadeModel.h"

#include "mixing/CrossfadeSetting.h"

namespace {

QSize imageSizeFor(QSize client)
{
    return client.expandedTo(crossfade::kMinimumImageSize);
}

} // namespace

// The dereference relies on loadCrossfadePreset returning only 1 to 6, and on m_nPreset being
// declared, and so initialised, before m_curves.
CrossfadeModel::CrossfadeModel(SettingsStore& store, QSize clientSize)
    : m_store(store)
    , m_nPreset(loadCrossfadePreset(store))
    , m_curves(*crossfadePreset(m_nPreset))
    , m_curveImage(imageSizeFor(clientSize), QImage::Format_RGB32)
{
    // The image exists from the start, so a mix that begins before the first paint
    // still reads real curves.
    renderCrossfade(m_curveImage, m_curves);
}

void CrossfadeModel::ApplyPreset(int n)
{
    const auto curves = crossfadePreset(n);
    if (!curves)
        return;
    m_curves = *curves;
    m_nPreset = n;
    CommitCurves();
}

void CrossfadeModel::CommitCurves()
{
    storeCrossfadePreset(m_store, m_nPreset);
    render(std::nullopt);
}

void CrossfadeModel::DrawProgress(int x)
{
    render(x);
}

void CrossfadeModel::SetClientSize(QSize size)
{
    const QSize wanted = imageSizeFor(size);
    if (wanted == m_curveImage.size())
        return;
    // The new image's pixels are uninitialised until render fills them.
    m_curveImage = QImage(wanted, QImage::Format_RGB32);
    render(std::nullopt);
}

CursorChange CrossfadeModel::LeftButtonDown(int x, int y)
{
    // Set even when the press misses both curves; DragLine::None then keeps moves from changing
    // anything.
    m_grab = grabFlagsForPress(y);
    switch (curveColourAt(m_curveImage, x, y)) {
    case CurveColour::Incoming:
        m_nDragLine = DragLine::Incoming;
        return CursorChange::SizeWE;
    case CurveColour::Outgoing:
        m_nDragLine = DragLine::Outgoing;
        return CursorChange::SizeWE;
    case CurveColour::None:
        break;
    }
    m_nDragLine = DragLine::None;
    return CursorChange::Keep;
}

CursorChange CrossfadeModel::MouseMove(int x, int y, bool leftButtonOnly)
{
    CursorChange cursor = CursorChange::Keep;
    if (curveColourAt(m_curveImage, x, y) != CurveColour::None)
        cursor = CursorChange::SizeWE;
    else if (!leftButtonOnly)
        cursor = CursorChange::Arrow;

    // dragIncoming has no lower limit of its own, so this test keeps its points at column 1 or
    // beyond.
    if (leftButtonOnly && x > 0) {
        if (m_nDragLine == DragLine::Outgoing)
            dragOutgoing(m_curves, x, y, m_grab);
        else if (m_nDragLine == DragLine::Incoming)
            dragIncoming(m_curves, x, y, m_grab);
        render(std::nullopt);
    }
    return cursor;
}

CursorChange CrossfadeModel::LeftButtonUp()
{
    // The dragged line is kept until the next press.
    m_grab = {};
    return CursorChange::Arrow;
}

void CrossfadeModel::render(std::optional<int> progress)
{
    renderCrossfade(m_curveImage, m_curves, progress);
    if (m_onChanged)
        m_onChanged();
}
