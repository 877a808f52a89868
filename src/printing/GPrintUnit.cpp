/*
 * Lays out rows of text in columns, page after page, with the job's painter; m_nY carries the
 * position down the page from one call to the next. SetFonts, SetColumns and the band texts must
 * come before StartUnit, because starting a page already draws the bands and headings from them.
 * After that each row is StartLine, its PrintCell calls and EndLine. A page that cannot be started
 * comes back as false through StartUnit or StartLine, so that the unit can stop.
 */
#include "printing/GPrintUnit.h"

#include "printing/GPrintJob.h"
#include "printing/PrintLayout.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

// Space between a column's text and the next column, in points.
constexpr qreal kCellGapPt = 4.0;

} // namespace

GPrintUnit::GPrintUnit(GPrintJob& job)
    : m_job(job)
{
}

GPrintUnit::~GPrintUnit() = default;

QPainter& GPrintUnit::Painter()
{
    return m_job.Painter();
}

int GPrintUnit::PageWidth() const
{
    return m_job.Printer().width();
}

int GPrintUnit::PageHeight() const
{
    return m_job.Printer().height();
}

void GPrintUnit::SetFonts(const Fonts& fonts)
{
    m_fonts = fonts;
    QPrinter* device = &m_job.Printer();
    // Measured against the printer and not the screen, so the height is in the same device pixels
    // as the page.
    m_nLineHeight = QFontMetrics(fonts.body, device).height();
    // Rows a third of a line apart: a long list is read across the page without the eye
    // slipping to the next row.
    m_nRowPitch = m_nLineHeight + m_nLineHeight / 3;
    m_nHeaderBand = 2 * QFontMetrics(fonts.header, device).height();
    m_nFooterBand = 2 * QFontMetrics(fonts.footer, device).height();
}

void GPrintUnit::SetColumns(std::vector<Column> columns)
{
    m_columns = std::move(columns);
    m_x.clear();
    m_width.clear();
    double x = 0;
    // Edges are rounded from the exact running sum and each width is the difference of two rounded
    // edges, so neighbours meet without gap or overlap. Three equal shares of 1000 pixels give
    // edges 0, 333 and 667 and widths 333, 334 and 333.
    for (const Column& c : m_columns) {
        const double w = c.share * PageWidth();
        m_x.push_back(int(std::lround(x)));
        m_width.push_back(int(std::lround(x + w)) - int(std::lround(x)));
        x += w;
    }
}

// A unit begins on a page of its own, even when the unit before it left room.
bool GPrintUnit::StartUnit()
{
    return StartPage();
}

bool GPrintUnit::StartPage()
{
    if (!m_job.StartPage())
        return false;
    PrintBand(m_header, m_fonts.header, 0, m_nHeaderBand);
    PrintBand(m_footer, m_fonts.footer, PageHeight() - m_nFooterBand, m_nFooterBand);
    m_nY = m_nHeaderBand;
    PrintHeadings();
    return true;
}

void GPrintUnit::PrintBand(const QString& text, const QFont& font, int top, int height)
{
    const printlayout::Segments segments = printlayout::splitSegments(text);
    QPainter& p = Painter();
    p.setFont(font);
    const QRect band(0, top, PageWidth(), height);
    p.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, segments.left);
    p.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, segments.centre);
    p.drawText(band, Qt::AlignRight | Qt::AlignVCenter, segments.right);
}

// The headings pass through PrintCell and are cut like any cell. PrintCell draws at m_nY, so that
// moves only afterwards: with a line height of 60 the rule lies 70 below the old position and the
// first row 90. The body font is set again for the rows that follow.
void GPrintUnit::PrintHeadings()
{
    QPainter& p = Painter();
    p.setFont(m_fonts.heading);
    for (size_t c = 0; c < m_columns.size(); ++c)
        PrintCell(int(c), m_columns[c].heading);
    // A rule under the headings.
    const int rule = m_nY + m_nLineHeight + m_nLineHeight / 6;
    p.drawLine(0, rule, PageWidth(), rule);
    m_nY += m_nLineHeight + m_nLineHeight / 2;
    p.setFont(m_fonts.body);
}

bool GPrintUnit::StartLine()
{
    // The full row pitch has to fit above the footer band. On a page 1000 high with a footer of 80
    // and a pitch of 40, the last row starts at 880.
    if (m_nY + m_nRowPitch > PageHeight() - m_nFooterBand) {
        if (!StartPage())
            return false;
    }
    Painter().setFont(m_fonts.body);
    return true;
}

void GPrintUnit::PrintCell(int column, const QString& text)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    QPainter& p = Painter();
    // Points become device pixels here: 4 points at 600 dpi are 33. A column narrower than the gap
    // gets width 0 instead of a negative one.
    const int gap = int(std::lround(kCellGapPt * m_job.Printer().resolution() / 72.0));
    const int width = std::max(0, m_width[size_t(column)] - gap);
    // Cutting by characters first bounds the text that elidedText has to measure. That measuring
    // uses the painter's current font, so the font must be set before the call.
    const QString cut = text.left(printlayout::kMaxCellCharacters);
    const QString shown = p.fontMetrics().elidedText(cut, Qt::ElideRight, width);
    p.drawText(QRect(m_x[size_t(column)], m_nY, width, m_nLineHeight), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void GPrintUnit::EndLine()
{
    m_nY += m_nRowPitch;
}
