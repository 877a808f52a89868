#pragma once
// The plug-in dialog (dialog 445): the plug-ins with "(none)" first, the modules of the
// selected one, "&Configure", "Close" (makes the selected module active) and "Cancel".
// What each choice starts, quits and makes active is DspModuleChooser's; this is its
// face.

#include "controls/CBaseDialog.h"

class DspModuleChooser;
class QComboBox;
class QListWidget;
class QPushButton;

class CDspDialog : public CBaseDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 445;
    static constexpr int kListId = 1164;
    static constexpr int kModulesId = 1165;
    static constexpr int kConfigureId = 1038;

    // Opens the chooser (finding the plug-ins) and shows what it holds.
    explicit CDspDialog(DspModuleChooser& chooser, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QComboBox* Modules() const { return m_modules; }
    QPushButton* ConfigureButton() const { return m_configure; }
    QPushButton* CloseButton() const { return m_close; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    bool UpdateData() override;

private:
    void OnListSelection(int row);
    void OnModuleSelection(int index);
    void OnConfigure();
    void ShowModules();

    DspModuleChooser& m_chooser;
    QListWidget* m_list;
    QComboBox* m_modules;
    QPushButton* m_configure;
    QPushButton* m_close;
    QPushButton* m_cancel;
};
