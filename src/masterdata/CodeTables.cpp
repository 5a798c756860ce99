/*
 * Looks up a code table's definition and builds its read, insert, update and delete statements
 * from it. rowFields and rowValues give the same column order (code, then the name if the table
 * has one, then szorzo if it has a sign), so the placeholders, the bound values and the read-back
 * positions line up. foldCode picks how a typed code is folded from the same definition.
 */
#include "masterdata/CodeTables.h"

#include "base/ItemCode.h"
#include "store/Sql.h"

#include <QStringList>

namespace masterdata {

const CodeTableDef &codeTableDef(CodeTable which)
{
    // Indexed by the enum's value, so the entries must stay in the enum's order (Origin, Category,
    // Unit, CashBoxType); a new table needs an entry at its enum position. Built once, on the
    // first call.
    static const CodeTableDef defs[] = {
        {CodeTable::Origin, QStringLiteral("szarmazas"), QStringLiteral("szarmazas"), QStringLiteral("szarmazas_nev"), false,
         CodeFolding::ItemCode},
        {CodeTable::Category, QStringLiteral("kategoria"), QStringLiteral("kategoria"), QStringLiteral("kategoria_nev"), false,
         CodeFolding::ItemCode},
        {CodeTable::Unit, QStringLiteral("mert"), QStringLiteral("mert"), QString(), false, CodeFolding::None},
        {CodeTable::CashBoxType, QStringLiteral("cassatip"), QStringLiteral("cassatip"), QStringLiteral("cassatip_nev"), true,
         CodeFolding::Capitals},
    };
    // For example, CashBoxType is 3 and takes the fourth entry.
    return defs[static_cast<int>(which)];
}

QString foldCode(CodeTable which, const QString &typed)
{
    switch (codeTableDef(which).folding) {
    case CodeFolding::ItemCode: return NormalizeItemCode(typed);
    case CodeFolding::Capitals: return typed.toUpper();
    // Unit folds nothing; the typed code falls through and is returned unchanged.
    case CodeFolding::None: break;
    }
    return typed;
}

namespace {

// The stored fields of a row, in a fixed order, with their values.
QStringList rowFields(const CodeTableDef &t)
{
    QStringList f{t.codeField};
    if (!t.nameField.isEmpty()) f << t.nameField;
    if (t.hasSign) f << QStringLiteral("szorzo");
    return f;
}

// Values in rowFields' order, so the n-th value goes to the n-th column.
QVariantList rowValues(const CodeTableDef &t, const CodeRow &r)
{
    // An empty code goes in as NULL, so the store refuses it like any missing key.
    QVariantList v{r.code.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(r.code)};
    if (!t.nameField.isEmpty()) v << r.name;
    if (t.hasSign) v << r.szorzo;
    return v;
}

} // namespace

// The code is matched exactly with =, so it must already be folded as stored.
CodeRow readCodeRow(const QSqlDatabase &d, CodeTable which, const QString &code)
{
    const CodeTableDef &t = codeTableDef(which);
    QSqlQuery q = store::run(d, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(rowFields(t).join(u','), t.table, t.codeField),
                             {code});
    if (!q.next()) throw DbError(QStringLiteral("Nincs ilyen kód: %1").arg(code));
    CodeRow r;
    // The position advances only for the fields the table has: Unit reads only position 0,
    // CashBoxType reads code 0, name 1 and szorzo 2.
    int i = 0;
    r.code = q.value(i++).toString();
    if (!t.nameField.isEmpty()) r.name = q.value(i++).toString();
    if (t.hasSign) r.szorzo = q.value(i++).toInt();
    return r;
}

void insertCodeRow(const QSqlDatabase &d, CodeTable which, const CodeRow &row)
{
    const CodeTableDef &t = codeTableDef(which);
    const QStringList fields = rowFields(t);
    QStringList marks;
    for (int i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
    store::run(d, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.table, fields.join(u','), marks.join(u',')),
               rowValues(t, row));
}

void updateCodeRow(const QSqlDatabase &d, CodeTable which, const QString &originalCode, const CodeRow &row)
{
    const CodeTableDef &t = codeTableDef(which);
    QStringList sets;
    for (const QString &f : rowFields(t)) sets << f + QStringLiteral("=?");
    // The code field is among the SET fields, so a row can be renamed; the original code is bound
    // last, for the WHERE's trailing placeholder.
    store::run(d, QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(t.table, sets.join(u','), t.codeField),
               rowValues(t, row) + QVariantList{originalCode});
}

void deleteCodeRow(const QSqlDatabase &d, CodeTable which, const QString &code)
{
    const CodeTableDef &t = codeTableDef(which);
    store::run(d, QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(t.table, t.codeField), {code});
}

} // namespace masterdata
