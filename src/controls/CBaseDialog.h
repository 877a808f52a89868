#pragma once
// Base of the program's dialogs: runs modal (exec) or modeless (show), and paints its
// background in the skin's button-face colour.
//
// A modeless dialog owns itself: OK (when its data is valid), Cancel and the close box
// destroy it, and the object is deleted once control returns to the event loop.
// SetModeless must be called before the dialog is shown.

#include <QDialog>

class CBaseDialog : public QDialog {
    Q_OBJECT
public:
    // templateId names the dialog (224 the drive-scan animation, 347 the BPM counter, ...).
    explicit CBaseDialog(int templateId, QWidget* parent = nullptr);

    void SetModeless(bool modeless);
    bool IsModeless() const { return m_bModeless; }
    int TemplateId() const { return m_nTemplateId; }

    // OK: the dialog stays open when UpdateData refuses the entered values.
    void accept() override;

protected:
    // Validates and collects the dialog's data; false keeps the dialog open.  The
    // validator shows its own message.
    virtual bool UpdateData() { return true; }

private:
    int m_nTemplateId;
    bool m_bModeless = false;
};
