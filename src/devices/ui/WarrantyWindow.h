#pragma once
// "Garancia (gyártási számok)": serial numbers of one document's lines and the warranty card.
#include "widgets/Dialog.h"

#include <functional>

class ListView;
class QAction;
class QLabel;

// The main window's "Garanciajegy" on the current document. Modal.
void OpenWarranty(QWidget *parent, int mozgas);

class WarrantyWindow : public MiraDialog {
    Q_OBJECT
public:
    // Throws DbError when the lines cannot be read.
    WarrantyWindow(int mozgas, QWidget *parent = nullptr);

    void addSerial();       // "Hozzáad"
    void clearSerials();    // "Töröl"

    // The card's preview and print; unset while no report engine is built in.
    static std::function<void(QWidget *parent, int mozgas)> &previewCard();
    static std::function<void(QWidget *parent, int mozgas)> &printCard();

    ListView *list;
    QLabel *lblCim, *stCounter;
    QAction *aHozzaad, *aTorol, *aNyomtatkep, *aNyomtat, *aBezar;

protected:
    void showEvent(QShowEvent *e) override;

private:
    int m_mozgas;
    bool m_shown = false;
};
