#pragma once
// The item editor "Cikktörzs" (frm_TorzsCikkszam): basic data, picture and cash-register tabs,
// each with its own OK and "Mégsem"; every OK runs the same checks and stores the row.
#include "masterdata/Items.h"
#include "widgets/Dialog.h"

class ItemPictureView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class ItemEditor : public MiraDialog {
    Q_OBJECT
public:
    ItemEditor(const masterdata::ItemRecord &item, masterdata::ItemState state, QWidget *parent = nullptr);

    // The row as stored by a successful OK.
    const masterdata::ItemRecord &item() const { return m_item; }

    void okClicked();
    void codeLeft();
    void copyCodeToProductNumber();
    void pickOrigin();
    void pickCategory();
    void pickUnit();
    void pickSupplier();
    void copyShortName();
    void choosePicture();
    void deletePicture();
    void showPicture();

protected:
    void showEvent(QShowEvent *e) override;

private:
    ItemPictureView *kep;
    QList<QPushButton *> okButtons, cancelButtons;
    QTabWidget *tabs;
    QLineEdit *edCikkszam, *edNev, *edTermekszam, *edMinkeszlet, *edNyilvAr, *edKiskerAr, *edDb, *edUbeszar, *edDatUbesz;
    QComboBox *cbSzarmazas, *cbKategoria, *cbMert, *cbPolc;
    QCheckBox *chFiktiv, *chArlistaba;
    QLabel *lbSzallito;
    QPushButton *btnTermekszam, *btnSzarmazas, *btnKategoria, *btnMert, *btnSzallito;
    QLabel *lbKepCikkszam, *lbKepNev, *lbKepTermekszam;
    QWidget *kepPanel;
    QPushButton *btnKepValaszt, *btnKepTorol;
    QLabel *lbPgCikkszam, *lbPgNev, *lbPgTermekszam, *lbPgSorszam;
    QLineEdit *edPgepafa, *edPgepgyujto, *edPgepnev;
    QPushButton *btnPgepnev;
    void readForm();
    void refreshReadOnly();
    QWidget *buttonRow(QWidget *tab);
    // The code table pickers; a chosen code goes into the box and the focus moves on.
    void pickCode(QComboBox *box, QWidget *next, QString (*picker)(QWidget *, const QString &, bool));

    masterdata::ItemRecord m_item;
    masterdata::ItemState m_state;
    bool m_filled = false;
};

// Shows the editor modally on a new (Insert) or stored (Edit) row. True when it closed with a
// successful OK; item then holds the stored row. Any other close stores nothing.
bool EditItem(QWidget *parent, masterdata::ItemRecord &item, masterdata::ItemState state);
