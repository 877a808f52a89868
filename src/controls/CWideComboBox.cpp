#include "controls/CWideComboBox.h"

#include "controls/ShapeAndText.h"

#include <QAbstractItemView>
#include <QStyle>

int CWideComboBox::DropDownWidth() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << itemText(i);
    return dropDownWidth(texts, view()->fontMetrics(), style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void CWideComboBox::showPopup()
{
    // Measured each time: the directory list is refilled by every drive scan.
    view()->setMinimumWidth(qMax(width(), DropDownWidth()));
    QComboBox::showPopup();
}
