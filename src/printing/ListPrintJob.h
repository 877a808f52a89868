#pragma once
// Printing a list view (the played list): the list's columns are split into groups that
// fit the page width, and each group prints as one unit of its own pages, column 0
// first, then the group's columns.  Every page carries the date and time of printing at
// the top left and "Copyright", "Manufactor" and "User" along the bottom.
//
// The list is read through its model (rows, header titles) and the widths of its
// columns as the view shows them.

#include "printing/GPrintJob.h"
#include "printing/GPrintUnit.h"
#include "printing/PrintLayout.h"

#include <QDateTime>

#include <vector>

class QAbstractItemModel;
class QTableView;

// A list to print: its model and each logical column's width in list-view pixels.
struct PrintedList {
    const QAbstractItemModel* model = nullptr;
    std::vector<int> columnWidths;
};
PrintedList printedListOf(const QTableView& view);

class ListPrintJob final : public GPrintJob {
public:
    // flag is kept for the callers' sake; nothing reads it.
    ListPrintJob(PrintedList list, int flag = 0);

    // The number of list columns, counted from the model.
    int ColumnCount() const { return int(m_list.columnWidths.size()); }
    // The groups the last Print made, one unit each.
    const std::vector<printlayout::ColumnGroup>& Groups() const { return m_groups; }
    // The printed column headings of each unit of the last Print.
    const std::vector<QStringList>& UnitHeadings() const { return m_headings; }

    // The header's time stamp; the clock's now unless set.
    void SetPrintTime(const QDateTime& when) { m_printTime = when; }

protected:
    bool PrintUnits() override;

private:
    PrintedList m_list;
    std::vector<printlayout::ColumnGroup> m_groups;
    std::vector<QStringList> m_headings;
    QDateTime m_printTime;
};

class ListPrintUnit final : public GPrintUnit {
public:
    ListPrintUnit(GPrintJob& job, const PrintedList& list, printlayout::ColumnGroup group, const QString& header);
    bool Print() override;

private:
    const PrintedList& m_list;
    printlayout::ColumnGroup m_group;
};

// The header text: the date and time in the user's short formats, joined by a space.
QString printHeaderText(const QDateTime& when);
// "Copyright" left, "Manufactor" centre, "User" right.
QString printFooterText();

// What "&Print" runs: prints the view with the printer the chooser sets up.
PrintResult PrintList(const QTableView& view, const GPrintJob::PrinterChooser& choose, int flag = 0);
