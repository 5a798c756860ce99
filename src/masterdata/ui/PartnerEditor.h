#pragma once
#include "masterdata/Partners.h"
#include "widgets/Dialog.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QUrl;

// "Ügyfél adatok szerkesztése": one partner row, stored by OK. The kind (vevo) is fixed by the
// caller and not shown.
class PartnerEditor : public MiraDialog {
    Q_OBJECT
public:
    // mobileMask: the mobile box takes the (99)999-99-99 mask and stores only what was typed
    // (the customer and supplier pages); the picker's own editing keeps free text.
    PartnerEditor(const masterdata::Partner &p, bool mobileMask, QWidget *parent = nullptr);

    // The stored row after OK (with its id when it was new).
    const masterdata::Partner &partner() const { return m_partner; }

    void postcodeLeft();
    void sendMail();
    void okClicked();

    // Opens an address through the desktop; tests replace it.
    static std::function<void(const QUrl &)> &urlOpener();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *edNev, *edKapcsolat, *edTelefon, *edFax, *edMobil, *edEmil;
    QLineEdit *edIrsz, *edVaros, *edCim;
    QPushButton *btnMail, *btnOk, *btnMegsem;
    masterdata::Partner m_partner;
    bool m_mobileMask;
};
