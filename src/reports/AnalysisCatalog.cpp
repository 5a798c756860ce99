/*
 * Builds the catalog of analysis reports, one entry each with a key, a Hungarian title, flags for
 * the parameters it needs, and a function that produces the report. The flags NeedPartner,
 * NeedPeriod, NeedCategory and NeedDay are combined with |, and 0 means none. Each function
 * receives the database, the settings and a ReportParams, and reads only the fields it uses, such
 * as partner, from, to and the category bounds.
 */
#include "reports/AnalysisCatalog.h"

#include "reports/Fifo.h"
#include "reports/PartnerReports.h"
#include "reports/SalesReports.h"
#include "reports/StockAlerts.h"

namespace reports {

QList<CatalogEntry> AnalysisReportCatalog()
{
    return {
        // Partner reports; the receipt-side variants end in B.
        {QStringLiteral("qrUgyfel"), QStringLiteral("Vevők törzse"), 0,
         [](const QSqlDatabase &db, const TBeall &, const ReportParams &) { return PartnerList(db, true); }},
        {QStringLiteral("qrUgyfelB"), QStringLiteral("Beszállítók törzse"), 0,
         [](const QSqlDatabase &db, const TBeall &, const ReportParams &) { return PartnerList(db, false); }},
        {QStringLiteral("qrUgyfel_reszl"), QStringLiteral("Ügyfél adatlap"), NeedPartner,
         [](const QSqlDatabase &, const TBeall &, const ReportParams &p) { return PartnerSheet(p.partner); }},
        {QStringLiteral("qrVevoVesz"), QStringLiteral("Kiszállítások vevőnként (részletes)"), NeedPeriod,
         [](const QSqlDatabase &db, const TBeall &, const ReportParams &p) { return PartnerMovesDetailed(db, false, p.from, p.to, p.partner); }},
        {QStringLiteral("qrVevoVeszB"), QStringLiteral("Bevételezések szállítónként (részletes)"), NeedPeriod,
         [](const QSqlDatabase &db, const TBeall &, const ReportParams &p) { return PartnerMovesDetailed(db, true, p.from, p.to, p.partner); }},
        {QStringLiteral("qrVevoVeszOssz"), QStringLiteral("Kiszállítások vevőnként (összesen)"), NeedPeriod,
         [](const QSqlDatabase &db, const TBeall &, const ReportParams &p) { return PartnerMovesSummed(db, false, p.from, p.to); }},
        {QStringLiteral("qrVevoVeszOsszB"), QStringLiteral("Bevételezések szállítónként (összesen)"), NeedPeriod,
         [](const QSqlDatabase &db, const TBeall &, const ReportParams &p) { return PartnerMovesSummed(db, true, p.from, p.to); }},
        {QStringLiteral("qrUgyfForg"), QStringLiteral("Ügyfél forgalma"), NeedPeriod | NeedPartner,
         [](const QSqlDatabase &db, const TBeall &, const ReportParams &p) { return TurnoverReport(db, p.partner, p.from, p.to); }},
        {QStringLiteral("qrUgyfelSorba"), QStringLiteral("Ügyfelek vásárlási értékei"), NeedPeriod,
         [](const QSqlDatabase &, const TBeall &, const ReportParams &p) { return RankingReport(p.from, p.to); }},
        // Stock analyses. FIFO and the monthly revenue refill their work tables first.
        {QStringLiteral("qrFifo"), QStringLiteral("FIFO készletérték"), NeedCategory,
         [](const QSqlDatabase &db, const TBeall &, const ReportParams &p) {
             // Fills the FIFO work tables for the category range first, because FifoReport reads
             // from them.
             CalculateFifo(db, p.categoryFrom, p.categoryTo);
             // The report title joins the two category bounds with " - ".
             return FifoReport(p.categoryFrom + QStringLiteral(" - ") + p.categoryTo);
         }},
        {QStringLiteral("qrMinKeszlet"), QStringLiteral("Minimumkészlet alatti cikkek beszállítónként"), 0,
         [](const QSqlDatabase &db, const TBeall &, const ReportParams &p) {
             // Passes on the category bounds and the partner as they are in the params.
             return MinStockReport(db, p.categoryFrom, p.categoryTo, p.partner);
         }},
        {QStringLiteral("qrElfekvo"), QStringLiteral("Elfekvő készletek (utolsó beszerzés)"), NeedDay | NeedCategory,
         [](const QSqlDatabase &, const TBeall &, const ReportParams &p) {
             // The character selects the movement type that counts as the last event, 'B' for
             // purchases here and 'S' for sales below, as the titles say.
             return SlowMovingReport(u'B', p.categoryFrom, p.categoryTo, p.from);
         }},
        {QStringLiteral("qrElfekvoS"), QStringLiteral("Elfekvő készletek (utolsó értékesítés)"), NeedDay | NeedCategory,
         [](const QSqlDatabase &, const TBeall &, const ReportParams &p) {
             return SlowMovingReport(u'S', p.categoryFrom, p.categoryTo, p.from);
         }},
        {QStringLiteral("qrArbevetel"), QStringLiteral("Árbevétel alakulása"), NeedPeriod,
         [](const QSqlDatabase &db, const TBeall &, const ReportParams &p) {
             // Both ends of the period are reduced to year and month as six-digit yyyyMM keys, so
             // day values do not matter.
             const QString from = p.from.toString(QStringLiteral("yyyyMM")), to = p.to.toString(QStringLiteral("yyyyMM"));
             // Fills the monthly revenue work table before RevenueReport reads the same month
             // range.
             MonthlyRevenue(db, from, to);
             return RevenueReport(from, to);
         }},
    };
}

} // namespace reports
