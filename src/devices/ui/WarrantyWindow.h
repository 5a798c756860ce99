#pragma once
// "Garancia (gyártási számok)": serial numbers of one document's lines and the warranty card.
#include "widgets/Dialog.h"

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

    void card(bool print);  // "Nyom.kép" (preview, with its PDF button) and "Nyomtatás"

protected:
    void showEvent(QShowEvent *e) override;

private:
    ListView *list;
    QAction *aHozzaad, *aTorol, *aNyomtatkep, *aNyomtat, *aBezar;
    QLabel *lblCim, *stCounter;
    int m_mozgas;
    bool m_shown = false;
};
