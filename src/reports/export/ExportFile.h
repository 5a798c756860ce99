#pragma once
// Shared pieces of the export files: the result every export reports, progress and stop, and the
// text file written in Windows-1250 beside its target and renamed into place on commit, so a
// failed or stopped export never leaves half a file under the real name.
#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <functional>

namespace reports {

struct ExportResult {
    bool ok = false;
    bool stopped = false;       // "Megállít": the rows before it were written
    QString error;              // why not ok: a Hungarian sentence, the system's words after it
    QString file;               // the file written
    int rows = 0;               // data rows written
    int unmappable = 0;         // characters written as '?' (not in the code page)
    int truncated = 0;          // cells cut to what the format holds (Excel)
};

struct ExportProgress {
    std::function<void(int done, int total)> step;  // total -1 when not known
    std::function<bool()> stopRequested;            // asked after each row; true ends the export
    int every = 1;                                  // rows between two steps
};

// The warning shown after an export that could not write every character or cell; empty when
// there is nothing to say.
QString exportWarning(const ExportResult &r);

class CodePageFile {
public:
    explicit CodePageFile(const QString &path);
    // Refuses a file of an open database; creates the target folder first when asked. False with
    // error() set (a Hungarian sentence, then the system's words).
    bool open(bool createFolder = false);
    // Appends text in Windows-1250, counting what the code page cannot hold. Text is gathered and
    // converted in large pieces, so a file of short lines costs no conversion set-up per line.
    void write(QStringView text);
    void write(QChar c);
    void writeBytes(const QByteArray &bytes);
    // Puts the file in place; false with error() set, leaving the old file (if any) as it was.
    bool commit();
    void cancel();
    QString error() const { return m_error; }
    int unmappable() const { return m_unmappable; }

private:
    bool flush();

    void convert();

    QSaveFile m_file;
    QString m_text;             // written text not yet converted
    QByteArray m_buffer;
    QString m_error;
    int m_unmappable = 0;
    bool m_failed = false;
};

} // namespace reports
