#pragma once
// Changing the settings record: the beallit fields the settings dialog edits, stored in one
// transaction and read back into the live record, so every reader sees the new values at once.
#include "store/Settings.h"

#include <QList>
#include <functional>
#include <variant>

namespace store {

// One edited field of the beallit row and its member in TBeall. Flags are stored as 'I'/'N'.
struct SettingsField {
    const char *name;
    std::variant<bool TBeall::*, int TBeall::*, QString TBeall::*> member;
};

// Every beallit field the settings dialog edits.
const QList<SettingsField> &editedSettingsFields();

// Stores the edited fields of `values` into the beallit row (created when missing) and reloads
// `live` from the database. Throws DbError; the row is then unchanged and live is not touched.
void changeSettings(const QSqlDatabase &d, const TBeall &values, TBeall &live);

// Reads the record again into live (after the dialog closes, whichever button closed it).
void reloadSettings(const QSqlDatabase &d, TBeall &live);

// The record's values that live in the program INI and change as the user works (category
// filter, the pickers' search modes, the export, PDF and import folders) change only through
// changeSessionValues: it applies `change` to the live record and hands the record to the saver,
// which the program registers at start to write the INI keys (the file itself is saved at exit).
// Without a saver (tests, the command line) only the record changes.
using SessionSaver = std::function<void(const TBeall &)>;
void setSessionSaver(SessionSaver saver);    // an empty one unregisters
void changeSessionValues(const std::function<void(TBeall &)> &change);
// Hands the live record to the saver once more (at exit); nothing without a saver.
void saveSessionValues();

} // namespace store
