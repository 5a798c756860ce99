#pragma once
#include "admin/Users.h"
#include "widgets/Dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ListView;

// "Felhasználó adatainak szerkesztése". Both password boxes open empty: the stored password is a
// hash and cannot be shown; leaving both empty keeps it.
class UserEditor : public MiraDialog {
    Q_OBJECT
public:
    // originalName empty: a new user with every right off.
    explicit UserEditor(const QString &originalName, QWidget *parent = nullptr);
    QString savedName() const { return m_saved; }   // the name stored by OK

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QLineEdit *edFelhasznalo;
    QCheckBox *chkRendszergazda, *chkIras, *chkNyomtathat, *chkCikkszerkeszt;
    QLineEdit *edJelszo, *edJelszo2;
    QPushButton *btnOk, *btnMegsem;
    void okClicked();
    QString m_original;
    QString m_saved;
};

// "Felhasználók adatai": the user list with new, edit and delete.
class UsersWindow : public MiraDialog {
    Q_OBJECT
public:
    explicit UsersWindow(QWidget *parent = nullptr);

    void newUser();
    void editUser();
    void deleteUser();
    QString currentName() const;
    void selectName(const QString &name);
    int rowCount() const;
    QString counterText() const;
    ListView *list() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload(const QString &select);
    void fitColumns();
    ListView *m_list;
};
