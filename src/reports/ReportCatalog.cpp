/*
 * Builds the command line's report list and looks an entry up by identifier. The three document
 * and cash entries are defined here, followed by the stock and analysis catalogs. Each entry's
 * builder turns the parsed parameters into a ReportDefinition, and throws ReportError when the
 * requested document does not exist.
 */
#include "reports/ReportCatalog.h"

#include "reports/CashReport.h"
#include "reports/DocumentReports.h"
#include "reports/StockCatalog.h"
#include "reports/engine/PdfOutput.h"
#include "reports/AnalysisCatalog.h"

namespace reports {

namespace {

// The printouts of one document read, never count: the command line does not raise pld.
int existingDocument(const QSqlDatabase &db, const ReportParams &p, DocumentState &st)
{
    if (!ReadDocumentState(db, p.document, st))
        throw ReportError(QStringLiteral("A bizonylat nem található: ") + QString::number(p.document));
    return p.document;
}

} // namespace

const QList<CatalogEntry> &reportCatalog()
{
    static const QList<CatalogEntry> catalog{
        {QStringLiteral("qrBevSzall"), QStringLiteral("Bizonylat nyomtatás"), NeedDocument,
         [](const QSqlDatabase &db, const TBeall &s, const ReportParams &p) {
             DocumentState st;
             const int id = existingDocument(db, p, st);
             // Passes whether the document was printed before (pld above zero) and its storno
             // state as read, and never changes pld.
             return DocumentForm(s, id, st.pld > 0, st.storno);
         }},
        {QStringLiteral("qrCetli"), QStringLiteral("Cetli nyomtatás"), NeedDocument,
         [](const QSqlDatabase &db, const TBeall &, const ReportParams &p) {
             DocumentState st;
             return DocumentChit(existingDocument(db, p, st));
         }},
        {QStringLiteral("qrCassa"), QStringLiteral("Napi cassa"), NeedDay,
         [](const QSqlDatabase &, const TBeall &, const ReportParams &p) { return CashReport(p.from, true); }},
    };
    // Built once, on the first call. The concatenation order fixes the search order, so if an id
    // appears twice, findReport returns the first one.
    static const QList<CatalogEntry> all = catalog + StockReportCatalog() + AnalysisReportCatalog();
    return all;
}

const CatalogEntry *findReport(const QString &id)
{
    for (const CatalogEntry &e : reportCatalog())
        if (e.id.compare(id, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

} // namespace reports
