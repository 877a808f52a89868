#pragma once
// The Keyboard Shortcuts dialog (F2): the Ctrl keys of the main window under "Hot Keys",
// with OK and Cancel.  It only shows them.

#include "controls/CBaseDialog.h"

class KeyboardShortcutsDialog : public CBaseDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 393;
    explicit KeyboardShortcutsDialog(QWidget* parent = nullptr);
};
