/*
 * Sends a ReportRun to its output: a printer job, a PDF file or the preview window; delimited and
 * HTML exports go through hooks registered at run time. RunReport ties these together: it picks
 * the printer, asks for the output choice when the options say so, builds the ReportRun and
 * dispatches it, showing a DbError or ReportError once. PrintReport and SaveReportPdf share
 * PageProgress, which reports each page and lets the user stop between pages.
 */
#include "reports/ui/ReportOutput.h"

#include "base/Interaction.h"
#include "reports/engine/PdfOutput.h"
#include "reports/ui/OutputChoice.h"
#include "reports/ui/ReportPreview.h"
#include "store/Settings.h"
#include "store/SettingsChange.h"
#include "store/Sql.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace reports {

// Falls back in order: the wanted printer if installed, then the system default, then the first
// installed printer. The result is empty when no printer is installed, because value(0) of an
// empty list is an empty QString.
QString ResolvePrinter(const QString &wanted)
{
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (!wanted.isEmpty() && installed.contains(wanted)) return wanted;
    const QString def = QPrinterInfo::defaultPrinterName();
    return def.isEmpty() ? installed.value(0) : def;
}

namespace {

// The page count of a long print or PDF, with "Megállít"; the window keeps painting meanwhile.
class PageProgress {
public:
    explicit PageProgress(const QString &what) : m_what(what)
    {
        m_dialog.setWindowTitle(QStringLiteral("QTX Mirabox"));
        m_dialog.setCancelButtonText(QStringLiteral("Megállít"));
        // A range of 0..0 gives a busy indicator, since the page total is not known while pages
        // are being laid out.
        m_dialog.setRange(0, 0);
        // Jobs that finish within 400 ms never show the dialog.
        m_dialog.setMinimumDuration(400);
        m_dialog.setWindowModality(Qt::ApplicationModal);
    }
    // Called once per page and returns false once "Megállít" has been pressed. processEvents lets
    // the dialog appear, repaint and receive the click.
    bool operator()(int page)
    {
        m_dialog.setLabelText(QStringLiteral("%1: %2. oldal").arg(m_what).arg(page));
        // setValue is where QProgressDialog checks the elapsed time and shows itself after the
        // minimum duration.
        m_dialog.setValue(0);
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

private:
    QString m_what;
    QProgressDialog m_dialog;
};

} // namespace

void PrintReport(ReportRun &run, const QString &printerName)
{
    const QString name = ResolvePrinter(printerName);
    if (name.isEmpty()) throw ReportError(QStringLiteral("Nincs telepített nyomtató"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    // Full page with zero margins: the coordinates painted by ReportRun::paint are measured from
    // the paper's corner.
    printer.setFullPage(true);
    const PageSetup &ps = run.definition().page;
    printer.setPageLayout(QPageLayout(QPageSize(ps.size == PageSize::A5 ? QPageSize::A5 : QPageSize::A4),
                                      ps.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setDocName(run.definition().title);
    printer.setCreator(QStringLiteral("QTX Mirabox"));
    QPainter p;
    if (!p.begin(&printer)) throw ReportError(QStringLiteral("A nyomtató nem érhető el: ") + name);
    // Device dots per millimetre, e.g. 1200 dpi gives about 47.2; paint scales the page's
    // millimetre positions by this value.
    const double dotsPerMm = printer.resolution() / 25.4;
    bool first = true, stopped = false;
    PageProgress progress(QStringLiteral("Nyomtatás"));
    try {
        run.forEachPage([&](const PageContent &page) {
            // newPage comes before every page except the first, so no blank leading sheet is
            // produced.
            if (!first) printer.newPage();
            first = false;
            ReportRun::paint(p, page, dotsPerMm);
            stopped = !progress(page.number);
            return !stopped;
        });
    } catch (...) {
        printer.abort();
        p.end();
        throw;
    }
    // A stop from the progress dialog also aborts the job, then raises "Megszakítva" for the
    // caller to show.
    if (stopped) {
        printer.abort();
        p.end();
        throw ReportError(QStringLiteral("Megszakítva"));
    }
    p.end();
}

ReportExportHooks &reportExportHooks()
{
    // One set of hooks for the whole process: export windows fill it and RunReport reads it.
    static ReportExportHooks hooks;
    return hooks;
}

namespace {

// A file name from a title: characters file systems refuse become '-'.
QString pdfName(const QString &title)
{
    QString n = title.trimmed();
    for (QChar &c : n)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32) c = u'-';
    return (n.isEmpty() ? QStringLiteral("jelentes") : n) + QStringLiteral(".pdf");
}

} // namespace

bool SaveReportPdf(QWidget *, ReportRun &run)
{
    QString dir = Beall().printerPdfPath;
    // The remembered folder is used only while it still exists as a directory; otherwise the
    // user's Documents folder is used.
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString file = ui().saveFileName(QStringLiteral("PDF mentése"), QStringLiteral("PDF dokumentum (*.pdf)"),
                                     QDir(dir).filePath(pdfName(run.definition().title)));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty()) return false;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
    try {
        PageProgress progress(QStringLiteral("PDF"));
        // PageProgress owns a QProgressDialog and cannot be copied, so std::ref passes the object
        // itself.
        WritePdf(run, file, std::ref(progress));
    } catch (const ReportError &e) {
        ui().error(QStringLiteral("Hiba: ") + e.message());
        return false;
    } catch (const DbError &e) {
        ui().error(QStringLiteral("Hiba: ") + e.message());
        return false;
    }
    // Remembered only after a successful write, so the next save opens in this file's folder.
    store::changeSessionValues([&file](TBeall &b) { b.printerPdfPath = QFileInfo(file).absolutePath(); });
    return true;
}

void PreviewReport(QWidget *parent, ReportRun &run, const QString &printerName)
{
    ReportPreview w(run, printerName, parent);
    w.exec();
}

bool RunReport(QWidget *parent, const ReportDefinition &report, const RunOptions &o)
{
    // A printer given in the options takes precedence over the remembered report printer.
    QString printer = o.printer.isEmpty() ? Beall().printerEgyeb : o.printer;
    Output out = o.output;
    // The short form passes no printer, so the dialog cannot change it and the preset stays.
    if (o.ask) out = ChooseOutput(parent, o.shortForm ? nullptr : &printer, o.offerHtml);
    if (out == Output::Cancel) return false;
    try {
        if (out == Output::Delimited || out == Output::Html) {
            // Exports receive the definition, not a run; if the hook is unregistered, the choice
            // produces nothing and returns false.
            const auto &hook = out == Output::Delimited ? reportExportHooks().delimited : reportExportHooks().html;
            if (!hook) return false;
            hook(parent, report);
            return true;
        }
        // A run is built only for preview, print and PDF.
        ReportRun run(report, store::db(), Beall());
        switch (out) {
        case Output::Preview: PreviewReport(parent, run, printer); return true;
        case Output::Print: PrintReport(run, printer); return true;
        case Output::Pdf: return SaveReportPdf(parent, run);
        default: return false;
        }
    } catch (const DbError &e) {
        ui().error(e.message());
    } catch (const ReportError &e) {
        ui().error(QStringLiteral("Hiba: ") + e.message());
    }
    return false;
}

} // namespace reports

