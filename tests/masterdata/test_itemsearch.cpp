// The conditions behind the item picker and the detailed search.
#include "TestSupport.h"
#include "masterdata/ItemSearch.h"
#include "store/Sql.h"

#include <QSqlQuery>

using namespace masterdata;

namespace {

// Fixture seeding items and partners that differ from one another in a flag, stock, shelf or text,
// so each expected list shows which rows a filter keeps.
class ItemSearch : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // code, name, fiktiv, torolve, db, polc, termekszam, megjegyzes, szarmazas
        const QList<QVariantList> items{
            {"ALMA1", "Alma jonatán", "N", "N", 5, "p1", "T-100", QVariant(), "HU"},
            {"ALMA2", "alma starking", "N", "N", 0, QVariant(), QVariant(), "piros", QVariant()},
            {"KOT1", "Kötőelem M6", "N", "N", 3, "raktár", QVariant(), QVariant(), QVariant()},
            {"SZOLG", "Alma szállítás", "I", "N", 0, QVariant(), QVariant(), QVariant(), QVariant()},
            {"TOROLT", "Alma régi", "N", "I", 9, "p1", "T-100", QVariant(), QVariant()},
            {"P50", "50% kedvezmény", "N", "N", -1, QVariant(), QVariant(), QVariant(), QVariant()},
            {"P500", "500 kedvezmény_x", "N", "N", 1, QVariant(), QVariant(), QVariant(), QVariant()},
        };
        for (const QVariantList &i : items)
            ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, "
                                   "fiktiv, torolve, db, polc, termekszam, megjegyzes, szarmazas) "
                                   "VALUES (?, ?, 'ALT', 'db', 0, 0, 0, ?, ?, ?, ?, ?, ?, ?)"),
                    i);
        // id, name, contact, town, email, vevo, torolve
        const QList<QVariantList> partners{
            {1, "Kovács Bt", "Kiss Ödön", "Szeged", "kovacs@bt.hu", "I", "N"},
            {2, "Kovács Szállító", "Nagy Éva", "Pécs", QVariant(), "N", "N"},
            {3, "Kovács Régi", "Ödön", "Szeged", QVariant(), "I", "I"},
            {4, "Ödön és társa", "Kovács", "Győr", QVariant(), "I", "N"},
        };
        for (const QVariantList &p : partners)
            ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, kapcsolat, cim_varos, emil, vevo, torolve) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    p);
    }
    // Splices the condition's where text into a query over cikkszam and binds its values. Codes
    // come back in code order, so the expected lists are sorted.
    QStringList picked(ItemPickKind kind, bool stock, const QString &text)
    {
        const SqlCondition c = PickerFilter(kind, stock, text);
        QSqlQuery q = store::run(QStringLiteral("SELECT cikkszam FROM cikkszam WHERE %1 ORDER BY cikkszam").arg(c.where), c.binds);
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    // Converts the returned key values to strings: item codes for items, partner ids for partners.
    QStringList found(SearchTarget t, SearchMethod m, const QString &text)
    {
        QStringList out;
        for (const QVariant &v : FindDetailed(db(), t, m, text)) out << v.toString();
        return out;
    }
};

TEST_F(ItemSearch, PickerRowsByMemberStockFilterAndFilterText)
{
    using K = ItemPickKind;
    // Items with torolve 'I' never appear, and the stock kinds drop fiktiv 'I'. The stock flag
    // drops db 0 but keeps -1. The text matches the name without regard to case, accented letters
    // included, and '%' and '_' match only themselves. So "m_ny" finds nothing, while "y_" finds
    // the name with an underscore.
    const struct {
        K kind;
        bool stock;
        const char *text;
        QStringList want;
    } cases[] = {
        {K::PickItem, false, "", {"ALMA1", "ALMA2", "KOT1", "P50", "P500", "SZOLG"}},
        {K::PickStockItem, false, "", {"ALMA1", "ALMA2", "KOT1", "P50", "P500"}},
        {K::PickItem, false, "alma", {"ALMA1", "ALMA2", "SZOLG"}},
        // A stock member never offers a service, in filter mode neither.
        {K::PickStockItem, false, "alma", {"ALMA1", "ALMA2"}},
        {K::PickStockItemOrNew, false, "szállítás", {}},
        {K::PickStockItem, true, "alma", {"ALMA1"}},
        {K::PickItem, true, "", {"ALMA1", "KOT1", "P50", "P500"}},          // negative stock is not zero
        // Accented letters in either case, wildcards typed by the user taken literally.
        {K::PickItem, false, "KÖTŐ", {"KOT1"}},
        {K::PickItem, false, "kötő", {"KOT1"}},
        {K::PickItem, false, "50%", {"P50"}},
        {K::PickItem, false, "m_ny", {}},
        {K::PickItem, false, "y_", {"P500"}},
        {K::PickItem, false, "'; DROP TABLE cikkszam; --", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(picked(c.kind, c.stock, QString::fromUtf8(c.text)), c.want);
    }
}

TEST(ItemSearchValues, NumericSortColumnSearchesAWholeNumber)
{
    const struct {
        const char *typed;
        int want;
    } cases[] = {{"12", 12}, {"a12b", 12}, {" 7 ", 7}, {"1,5", 0}, {"2.0", 0}, {"", 0}, {"abc", 0}, {"99999999999", 0}};
    for (const auto &c : cases) EXPECT_EQ(NumericSearchValue(c.typed), c.want) << c.typed;
    // Sort column index 0 maps to the code and 1 to the name.
    EXPECT_EQ(PickerSortField(0), "cikkszam");
    EXPECT_EQ(PickerSortField(1), "cikkszam_nev");
}

TEST_F(ItemSearch, DetailedSearchMethodsAndTheirFilters)
{
    using T = SearchTarget;
    using M = SearchMethod;
    // Items Anywhere matches code, name, category, polc, termekszam, megjegyzes and szarmazas;
    // "p1" finds only ALMA1 because TOROLT is skipped. Start looks at the name only, so "KOT"
    // misses KOT1, and Exact needs the whole name in any case. For partners, Customers need vevo
    // 'I' and Suppliers 'N'. Partner 4 is found by its contact, and 1 by its town, email or the
    // start of its contact.
    const struct {
        T target;
        M method;
        const char *text;
        QStringList want;
    } cases[] = {
        // Items, anywhere: code, name, shelf, product number, remark, origin; never a deleted item.
        {T::Items, M::Anywhere, "alma", {"ALMA1", "ALMA2", "SZOLG"}},
        {T::Items, M::Anywhere, "p1", {"ALMA1"}},
        {T::Items, M::Anywhere, "t-100", {"ALMA1"}},
        {T::Items, M::Anywhere, "PIROS", {"ALMA2"}},
        {T::Items, M::Anywhere, "hu", {"ALMA1"}},
        {T::Items, M::Anywhere, "kot", {"KOT1"}},
        {T::Items, M::Anywhere, "alt", {"ALMA1", "ALMA2", "KOT1", "P50", "P500", "SZOLG"}},     // the category
        {T::Items, M::Anywhere, "50%", {"P50"}},
        // Items, start of the name only (not the code), any case.
        {T::Items, M::Start, "ALMA", {"ALMA1", "ALMA2", "SZOLG"}},
        {T::Items, M::Start, "kötő", {"KOT1"}},
        {T::Items, M::Start, "KOT", {}},
        {T::Items, M::Start, "jonatán", {}},
        {T::Items, M::Exact, "alma JONATÁN", {"ALMA1"}},
        {T::Items, M::Exact, "alma", {}},
        {T::Items, M::Exact, "Alma régi", {}},
        // Partners: only live ones of the page's kind.
        {T::Customers, M::Anywhere, "kovács", {"1", "4"}},
        {T::Suppliers, M::Anywhere, "kovács", {"2"}},
        {T::Customers, M::Anywhere, "szeged", {"1"}},
        {T::Customers, M::Anywhere, "@BT.", {"1"}},
        {T::Customers, M::Start, "ödön", {"4"}},
        {T::Customers, M::Start, "KISS", {"1"}},
        {T::Customers, M::Exact, "kovács", {"4"}},
        {T::Customers, M::Exact, "Kovács B", {}},
        {T::Suppliers, M::Start, "nagy", {"2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(found(c.target, c.method, QString::fromUtf8(c.text)), c.want);
    }
}

} // namespace
