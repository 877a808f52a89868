/*
 * Prints the contents of a table view as text. PrintList takes the view's model and column widths
 * and runs a ListPrintJob, whose PrintUnits is called back once the printer is chosen and painting
 * has begun. The columns are split into groups, and each group is printed as a unit of its own
 * over all rows, with column 0 repeated at the left. Only the widths are copied: cell texts are
 * read from the model while printing, so the model must outlive the job.
 */
#include "printing/ListPrintJob.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QPageLayout>
#include <QScreen>
#include <QTableView>

namespace {

// The faces the set-up installs: a sans for the list, a serif for header and footer.
const QString kListFace = QStringLiteral("DejaVu Sans");
const QString kBandFace = QStringLiteral("DejaVu Serif");

// Screen pixels per millimetre across; 96 dpi when the screen does not say.
double screenPixelsPerMm()
{
    constexpr double kFallback = 96.0 / 25.4;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Some screens report no physical size, and a width of 0 would end in a division by zero
    // below.
    if (!screen || screen->physicalSize().width() <= 0)
        return kFallback;
    // A screen 1920 pixels and 480 mm wide gives 4 pixels per millimetre.
    return screen->geometry().width() / screen->physicalSize().width();
}

QFont font(const QString& face, int points, bool bold = false)
{
    QFont f(face, points);
    f.setBold(bold);
    // Without merging, Qt does not borrow glyphs from other fonts for characters this face lacks.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

} // namespace

PrintedList printedListOf(const QTableView& view)
{
    PrintedList list;
    list.model = view.model();
    if (!list.model)
        return list;
    // Widths are stored by the model's column number, whatever order the header shows. A hidden
    // column has section size 0.
    for (int c = 0; c < list.model->columnCount(); ++c)
        list.columnWidths.push_back(view.horizontalHeader()->sectionSize(c));
    return list;
}

QString printHeaderText(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), QLocale::ShortFormat);
}

QString printFooterText()
{
    return QStringLiteral("Copyright") + QChar(31) + QStringLiteral("Manufactor") + QChar(30) + QStringLiteral("User");
}

ListPrintJob::ListPrintJob(PrintedList list, int)
    : m_list(std::move(list))
{
}

bool ListPrintJob::PrintUnits()
{
    // Columns are grouped by what the printer can reach across the paper (the paper less
    // the edge it cannot print), not by the margins kept for reading inside that: those
    // only make the printed columns a little narrower.
    QPageLayout layout = Printer().pageLayout();
    // The layout is a copy, so the printer keeps its own units. They must be set before the
    // margins and the full rectangle are read, as both come back in the layout's units: A4 paper
    // 210 mm wide with 5 mm edges gives 200.
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF edge = layout.minimumMargins();
    const double widthMm = layout.fullRect().width() - edge.left() - edge.right();
    m_groups = printlayout::groupColumns(m_list.columnWidths, printlayout::unitWidthLimit(screenPixelsPerMm(), widthMm));
    m_headings.clear();
    // Made once before the loop, so that all groups carry the same time even if the minute turns
    // while printing.
    const QString header = printHeaderText(m_printTime.isValid() ? m_printTime : QDateTime::currentDateTime());
    for (const printlayout::ColumnGroup& group : m_groups) {
        ListPrintUnit unit(*this, m_list, group, header);
        if (!unit.Print())
            return false;
        QStringList headings;
        for (const GPrintUnit::Column& c : unit.Columns())
            headings << c.heading;
        // Reached only when the unit has printed in full; after a failure m_headings holds just
        // the groups finished before it.
        m_headings.push_back(headings);
    }
    return true;
}

ListPrintUnit::ListPrintUnit(GPrintJob& job, const PrintedList& list, printlayout::ColumnGroup group,
                             const QString& header)
    : GPrintUnit(job)
    , m_list(list)
    , m_group(group)
{
    SetHeaderText(header);
    SetFooterText(printFooterText());
}

bool ListPrintUnit::Print()
{
    const QAbstractItemModel& model = *m_list.model;
    const auto heading = [&model](int column) {
        return model.headerData(column, Qt::Horizontal).toString().left(printlayout::kMaxCellCharacters);
    };
    // Index 0 is the repeated column 0 and the group's own columns follow from index 1. In a group
    // from 3 to 5, column 4 has index 2, both here and in the PrintCell calls below.
    const std::vector<double> shares = printlayout::columnShares(m_list.columnWidths, m_group);
    std::vector<Column> columns { { heading(0), shares.at(0) } };
    for (int c = m_group.first; c <= m_group.last; ++c)
        columns.push_back({ heading(c), shares.at(size_t(c - m_group.first + 1)) });

    // Made when the unit starts, gone when it ends.
    SetFonts({ font(kListFace, 9, true), font(kListFace, 9), font(kBandFace, 11), font(kBandFace, 9) });
    SetColumns(std::move(columns));
    if (!StartUnit())
        return false;
    const auto text = [&model](int row, int column) { return model.index(row, column).data().toString(); };
    // A model without rows still yields a page with bands and headings, since StartUnit has
    // already drawn them.
    for (int row = 0; row < model.rowCount(); ++row) {
        if (!StartLine())
            return false;
        PrintCell(0, text(row, 0));
        for (int c = m_group.first; c <= m_group.last; ++c)
            PrintCell(c - m_group.first + 1, text(row, c));
        EndLine();
    }
    return true;
}

PrintResult PrintList(const QTableView& view, const GPrintJob::PrinterChooser& choose, int flag)
{
    // The widths are taken before the printer is chosen, so resizing a column after that does not
    // change the printout.
    ListPrintJob job(printedListOf(view), flag);
    return job.Print(choose);
}
