#include "printing/GPrintJob.h"

#include <QPageLayout>

namespace {

// Margins for a printer that gives none of its own.
constexpr qreal kDefaultMarginMm = 15.0;

} // namespace

GPrintJob::GPrintJob()
    : m_printer(QPrinter::HighResolution)
{
    const QMarginsF margins = m_printer.pageLayout().margins(QPageLayout::Millimeter);
    if (margins.isNull())
        m_printer.setPageMargins(QMarginsF(kDefaultMarginMm, kDefaultMarginMm, kDefaultMarginMm, kDefaultMarginMm),
                                 QPageLayout::Millimeter);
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
