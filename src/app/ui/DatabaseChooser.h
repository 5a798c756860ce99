#pragma once
#include <QStringList>

class QWidget;

// The database chooser "QTX Mirabox program adatbázis választás". names: the display names,
// folders: the folder of each entry. Returns the chosen index or -1 on cancel. OK and a
// double-click accept an entry only through admin::AcceptDatabaseFolder; a refused one keeps the
// chooser open.
int ChooseDatabase(const QStringList &names, const QStringList &folders, const QString &workFolder,
                   QWidget *parent = nullptr);
