#pragma once
#include <QStringList>

class QWidget;

// The database chooser "QTX Mirabox program adatbázis választás". names: the display names,
// folders: the folder of each entry. Returns the chosen index or -1 on cancel. OK accepts only
// an existing folder ("Nem létező adatbázis mappa"); a double-click accepts without the check.
int ChooseDatabase(const QStringList &names, const QStringList &folders, QWidget *parent = nullptr);
