/*
 * Lists the stock, price-list, snapshot and movement reports as catalog entries. The entry helper
 * adapts a builder that needs only the parameters, and it ignores the database and settings. The
 * priceList helper fixes a PriceList kind into a builder that also reads the database. findReport
 * searches the list in this order.
 */
#include "reports/StockCatalog.h"

#include "base/ItemCode.h"
#include "reports/MovementReports.h"
#include "reports/StockReports.h"

namespace reports {

namespace {

using P = ReportParams;
using Db = QSqlDatabase;

// The id is read as Latin-1, so it must be ASCII. The title is read as UTF-8, so accented names
// survive. The builder is copied into the lambda.
template <typename F>
CatalogEntry entry(const char *id, const char *title, unsigned needs, F build)
{
    return {QLatin1String(id), QString::fromUtf8(title), needs,
            [build](const Db &, const TBeall &, const P &p) { return build(p); }};
}

CatalogEntry priceList(const char *id, PriceList kind)
{
    // Every price-list variant gets the same title; only the id and the kind differ.
    return {QLatin1String(id), QStringLiteral("Árlista"), NeedCategory,
            [kind](const Db &db, const TBeall &, const P &p) { return PriceListReport(db, kind, p.categoryFrom, p.categoryTo); }};
}

} // namespace

QList<CatalogEntry> StockReportCatalog()
{
    // qrKeszletMin reuses StockReport with zero stock on and minimum mode on. qrKeszletMent passes
    // its day as yyyy.MM.dd text, and the snapshot query compares cikkment.datum with that text.
    // Item codes go through NormalizeItemCode before they reach the builders.
    return {
        entry("qrCikkszam", "Cikktörzs", NeedCategory, [](const P &p) { return ItemListReport(p.categoryFrom, p.categoryTo); }),
        entry("qrKeszlet", "Raktári készletek", NeedCategory,
              [](const P &p) { return StockReport(p.categoryFrom, p.categoryTo, p.zeroStock); }),
        entry("qrKeszletMin", "Minimumkészlet alatti cikkek", NeedCategory,
              [](const P &p) { return StockReport(p.categoryFrom, p.categoryTo, true, true); }),
        entry("qrKeszlet2", "Raktári készletek (kereskedelmi áron)", NeedCategory,
              [](const P &p) { return StockRetailReport(p.categoryFrom, p.categoryTo, p.zeroStock); }),
        entry("qrLeltarlap", "Leltárfelvételi lap", NeedCategory,
              [](const P &p) { return CountSheetReport(p.categoryFrom, p.categoryTo); }),
        priceList("qrArlista", PriceList::Detailed),
        priceList("qrArlista_nev", PriceList::DetailedByName),
        priceList("qrArlista2", PriceList::TwoColumns),
        priceList("qrArlista2_nev", PriceList::TwoColumnsByName),
        priceList("qrArlista3", PriceList::Compact),
        entry("qrKeszletMent", "Raktári készletek mentése", NeedDay,
              [](const P &p) { return SnapshotReport(p.from.toString(QStringLiteral("yyyy.MM.dd"))); }),
        entry("qrEgyCikkMozog", "Egy cikk mozgásai", NeedPeriod | NeedItem,
              [](const P &p) { return ItemMovesReport(NormalizeItemCode(p.item), p.from, p.to); }),
        entry("qrCikkKarton", "Cikk karton", NeedPeriod | NeedItem,
              [](const P &p) { return StockCardReport(NormalizeItemCode(p.item), p.from, p.to); }),
        entry("qrMozogCikk", "Cikkek mozgásai", NeedPeriod | NeedType,
              [](const P &p) { return MovedItemsReport(p.type, p.from, p.to); }),
        entry("qrMozgasOssz", "Mozgás típus összegzés", NeedPeriod | NeedType,
              [](const P &p) { return MovementSummaryReport(p.type, p.from, p.to); }),
        entry("qrMiTortent", "Mi történt?", NeedPeriod, [](const P &p) { return WhatHappenedReport(p.from, p.to); }),
        entry("qrKeszletValtozas", "Készletváltozások", NeedPeriod,
              [](const P &p) { return StockChangeReport(p.from, p.to); }),
    };
}

} // namespace reports
