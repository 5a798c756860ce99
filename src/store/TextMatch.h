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

} // namespace store
