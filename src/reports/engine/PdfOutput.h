#pragma once
// PDF output of report runs: one file, written beside its name and renamed into place when the
// last page is out, so a failure never leaves half a PDF under the real name.
#include "reports/engine/ReportRun.h"

#include <QSaveFile>

class QPdfWriter;
class QPainter;

namespace reports {

class PdfDocument {
public:
    // Opens the file for writing; throws ReportError when the target is a file of an open database
    // or cannot be written (a Hungarian sentence, then the system's reason).
    explicit PdfDocument(const QString &path, const QString &title = {});
    ~PdfDocument();
    // Appends every page of the run (several runs: the copies of a document, one after the other).
    // progress, when given, hears of every page written (1-based) and stops the file by returning
    // false (ReportError "Megszakítva"; nothing is left under the name).
    void add(ReportRun &run, const std::function<bool(int page)> &progress = {});
    // Renames the finished file into place; throws ReportError on failure.
    void commit();

private:
    QSaveFile m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    bool m_first = true;
};

// One run to one PDF file.
void WritePdf(ReportRun &run, const QString &path, const std::function<bool(int page)> &progress = {});

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace reports
