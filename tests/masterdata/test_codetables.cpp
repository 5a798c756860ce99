// The code tables' store operations and code folding.
#include "TestSupport.h"
#include "masterdata/CodeTables.h"
#include "store/Sql.h"

using namespace masterdata;

namespace {
// Adds nothing to testsupport::DbTest; the tests below reach the database through its db().
class CodeTableTest : public testsupport::DbTest {};

// Calls f and returns the message of a DbError it throws, or an empty string when f returns
// normally. Other exception types pass through to the test. The store test checks either that the
// result is non-empty or that it names a table or field.
QString refusal(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}
} // namespace

// Each case pairs a typed code with what foldCode must give for its table. Origin and Category
// upper-case and drop accents ("kötő" gives "KOTO"). Unit keeps the text as typed ("óra" stays
// "óra"). CashBoxType upper-cases but keeps the accent ("é" gives "É").
TEST(CodeTableFolding, EachTableFoldsItsOwnWay)
{
    const struct {
        CodeTable t;
        const char *typed, *stored;
    } cases[] = {
        {CodeTable::Origin, "müa", "MUA"},
        {CodeTable::Category, "kötő", "KOTO"},
        {CodeTable::Unit, "db", "db"},
        {CodeTable::Unit, "óra", "óra"},
        {CodeTable::CashBoxType, "é", "É"},
        {CodeTable::CashBoxType, "k", "K"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(foldCode(c.t, QString::fromUtf8(c.typed)).toStdString(), c.stored);
    }
}

// For every table the test inserts Q, reads it back, renames it to W and deletes it, and the row
// count must end where it started. The name reads back only for tables with a name field. The sign
// -1 is kept only where hasSign is set; otherwise it reads back as 1.
TEST_F(CodeTableTest, InsertUpdateDeleteEveryTable)
{
    for (CodeTable t : {CodeTable::Origin, CodeTable::Category, CodeTable::Unit, CodeTable::CashBoxType}) {
        const CodeTableDef &d = codeTableDef(t);
        SCOPED_TRACE(d.table.toStdString());
        const int before = SqlInt("SELECT COUNT(*) FROM " + d.table, 0);
        insertCodeRow(db(), t, {"Q", "Próba", -1});
        CodeRow r = readCodeRow(db(), t, "Q");
        EXPECT_EQ(r.name, d.nameField.isEmpty() ? "" : "Próba");
        EXPECT_EQ(r.szorzo, d.hasSign ? -1 : 1);
        updateCodeRow(db(), t, "Q", {"W", "Más", 1});
        EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM " + d.table + " WHERE " + d.codeField + "='Q'", -1), 0);
        EXPECT_EQ(readCodeRow(db(), t, "W").szorzo, 1);
        deleteCodeRow(db(), t, "W");
        EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM " + d.table, 0), before);
    }
}

// The update writes only the code and the name: orabertip and normaora, set here by plain SQL,
// must come through the rename to SZERV.
TEST_F(CodeTableTest, UpdateKeepsTheCategoryFieldsItDoesNotEdit)
{
    ExecSql("INSERT INTO kategoria (kategoria, kategoria_nev, orabertip, normaora) VALUES ('SZ', 'Szerviz', 3, 1.5)");
    updateCodeRow(db(), CodeTable::Category, "SZ", {"SZERV", "Szerviz munka"});
    EXPECT_EQ(SqlInt("SELECT orabertip FROM kategoria WHERE kategoria='SZERV'", 0), 3);
    EXPECT_DOUBLE_EQ(SqlFloat("SELECT normaora FROM kategoria WHERE kategoria='SZERV'", 0), 1.5);
}

// Two cases are refusals without a length limit: a second HU2, and renaming HU2 to HU. A third is
// an empty Unit code. For too-long values the message must name the table or field. The last check
// shows that none of the refused calls touched the first HU2 row.
TEST_F(CodeTableTest, StoreRefusesDuplicateEmptyAndOverLongCodes)
{
    insertCodeRow(db(), CodeTable::Origin, {"HU2", "Magyar"});
    EXPECT_FALSE(refusal([&] { insertCodeRow(db(), CodeTable::Origin, {"HU2", "Másik"}); }).isEmpty());
    EXPECT_FALSE(refusal([&] { updateCodeRow(db(), CodeTable::Origin, "HU2", {"HU", "Ütközik"}); }).isEmpty());
    EXPECT_FALSE(refusal([&] { insertCodeRow(db(), CodeTable::Unit, {"", ""}); }).isEmpty());
    EXPECT_TRUE(refusal([&] { insertCodeRow(db(), CodeTable::Origin, {"ABCDEFGHIJK", "x"}); }).contains("szarmazas"));
    EXPECT_TRUE(refusal([&] { insertCodeRow(db(), CodeTable::CashBoxType, {"XY", "x", 1}); }).contains("cassatip"));
    EXPECT_TRUE(refusal([&] { insertCodeRow(db(), CodeTable::Category, {"K1", QString(31, u'n')}); }).contains("kategoria_nev"));
    EXPECT_EQ(SqlText("SELECT szarmazas_nev FROM szarmazas WHERE szarmazas='HU2'", {}), "Magyar");
}
