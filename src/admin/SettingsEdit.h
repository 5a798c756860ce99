#pragma once
// The settings dialog's edit: the beallit fields and the seven INI-held values in one working
// copy, checked and stored headless; the window only shows and collects them.
#include "store/Settings.h"

#include <QSqlDatabase>
#include <QStringList>

class IniFile;

namespace admin {

class SettingsEdit {
public:
    // Opening: the record as stored now, the INI-held values as the running program has them.
    SettingsEdit(const QSqlDatabase &d, const TBeall &live);

    TBeall values;   // edit these (record fields and databaseFolder, archivePath, htmlPath, printer*)

    // "Ügyfél a gyorseladáshoz": the name of values.gyorsugyfel, empty when none.
    QString quickSaleCustomerName() const;
    // The picker's choice (a partner id); -1 leaves it as it was.
    void pickQuickSaleCustomer(int id);
    // The choices of the free-column drop-downs: every item field, sorted, after an empty entry.
    QStringList itemFieldChoices() const;

    // Empty when the values may be stored, else the Hungarian message of the first problem. A
    // folder is checked only when it was changed here: one that has gone since the start (or a
    // default not made yet) must not keep every other setting from being stored.
    QString check() const;

    // "OK": the right again, the checks, the record stored and live reloaded, the INI-held values
    // copied into live and the printers into ini (when given), then the restart warning. A refusal
    // or a failed store shows its message and returns false; nothing is changed then.
    bool store(TBeall &live, IniFile *ini);

private:
    QSqlDatabase m_db;
    TBeall m_opened;   // the values the dialog opened with
};

// A number picture is usable when it shows the digits of a number (the general format, empty,
// counts). A picture of nothing but literal text would blank every amount.
bool pictureShowsDigits(const QString &picture);

} // namespace admin
