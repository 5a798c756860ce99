#pragma once
// The stock, price-list and movement reports behind the selection dialogs, the stock-change
// window (frm_KeszletValtozas) and the document search (BizKeres).
#include "widgets/Dialog.h"

#include <QDate>
#include <functional>

class ListView;
class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;

namespace reports {

// Hands the item-list, item-moves, movements and price-list requests of the selection dialogs to
// these reports; requests of kinds they do not make go on to the handler registered before.
void RegisterStockReportRequests();

// "Mi történt?": the period (a month back until today), then the report.
void RunWhatHappened(QWidget *parent);
// "Készletváltozások időszakra": the period (today for both), then the window.
void OpenStockChange(QWidget *parent);

class StockChangeWindow : public MiraDialog {
    Q_OBJECT
public:
    StockChangeWindow(const QDate &from, const QDate &to, QWidget *parent = nullptr);   // throws DbError

    void setPeriod(const QDate &from, const QDate &to);     // throws DbError
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    QString mailText() const;                               // throws DbError

    std::function<bool(QDate &from, QDate &to)> askPeriod;     // replaceable in tests

protected:
    void showEvent(QShowEvent *e) override;

private:
    ListView *list;
    QAction *aDatum, *aNyomtat, *aNyomtatKep, *aExcelbe, *aLevel, *aBezar;
    QMenu *popup;
    QLabel *periodPanel, *counterPanel;
    QDate m_from, m_to;
    bool m_shown = false;
};

// BizKeres, "Bizonylat keresés": the types of allowedTypes (in the type table's order) and a
// number. True on OK with the chosen type and the number (-1 when the text names none).
class DocumentSearchDialog : public MiraDialog {
    Q_OBJECT
public:
    DocumentSearchDialog(const QString &allowedTypes, QWidget *parent = nullptr);
    QString type() const;
    int number() const;

private:
    QButtonGroup *types;
    QLineEdit *edSzam;
    QStringList m_codes;
};
bool AskDocumentNumber(QWidget *parent, const QString &allowedTypes, QString &type, int &number);
// The document's id (mozgas) of that type and number; -1 when there is none.
int FindDocument(const QString &type, int number);

} // namespace reports
