#pragma once
// The text notice of a document for its customer: recipient, subject and the body lines of the
// sending window, composed from the document, its lines, the customer and the owner record.
#include <QSqlDatabase>
#include <QStringList>

struct TBeall;

namespace comm {

struct DocumentNotice {
    QString recipient;    // the customer's e-mail address
    QString subject;      // the name of the document's type
    QStringList lines;
    QString body() const { return lines.join(QStringLiteral("\r\n")); }
};

// Cut, or filled with blanks on the right, to exactly n characters.
QString padTo(const QString &s, int n);
// Filled with blanks on the left to at least n characters (never cut).
QString rightIn(const QString &s, int n);

// productNumbers: list product numbers (termekszam) instead of item codes; only documents of type
// "R" may ask for it. A document without lines gives the header part, total and remark.
// Throws DbError; an unknown document gives empty fields and no lines.
DocumentNotice buildDocumentNotice(const QSqlDatabase &d, int mozgas, const TBeall &b, bool productNumbers);

// The notice as "E-Mail" of the documents page makes it: for type "R" the question
// "Cikkszámot használjam termékszám helyett?" decides (No: product numbers).
DocumentNotice DocumentNoticeFlow(const QSqlDatabase &d, int mozgas, const TBeall &b);

} // namespace comm
