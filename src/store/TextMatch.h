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

// On the server, the plain test of text's caseless run a field must pass to hold text in any case,
// its pattern appended to binds; empty when text has no such run. Tested before the field is
// folded: folding costs some 0.2 µs a row there, the plain test a third of that, and most fields
// lack the digits or signs a text holds.
QString caselessRunTest(const QString &field, const QString &text, QVariantList &binds);

// On the server, `UPPER(field) LIKE '%text%'` after caselessRunTest (its values appended to binds,
// as matchIgnoringCase does).
QString serverContains(const QString &field, const QString &text, QVariantList &binds);

} // namespace store
