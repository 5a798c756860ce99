/*
 * Declares the login dialog: two input boxes, three buttons wired to private handlers, and a show
 * handler that places and focuses it.
 */
#pragma once
#include "widgets/Dialog.h"

#include <exception>

class QLineEdit;
class QPushButton;

// "Belépés azonosítás".
class LoginDialog : public MiraDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLineEdit *edFelhasznalo;
    QLineEdit *edJelszo;
    QPushButton *btnOk;
    QPushButton *btnUjJelszo;
    QPushButton *btnMegsem;
    void okClicked();
    void newPasswordClicked();
    void failed(const std::exception &e);
};
