#pragma once
// Stock corrections without a document: the single correction dialog (frm_LeltarKorr) that the
// stock card browser opens, and the stock modification window (frm_KeszletModosit).
#include "widgets/Dialog.h"

#include <QDate>

class ListView;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class WorkColumnDelegate;

// "Korr.bevét" (+1) / "Korr.kiadás" (-1) of the stock card browser: the dialog for the item and,
// on OK, the booking. Returns the correction number, 0 when cancelled. The caller refreshes its
// stock card afterwards.
int CorrectStock(QWidget *parent, const QString &cikkszam, int direction);
// "Ugrás" on an 'L' stock card row: the stored correction, read-only. False when there is none.
bool ShowStockCorrection(QWidget *parent, int mozgas);
// The main window's "Készletek módosítása". The caller checks the right (aKeszletModosit) and
// refreshes its item list afterwards.
void ModifyStocks(QWidget *parent);

class StockCorrectionDialog : public MiraDialog {
    Q_OBJECT
public:
    // A new correction of the item in the direction.
    StockCorrectionDialog(const QString &cikkszam, int direction, QWidget *parent = nullptr);
    // A stored correction, read-only (throws DbError when there is none).
    StockCorrectionDialog(int mozgas, QWidget *parent = nullptr);

    int bookedNumber() const { return m_number; }

    void accept() override;

private:
    QTabWidget *tabs;
    QLineEdit *edCikkszam, *edDatum, *edKorrekcio;
    QPlainTextEdit *edMegjegyzes;
    QPushButton *btnOk, *btnCancel;
    void build();
    QString m_code;
    int m_direction = 1;
    int m_number = 0;
};

class StockModificationWindow : public MiraDialog {
    Q_OBJECT
public:
    explicit StockModificationWindow(QWidget *parent = nullptr);   // throws DbError

    void reset();       // "Alaphelyzet"
    void modify();      // "Módosít"

protected:
    void showEvent(QShowEvent *e) override;

private:
    ListView *list;
    WorkColumnDelegate *delegate;
    QAction *aAlaphelyzet, *aModosit, *aNyomtat, *aNyomtatKep, *aExcelbe, *aHtml, *aBezar;
    QMenu *popup;
    QLabel *counterPanel;
    QProgressBar *progress;
    bool m_shown = false;
};
