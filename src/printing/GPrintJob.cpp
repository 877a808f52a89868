#include "printing/GPrintJob.h"

#include <QPageLayout>

#include <algorithm>

namespace {

// The smallest margin on each side.  A printer reports the edge it can reach (often 3 to
// 6 mm), and the print dialog leaves that as the margin: a list printed so close to the
// paper's edge looks cramped, and some printers cut it.
constexpr qreal kMinMarginMm = 15.0;

void keepMinimumMargins(QPrinter& printer)
{
    const QMarginsF m = printer.pageLayout().margins(QPageLayout::Millimeter);
    printer.setPageMargins(QMarginsF(std::max(m.left(), kMinMarginMm), std::max(m.top(), kMinMarginMm),
                                     std::max(m.right(), kMinMarginMm), std::max(m.bottom(), kMinMarginMm)),
                           QPageLayout::Millimeter);
}

} // namespace

GPrintJob::GPrintJob()
    : m_printer(QPrinter::HighResolution)
{
    // What the print dialog shows first.
    keepMinimumMargins(m_printer);
}

GPrintJob::~GPrintJob()
{
    if (m_painter.isActive())
        m_painter.end();
}

PrintResult GPrintJob::Print(const PrinterChooser& choose)
{
    if (!choose || !choose(m_printer))
        return PrintResult::Cancelled;
    // The printer chosen may have brought its own, narrower margins.
    keepMinimumMargins(m_printer);
    m_nPages = 0;
    if (!m_painter.begin(&m_printer))
        return PrintResult::Failed;
    if (!PrintUnits()) {
        m_printer.abort();
        m_painter.end();
        return PrintResult::Failed;
    }
    return m_painter.end() ? PrintResult::Printed : PrintResult::Failed;
}

bool GPrintJob::StartPage()
{
    if (m_nPages > 0 && !m_printer.newPage())
        return false;
    ++m_nPages;
    return true;
}
