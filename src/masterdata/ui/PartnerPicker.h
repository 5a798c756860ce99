#pragma once
#include "widgets/Dialog.h"
#include <QDialog>

class ListView;
class QAction;
class QLabel;
class QRadioButton;

// "Ügyfél választása": the live partners of one kind. Search mode jumps to the first partner
// whose sort column begins with the text; filter mode lists those whose name, contact or phone
// contains it. The mode last left is remembered (UV/FindMode).
class PartnerPicker : public MiraDialog {
    Q_OBJECT
public:
    explicit PartnerPicker(bool customers, QWidget *parent = nullptr);

    bool isSearchMode() const { return m_searchMode; }
    void setSearchMode(bool search);
    int currentId() const;
    QString currentName() const;

    void newPartner();
    void editPartner();
    void deletePartner();
    void acceptCurrent();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    ListView *list;
    QAction *aUj, *aSzerkeszt, *aTorol, *aKereso, *aElfogad, *aBezar;
    QRadioButton *rbKereso, *rbSzuro;
    QLabel *counterPanel, *hintPanel;
    void applyFilter(const QString &text);
    bool m_customers;
    bool m_searchMode = false;
    bool m_shown = false;
};
