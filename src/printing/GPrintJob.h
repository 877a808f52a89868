#pragma once
// A print job: chooses the printer (the print dialog), opens its drawing context,
// brackets the document and hands the pages to its units (GPrintUnit).
//
// Print runs the steps in order: choose the printer (cancel ends here, nothing printed);
// begin painting on it (the document starts; a failure ends the job); print the units;
// end the document.  A job whose units fail midway aborts the document.
//
// User-interface thread.

#include <QPainter>
#include <QPrinter>

#include <functional>

enum class PrintResult { Printed, Cancelled, Failed };

class GPrintJob {
public:
    // Sets the printer up for the job: the print dialog in the program, a PDF file in the
    // tests.  False when the user cancelled.
    using PrinterChooser = std::function<bool(QPrinter& printer)>;

    GPrintJob();
    virtual ~GPrintJob();
    GPrintJob(const GPrintJob&) = delete;
    GPrintJob& operator=(const GPrintJob&) = delete;

    // Failed: the printer could not be opened, the document not started, or a page not
    // begun (a started document is aborted).
    PrintResult Print(const PrinterChooser& choose);

    QPrinter& Printer() { return m_printer; }
    QPainter& Painter() { return m_painter; }

    // The next page: the document's first page comes with it, every later one is new.
    bool StartPage();
    int PagesStarted() const { return m_nPages; }

protected:
    // Prints every unit; false aborts the document.
    virtual bool PrintUnits() = 0;

private:
    QPrinter m_printer;
    QPainter m_painter;
    int m_nPages = 0;
};
