#pragma once
// The detailed search "Részletes keresése" (frm_Keres) over items, customers or suppliers: a text,
// one of three methods, and the rows found on the "Eredmény" tab.
#include "masterdata/ItemSearch.h"

#include <QDialog>

class ListView;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class DetailedSearchDialog : public QDialog {
    Q_OBJECT
public:
    DetailedSearchDialog(masterdata::SearchTarget target, QWidget *parent = nullptr);

    masterdata::SearchMethod method() const;
    // "Keres": false (with the error) when nothing was found.
    bool search();
    QVariant foundKey() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    ListView *list;
    QTabWidget *tabs;
    QLineEdit *edSzoveg;
    QRadioButton *rbBarhol, *rbEleje, *rbEgyezo;
    QPushButton *btnKeres, *btnBezar1, *btnMegvan, *btnBezar2;
    masterdata::SearchTarget m_target;
    bool m_shown = false;
};
