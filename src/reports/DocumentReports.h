#pragma once
// The printouts of one movement document: the A4 form (qrBevSzall) with its copy counter `pld`,
// and the A5 chit (qrCetli) without owner data.
#include "reports/engine/Report.h"

#include <QSqlDatabase>
#include <functional>

struct TBeall;

namespace reports {

class ReportRun;

// The form of document mozgas. reprint prints "Pótbizonylat", storno "Sztornó bizonylat" (which
// wins). Prices, line values and the total only when the settings say szallevvanar.
ReportDefinition DocumentForm(const TBeall &settings, int mozgas, bool reprint, bool storno);
// The chit: always with prices, never touching pld.
ReportDefinition DocumentChit(int mozgas);

// Copies one print of a document of this type makes: szallpld for a delivery note (none when it
// is zero or less), one for every other type.
int DocumentCopies(const TBeall &settings, const QString &type);

// Prints the form: per copy, pld is raised and stored first (so the copy shows its own number),
// then the copy's run is handed to printCopy (one print job each). Copies already handed over
// keep their increments when a later one fails. Throws DbError. Returns the copies printed.
int PrintDocumentCopies(const QSqlDatabase &db, const TBeall &settings, int mozgas, bool reprint, bool storno,
                        const std::function<void(ReportRun &)> &printCopy);

// The type and posting state of a document; false when there is no such document.
struct DocumentState {
    QString type;
    bool posted = false, storno = false;
    int pld = 0;
};
bool ReadDocumentState(const QSqlDatabase &db, int mozgas, DocumentState &out);

} // namespace reports
