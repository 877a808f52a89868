#pragma once
// The crossfade panel (control 1035): shows the curve image, lets the DJ drag the four
// curve points and offers the six presets on a right click.
//
// The panel's state lives in a CrossfadeModel owned by the main window, beside the
// MixController that reads it; the control only shows and edits it.

#include "controls/ToolTipControls.h"

class CBitmapMenu;
class CrossfadeModel;
enum class CursorChange;

class CCrossfadeCtrl : public CToolTipStatic {
    Q_OBJECT
public:
    static constexpr int kControlId = 1035;

    // model must outlive the control.
    explicit CCrossfadeCtrl(CrossfadeModel& model, QWidget* parent = nullptr);
    ~CCrossfadeCtrl() override;

    CrossfadeModel& Model() { return m_model; }

    // The preset menu: CrossFade-1 to CrossFade-6 with their shapes as large icons and
    // the side picture 183.  A child of the control; shown by a right click, which
    // deletes it again when it closes.
    CBitmapMenu* CreatePresetMenu();
    // Menu commands 32775..32780 apply presets 1..6; false for any other command.
    bool OnCommand(int commandId);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applyCursor(CursorChange change);

    CrossfadeModel& m_model;
};
