#pragma once
// What tagjet needs of a label engine: the five calls of one job, in the order main() makes them,
// repeated per job, and the end of the run. Each returns whether it worked; tagjet ignores the
// results, as a label job has no one to tell.
#include <QString>
#include <memory>

namespace tagjet {

class LabelEngine {
public:
    virtual ~LabelEngine() = default;
    virtual bool selectPrinter(const QString &name) = 0;                 // only for a non-empty name
    virtual bool open(const QString &labelFile) = 0;                     // only when a file was given
    virtual bool setText(const QString &object, const QString &text) = 0;
    virtual bool setTextByNumber(qint32 number, const QString &text) = 0; // 1, 2, ... in entry order
    virtual bool print(qint32 copies, bool showDialog, qint32 tray) = 0;
    // After the last job: what the jobs printed to one target leaves as one document.
    virtual bool finish() { return true; }
};

// Writes every call, one line each, and appends the whole run to the file at the end, so runs
// started side by side do not interleave. nullptr when the file cannot be opened for appending.
std::unique_ptr<LabelEngine> createRecordingEngine(const QString &path);

// Renders the label (texts with Qt, barcodes with zint) to a CUPS printer, or to a PDF file when
// the printer name is a path ending in ".pdf". Jobs in a row to the same target add their pages
// to one document (one PDF file, one printer job). Needs a QGuiApplication.
std::unique_ptr<LabelEngine> createRenderEngine();

} // namespace tagjet
