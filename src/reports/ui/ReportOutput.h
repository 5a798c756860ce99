#pragma once
// Where a report run goes: the preview window (pages drawn as they are shown, the rest counted
// while the window is open), a printer through CUPS, or a PDF file. RunReport is the run
// sequence every report action ends with: the output choice, then the chosen output.
#include "reports/engine/ReportRun.h"

#include <QString>
#include <functional>

class QWidget;

namespace reports {

// The installed printer of that name, else the system's default printer (the first installed one
// when none is marked default); empty when there is no printer at all.
QString ResolvePrinter(const QString &wanted);

// Prints every page of the run as one job; throws ReportError when the printer cannot start or
// the user stops it. A long job shows its page count and a "Megállít" button.
void PrintReport(ReportRun &run, const QString &printerName);

// The modal preview; its print button prints on printerName (resolved).
void PreviewReport(QWidget *parent, ReportRun &run, const QString &printerName = {});

// Asks for a file (the PDF folder remembered in Printers/PdfPath) and writes the PDF; failures
// show "Hiba: " + the reason. True when a file was written.
bool SaveReportPdf(QWidget *parent, ReportRun &run);

// The delimited-text and HTML exports of a report's rows, registered by the export windows;
// their choices stay disabled until then.
struct ReportExportHooks {
    std::function<void(QWidget *parent, const ReportDefinition &report)> delimited;
    std::function<void(QWidget *parent, const ReportDefinition &report)> html;
};
ReportExportHooks &reportExportHooks();

enum class Output { Cancel = -1, Preview = 0, Print = 1, Delimited = 2, Html = 3, Pdf = 4 };

struct RunOptions {
    bool ask = true;            // false: straight to `output` without the choice dialog
    Output output = Output::Preview;
    bool shortForm = false;     // the choice without the printer list
    bool offerHtml = false;
    QString printer;            // preset printer; empty: the remembered report printer (Printers/Egyeb)
};

// Runs the report as the options and the user say. Errors are shown once; false when nothing
// came out (cancel or failure).
bool RunReport(QWidget *parent, const ReportDefinition &report, const RunOptions &options = {});

} // namespace reports
