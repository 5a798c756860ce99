#pragma once
// "Cikkszám karton" (frm_CikkKarton): the stock card rows of one item in the order written, with
// the jump to the document behind a row, the stored correction of an 'L' row, the item switch,
// single corrections, print and export.
#include "widgets/Dialog.h"
#include "listmodel/SqlListModel.h"

#include <QDate>
#include <functional>

class ListView;
class QAction;
class QLabel;
class QMenu;

struct StockCardResult {
    int mozgas = -1;            // the document chosen with "Ugrás"; -1 when closed otherwise
    bool registerRow = false;   // the row current at closing came from the cash register (G, P)
};

// Opens the browser for the item; with an empty code the stock item picker (or a new item) comes
// first, and cancelling it opens nothing.
StockCardResult OpenStockCard(QWidget *parent, const QString &cikkszam);

// Colours of a stock card row: deleted rows red, issues green, sales blue, register rows purple.
RowColours StockCardRowColours(const SqlListModel::Row &row);

class StockCardWindow : public MiraDialog {
    Q_OBJECT
public:
    StockCardWindow(const QString &cikkszam, QWidget *parent = nullptr);    // throws DbError

    QString item() const { return m_code; }
    void showItem(const QString &cikkszam);     // throws DbError
    void jump();                                // "Ugrás"
    void correct(int direction);
    void pickOtherItem();
    void print();
    // What the window was closed with: the jump's document (-1 without a jump) and the row's kind.
    StockCardResult chosen() const;

    // The dialogs it opens, replaceable in tests.
    std::function<void(int mozgas)> showCorrection;
    std::function<int(const QString &cikkszam, int direction)> bookCorrection;
    std::function<bool(QDate &from, QDate &to)> askPeriod;

protected:
    void showEvent(QShowEvent *e) override;

private:
    ListView *list;
    QAction *aKorrBevet, *aKorrKiadas, *aCikkszam, *aNyomtat, *aExcelbe, *aHtml, *aUgras, *aBezar;
    QMenu *popup;
    void updateStatus();
    QLabel *heading, *counterPanel, *remarkPanel;
    QString m_code;
    int m_chosen = -1;
    bool m_shown = false;
};
