#pragma once
// A unit of printed output: text laid out in columns on the pages of a GPrintJob, each
// page with a header band, a footer band and the column headings.
//
// A unit derived from this one sets its fonts and columns, then prints lines:
// StartLine moves to a new page when the next line would pass the bottom of the page
// (a page starts with the header, the footer and the headings), PrintCell puts a text in
// a column, EndLine moves down one line.  Cell texts wider than their column are cut
// with an ellipsis.
//
// Lengths are in the printer's device pixels; the page is the printer's printable area
// inside its margins.

#include <QFont>
#include <QString>

#include <vector>

class GPrintJob;
class QPainter;

class GPrintUnit {
public:
    explicit GPrintUnit(GPrintJob& job);
    virtual ~GPrintUnit();
    GPrintUnit(const GPrintUnit&) = delete;
    GPrintUnit& operator=(const GPrintUnit&) = delete;

    // Prints the whole unit; false when a page could not be started.
    virtual bool Print() = 0;

    struct Column {
        QString heading;
        double share = 0; // of the page width
    };
    const std::vector<Column>& Columns() const { return m_columns; }

protected:
    GPrintJob& Job() { return m_job; }
    QPainter& Painter();

    struct Fonts {
        QFont heading;
        QFont body;
        QFont header;
        QFont footer;
    };
    // The fonts, and from them the line height (the body font's; rows are a third of it
    // apart) and the bands (twice the header and footer fonts' heights).
    void SetFonts(const Fonts& fonts);
    void SetColumns(std::vector<Column> columns);
    // Texts of the header and footer bands (with the segment marks of PrintLayout.h).
    void SetHeaderText(const QString& text) { m_header = text; }
    void SetFooterText(const QString& text) { m_footer = text; }

    // Starts the first page; false when it could not be started.
    bool StartUnit();
    bool StartLine();
    void PrintCell(int column, const QString& text);
    void EndLine();

private:
    bool StartPage();
    void PrintBand(const QString& text, const QFont& font, int top, int height);
    void PrintHeadings();
    int PageWidth() const;
    int PageHeight() const;

    GPrintJob& m_job;
    Fonts m_fonts;
    std::vector<Column> m_columns;
    std::vector<int> m_x;      // each column's left edge
    std::vector<int> m_width;  // and width
    QString m_header;
    QString m_footer;
    int m_nLineHeight = 0;
    int m_nRowPitch = 0;       // from one row's top to the next one's
    int m_nHeaderBand = 0;
    int m_nFooterBand = 0;
    int m_nY = 0;              // top of the next line
};
