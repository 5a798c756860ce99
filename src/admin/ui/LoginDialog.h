#pragma once
#include "widgets/Dialog.h"

#include <exception>

class QLineEdit;
class QPushButton;

// "Belépés azonosítás".
class Tfrm_Login : public MiraDialog {
    Q_OBJECT
public:
    explicit Tfrm_Login(QWidget *parent = nullptr);

    QLineEdit *edFelhasznalo;
    QLineEdit *edJelszo;
    QPushButton *btnOk;
    QPushButton *btnUjJelszo;
    QPushButton *btnMegsem;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void okClicked();
    void newPasswordClicked();
    void failed(const std::exception &e);
};
