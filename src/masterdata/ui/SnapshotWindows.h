#pragma once
// The saved stock snapshots: the date chooser (frm_MentIdo), the browser (frm_CikktorzsMent) and
// the snapshot's printout.
#include "widgets/Dialog.h"

#include <functional>

class ListView;
class QAction;
class QComboBox;
class QLabel;
class QMenu;

// "Archívum választás": the saved dates ascending, the first preselected; empty on cancel or
// when there is none.
QString ChooseSnapshotDate(QWidget *parent);
void BrowseStockSnapshot(QWidget *parent, const QString &datum);
void PrintStockSnapshot(QWidget *parent, const QString &datum);
// The main window's "Elmentett készletek böngésző": a date, then its browser.
void OpenSnapshotBrowser(QWidget *parent);

class SnapshotDateDialog : public MiraDialog {
    Q_OBJECT
public:
    explicit SnapshotDateDialog(QWidget *parent = nullptr);
    QString chosen() const;

private:
    QComboBox *cbDatum;
};

class SnapshotBrowser : public MiraDialog {
    Q_OBJECT
public:
    SnapshotBrowser(const QString &datum, QWidget *parent = nullptr);     // throws DbError

    QString date() const { return m_datum; }
    void showDate(const QString &datum);        // throws DbError
    void deleteDate();                          // "Dátum törlése"

    std::function<QString()> chooseDate;        // replaceable in tests
    std::function<void(const QString &)> printDate;

protected:
    void showEvent(QShowEvent *e) override;

private:
    ListView *list;
    QAction *aDatum, *aTorol, *aNyomtat, *aExcelbe, *aBezar;
    QMenu *popup;
    QLabel *datePanel;
    QString m_datum;
    bool m_shown = false;
};
