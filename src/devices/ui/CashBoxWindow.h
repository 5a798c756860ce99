#pragma once
// "Kassza": the cash box ledger with its manual entry and day filter.
#include "widgets/Dialog.h"
#include "widgets/ListView.h"

#include <QDate>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

// The main window's "Kassza" (F12): the window, modally. The caller checks the right
// (admin::CheckRight("aKassa")) before calling.
void OpenCashBox(QWidget *parent);

// The ledger as the window lists it: entries whose cash type exists, in entry order, with the
// opening balance derived from the closing one and the change.
ListConfig CashBoxListConfig();
// A negative change in red, yellow while the row is selected.
RowColours CashBoxRowColours(const SqlListModel::Row &row);

class CashBoxWindow : public MiraDialog {
    Q_OBJECT
public:
    // Throws DbError when the ledger cannot be read.
    explicit CashBoxWindow(QWidget *parent = nullptr);

    // The two dialogs the actions open; tests put their own answers here.
    std::function<QString()> pickType;          // cash type code, empty when cancelled
    std::function<bool(QDate &)> askDay;        // false when cancelled

    void newEntry();                            // "Új sor"
    void setDayFilter(bool on);                 // "Dátum szűrés" turned on (asks the day) or off
    void exportCsv();                           // "Excelbe...": the ledger's query, as filtered
    void exportHtml();                          // "Html export": the grid, title "Kassza"
    QDate filterDay() const { return m_day; }   // null while the filter is off

protected:
    void showEvent(QShowEvent *e) override;

private:
    ListView *list;
    QAction *aUj, *aSzur, *aNyomtat, *aNyomtatKep, *aExcelbe, *aHtml, *aBezar;
    QMenu *popup;
    QLabel *counterPanel;
    QToolButton *btnNyomtat;
    QDate m_day;
    bool m_shown = false;
};
