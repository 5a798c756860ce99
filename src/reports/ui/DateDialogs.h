#pragma once
// The small date selection dialogs the reports and the cash box share.
#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

// "Dátum megadása": one day, centred on the desktop. Enter in the date box is OK, so the
// dialog takes the shading and font conventions without Enter moving on.
class DateInputDialog : public QDialog {
    Q_OBJECT
public:
    explicit DateInputDialog(const QDate &date, QWidget *parent = nullptr);
    QDate date() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QDateEdit *dtDatum;
    QPushButton *btnOk, *btnMegsem;
    bool m_shown = false;
};

// Asks for one day starting at date; true with the picked day written back on OK.
bool Datumbe(QWidget *parent, QDate &date);
