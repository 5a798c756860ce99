#pragma once
// Services on whole documents: reversal, the builders that make documents without the editor,
// and the header totals.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

struct TBeall;

namespace movements {

// Reversal with its confirmation ("Valóban sztornózzam a bizonylatot?"). A posted document is
// posted again with the reversal flag; an unposted one is only marked. Flags, card rows, stock and
// cash entry commit together. Returns true when reversed; a store failure rolls back and throws
// DbError.
bool ReverseDocument(const QSqlDatabase &d, const TBeall &s, int mozgas);
bool ReverseDocument(int mozgas);

// "Törlés" on the document list: asks, reverses, and shows a failure as "Hiba a művelet közben:".
bool ReverseFromList(const QSqlDatabase &d, const TBeall &s, int mozgas);

// A one-line unposted document numbered at once (quick sale and purchase). Returns its id.
// ugyfel <= 0 stores no partner.
int CreateOneLineDocument(const QSqlDatabase &d, const TBeall &s, const QString &type, const QString &cikkszam,
                          int ugyfel, double ar, double kiskerAr, double nyilvAr, double db,
                          const QDate &today = QDate::currentDate());
int CreateOneLineDocument(const QString &type, const QString &cikkszam, int ugyfel, double ar, double kiskerAr,
                          double nyilvAr, double db);

// An empty numbered header for the cash register download; lines follow by AppendDocumentLine.
// Open a store::Transaction around the whole build to make it one unit. Returns its id.
int CreateDocumentHeader(const QSqlDatabase &d, const QString &type, const QString &megjegyzes, int ugyfel,
                         const QString &bizonylat, const QDate &today = QDate::currentDate());
int CreateDocumentHeader(const QString &type, const QString &megjegyzes, int ugyfel, const QString &bizonylat);

// Adds line `sor` to the document and its values to the header totals.
void AppendDocumentLine(const QSqlDatabase &d, int mozgas, int sor, const QString &cikkszam, double ar,
                        double kiskerAr, double nyilvAr, double db);

struct DocumentTotals {
    double ar = 0, kiskerAr = 0, nyilvAr = 0;
};

// Sets the header totals to the sums of quantity × price over the lines and stores the header.
DocumentTotals RecomputeDocumentTotals(const QSqlDatabase &d, int mozgas);
DocumentTotals RecomputeDocumentTotals(int mozgas);

// The free reference (bizonylat) of a document, and its correction: stored with the header store
// hook in one transaction. Throws DbError (nothing stored).
QString DocumentReference(const QSqlDatabase &d, int mozgas);
void CorrectDocumentReference(const QSqlDatabase &d, int mozgas, const QString &bizonylat);

// Label count of a line: the quantity rounded to a whole number, halves to the even neighbour.
int LabelCount(double quantity);

} // namespace movements

