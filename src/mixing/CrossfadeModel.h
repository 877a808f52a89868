#pragma once
// The crossfade panel without its window: the preset, the curves, the drag in progress
// and the curve image that the automatic mix reads column by column.
//
// Thread: user-interface thread only.  The window (CCrossfadeCtrl) forwards its mouse
// events here and repaints from CurveImage() whenever the changed handler runs.

#include "mixing/CrossfadeCurves.h"
#include "mixing/CurveDrag.h"
#include "mixing/CurveRendering.h"

#include <QImage>
#include <QSize>

#include <functional>

class SettingsStore;

// What the window should do with the mouse cursor after a mouse event.
enum class CursorChange { Keep, SizeWE, Arrow };

class CrossfadeModel {
public:
    // Reads the stored preset (writing it back when missing or out of range) and renders
    // the curves into an image of clientSize (at least crossfade::kMinimumImageSize).
    explicit CrossfadeModel(SettingsStore& store, QSize clientSize = crossfade::kMinimumImageSize);

    int Preset() const { return m_nPreset; }
    const CrossfadeCurves& Curves() const { return m_curves; }
    DragLine DraggedLine() const { return m_nDragLine; }
    GrabFlags Grab() const { return m_grab; }
    // The last rendered curves (and, during a mix, the progress line).
    const QImage& CurveImage() const { return m_curveImage; }

    // Sets the curves of preset n (1..6, others ignored) and commits them.
    void ApplyPreset(int n);
    // Stores the preset number (only when the value exists) and re-renders without the
    // progress line.
    void CommitCurves();
    // Re-renders with the mix progress line at column x (none from 141 on).
    void DrawProgress(int x);
    // The window's client size changed; the image follows (never below the minimum).
    void SetClientSize(QSize size);

    // Mouse input at client coordinates.  leftButtonOnly: the left button is held and
    // no other button, Shift or Control is.
    CursorChange LeftButtonDown(int x, int y);
    CursorChange MouseMove(int x, int y, bool leftButtonOnly);
    CursorChange LeftButtonUp();

    // Runs after every change of the curve image.
    void SetChangedHandler(std::function<void()> handler) { m_onChanged = std::move(handler); }

private:
    void render(std::optional<int> progress);

    SettingsStore& m_store;
    int m_nPreset;
    CrossfadeCurves m_curves;
    DragLine m_nDragLine = DragLine::None;
    GrabFlags m_grab;
    QImage m_curveImage;
    std::function<void()> m_onChanged;
};
