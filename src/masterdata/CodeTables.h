#pragma once
// The four small code tables (origins, categories, units, cash-box types): one row shape, one
// set of store operations, the differences kept in one table of definitions.
#include <QSqlDatabase>
#include <QString>

namespace masterdata {

enum class CodeTable { Origin, Category, Unit, CashBoxType };

// How a typed code is folded before it is stored.
enum class CodeFolding {
    ItemCode,   // NormalizeItemCode: müa -> MUA
    None,       // as typed
    Capitals,   // upper case
};

struct CodeTableDef {
    CodeTable which;
    QString table;
    QString codeField;
    QString nameField;      // empty: the table has only its code
    bool hasSign = false;   // szorzo: 1 income, -1 expense
    CodeFolding folding;
};

const CodeTableDef &codeTableDef(CodeTable which);

struct CodeRow {
    QString code;
    QString name;
    int szorzo = 1;
};

QString foldCode(CodeTable which, const QString &typed);

// Throws DbError when the code is not stored.
CodeRow readCodeRow(const QSqlDatabase &d, CodeTable which, const QString &code);
// Insert a row, or update the row stored under originalCode (its code may change). The store
// refuses duplicate codes, an empty code and over-long texts with DbError. Fields the table
// carries beyond the row (kategoria's orabertip, normaora) are left as they are.
void insertCodeRow(const QSqlDatabase &d, CodeTable which, const CodeRow &row);
void updateCodeRow(const QSqlDatabase &d, CodeTable which, const QString &originalCode, const CodeRow &row);
// Physical delete; rows that use the code keep it.
void deleteCodeRow(const QSqlDatabase &d, CodeTable which, const QString &code);

} // namespace masterdata
