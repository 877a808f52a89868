#include "controls/CBaseDialog.h"

#include "resources/SkinColors.h"

CBaseDialog::CBaseDialog(int templateId, QWidget* parent)
    : QDialog(parent)
    , m_nTemplateId(templateId)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, skin::panel());
    setPalette(pal);
    setAutoFillBackground(true);
}

void CBaseDialog::SetModeless(bool modeless)
{
    m_bModeless = modeless;
    setModal(!modeless);
    // QDialog::done() closes the window, and a closed window with this attribute is
    // deleted from the event loop: OK, Cancel and the close box all end up there.
    setAttribute(Qt::WA_DeleteOnClose, modeless);
}

void CBaseDialog::accept()
{
    if (!UpdateData())
        return;
    QDialog::accept();
}
