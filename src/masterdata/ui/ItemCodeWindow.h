#pragma once
// "Cikkszámok módosítása" (frm_CikkszamJavit): a new code typed beside any number of live items,
// then every one recoded at once.
#include "widgets/Dialog.h"

class ListView;
class QAction;
class QLabel;
class QMenu;
class WorkColumnDelegate;

// The main window's "Cikkszámok javítása". The caller checks the right (aCikkszamJavit) and
// refreshes its item list afterwards.
void CorrectItemCodes(QWidget *parent);

class ItemCodeCorrectionWindow : public MiraDialog {
    Q_OBJECT
public:
    explicit ItemCodeCorrectionWindow(QWidget *parent = nullptr);   // throws DbError

    void apply();       // "Módosítások végrehajtása"

protected:
    void showEvent(QShowEvent *e) override;

private:
    ListView *list;
    WorkColumnDelegate *delegate;
    QAction *aModosit, *aBezar;
    QMenu *popup;
    QLabel *counterPanel;
    bool m_shown = false;
};
