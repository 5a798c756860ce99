#pragma once
// Matching typed text against a text field ignoring letter case, accented letters included.
// The embedded engine folds ASCII letters only (UPPER, LIKE, NOCASE), so there each letter becomes
// a class of its two cases in a GLOB pattern; a server folds every letter with UPPER.
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace store {

enum class TextMatch { Contains, StartsWith, Equals };

// A condition that field matches text as told; the value is appended to binds. Characters typed
// by the user are never wildcards. field must be a checked identifier.
QString matchIgnoringCase(const QSqlDatabase &d, const QString &field, const QString &text, TextMatch how, QVariantList &binds);

// The longest run of text's ASCII characters that have no case (digits, punctuation, spaces),
// empty when it is only spaces: a field whose upper-cased form holds text holds this run as it
// stands, so a server can test it before it upper-cases the field.
QString caselessRun(const QString &text);

// On the server, `UPPER(field) LIKE '%text%'` preceded by the cheap test of text's caseless run
// (the upper-cased pattern appended to binds, as matchIgnoringCase does).
QString serverContains(const QString &field, const QString &text, QVariantList &binds);

} // namespace store
