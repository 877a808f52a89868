// Printing the played list to PDF files, with the printer set up as the print dialog
// would leave it: page sizes, units, pages, cancel and failure.

#include "playlists/PlayedListCommands.h"
#include "playlists/PlayedListModel.h"
#include "playlists/PlayListModel.h"
#include "playlists/ui/CPlayedListCtrl.h"
#include "printing/ListPrintJob.h"
#include "library/CSongArray.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Members are built in the order they are declared: commands takes the five objects above it and
// view takes played and commands, so moving one of them below its user would hand over an object
// not yet constructed. The temporary folder goes when the rig does, so a PDF must be examined
// while its rig is alive.
struct Rig {
    QTemporaryDir dir;
    CSongArray songs;
    PlayListModel playList;
    PlayedListModel played;
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    PlayedListCommands commands { played, playList, songs, messages, dialogs };
    CPlayedListCtrl view { played, commands };

    explicit Rig(int rows)
    {
        // The first field cycles through 120 to 129 and the file name carries the row number: i =
        // 12 gives 122 and song 12.mp3. With rows = 0 the loop adds nothing, which is how the
        // empty list is made.
        for (int i = 0; i < rows; ++i)
            played.InsertAtTop(CPlayedRecord { 120 + i % 10, i, QStringLiteral("03:25"), QStringLiteral("03/07/2002"),
                                               QStringLiteral("9:05:03 PM"), QStringLiteral("song %1.mp3").arg(i) });
    }

    // This only joins the path and creates nothing, so a name with missing folders in it gives a
    // path that cannot be opened.
    QString pdf(const QString& name) const { return dir.filePath(name); }

    // The printer as the dialog leaves it: a PDF file on a page of this size.
    static GPrintJob::PrinterChooser toPdf(const QString& file, const QSizeF& pageMm)
    {
        // Both values are captured by copy because the chooser is called later, inside Print, when
        // the references passed to toPdf may no longer be valid. Returning true stands for an
        // accepted dialog; the cancel test returns false.
        return [file, pageMm](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setPageSize(QPageSize(pageMm, QPageSize::Millimeter));
            // The margins come after the page size because Qt checks margins against the page they
            // are set on.
            printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
            return true;
        };
    }
};

// Gives -1 for a file that cannot be opened, which no real page count can equal, so a missing PDF
// fails the comparison.
int pdfPages(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Every page has a "/Type /Page" object, while the node that groups them is "/Type /Pages";
    // the [^s] leaves that one out. Latin-1 maps each byte to one character, so binary streams in
    // the file do no harm to the search.
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type /Page[^s]"))));
}

const QStringList kAllColumns { "Played", "Date", "Time", "Len", "BPM" };

} // namespace

class PrintTest : public QObject {
    Q_OBJECT
private slots:
    void aWidePagePrintsOneUnitWithEveryColumn()
    {
        Rig rig(3);
        ListPrintJob job(printedListOf(rig.view));
        QCOMPARE(job.ColumnCount(), 5);
        const QString file = rig.pdf("wide.pdf");
        QCOMPARE(job.Print(Rig::toPdf(file, QSizeF(297, 210))), PrintResult::Printed);
        // The expected value is a vector holding one heading list, that is, a single unit with all
        // five columns.
        QCOMPARE(job.UnitHeadings(), std::vector<QStringList> { kAllColumns });
        QCOMPARE(pdfPages(file), 1);
    }

    void aNarrowPagePrintsSeveralUnitsEachStartingWithPlayed()
    {
        Rig rig(3);
        ListPrintJob job(printedListOf(rig.view));
        const QString file = rig.pdf("narrow.pdf");
        QCOMPARE(job.Print(Rig::toPdf(file, QSizeF(90, 200))), PrintResult::Printed);
        const std::vector<QStringList>& units = job.UnitHeadings();
        QVERIFY2(units.size() > 1, qPrintable(QString::number(units.size())));
        QStringList printed;
        for (const QStringList& unit : units) {
            QVERIFY(unit.size() >= 2);
            QCOMPARE(unit.first(), QStringLiteral("Played"));
            // Dropping the repeated Played column lets the units be joined and compared with the
            // full list: {Played, Date, Time} and {Played, Len, BPM} would give Date, Time, Len,
            // BPM. A column lost, repeated or moved between units breaks the match.
            printed += unit.mid(1);
        }
        // Every other column is printed once, in order.
        QCOMPARE(printed, kAllColumns.mid(1));
        // A few rows: each unit takes one page of its own.
        QCOMPARE(pdfPages(file), int(units.size()));
    }

    void manyRowsRunOnToNewPagesAndAnEmptyListPrintsItsHeadings()
    {
        Rig many(300);
        ListPrintJob job(printedListOf(many.view));
        const QString file = many.pdf("many.pdf");
        QCOMPARE(job.Print(Rig::toPdf(file, QSizeF(297, 210))), PrintResult::Printed);
        // The exact count depends on the row height, so only a lower bound is asked for: 75 rows a
        // page would finish 300 rows in four pages and fail.
        QVERIFY2(pdfPages(file) >= 5, qPrintable(QString::number(pdfPages(file))));
        QCOMPARE(job.PagesStarted(), pdfPages(file));

        // With no rows there is still a unit to print, so the result is Printed with one page, not
        // Cancelled or Failed.
        Rig empty(0);
        ListPrintJob emptyJob(printedListOf(empty.view));
        const QString emptyFile = empty.pdf("empty.pdf");
        QCOMPARE(emptyJob.Print(Rig::toPdf(emptyFile, QSizeF(297, 210))), PrintResult::Printed);
        QCOMPARE(pdfPages(emptyFile), 1);
        QCOMPARE(emptyJob.UnitHeadings(), std::vector<QStringList> { kAllColumns });
    }

    // A printer's own margins are the edge it can reach, a few millimetres: the list keeps
    // a margin fit for reading on every side, and wider ones chosen stay as they are.
    void thePageKeepsAMarginOnEverySide()
    {
        Rig rig(3);
        const QString file = rig.pdf("margins.pdf");
        ListPrintJob job(printedListOf(rig.view));
        const auto printerMargins = [file](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setPageSize(QPageSize(QPageSize::A4));
            // The order is left, top, right, bottom: three sides lie below the 15 mm expected
            // after printing and the bottom lies above it.
            printer.setPageMargins(QMarginsF(3, 3, 3, 25), QPageLayout::Millimeter);
            return true;
        };
        QCOMPARE(job.Print(printerMargins), PrintResult::Printed);
        // The layout is read back from the job's own printer after Print, so it shows what became
        // of the margins the chooser set.
        const QMarginsF m = job.Printer().pageLayout().margins(QPageLayout::Millimeter);
        // The 0.01 mm allowance covers rounding when margins pass between units, as does the
        // qRound on the bottom one.
        for (qreal side : { m.left(), m.top(), m.right() })
            QVERIFY2(side >= 15 - 0.01, qPrintable(QString::number(side)));
        QCOMPARE(qRound(m.bottom()), 25);
    }

    void cancelPrintsNothingAndABadFileFails()
    {
        Rig rig(3);
        ListPrintJob cancelled(printedListOf(rig.view));
        // The chooser refuses without touching the printer, so no page may be started.
        QCOMPARE(cancelled.Print([](QPrinter&) { return false; }), PrintResult::Cancelled);
        QCOMPARE(cancelled.PagesStarted(), 0);

        ListPrintJob failed(printedListOf(rig.view));
        // The folders in this path are never made, so the PDF cannot be opened for writing. The
        // result must then differ from a cancel, and no file may appear.
        const QString nowhere = rig.pdf("no/such/folder/x.pdf");
        QCOMPARE(failed.Print(Rig::toPdf(nowhere, QSizeF(297, 210))), PrintResult::Failed);
        QVERIFY(!QFile::exists(nowhere));
    }
};

// Supplies main with the application object and runs each private slot as a test. The moc file is
// included below because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(PrintTest)
#include "print_test.moc"
