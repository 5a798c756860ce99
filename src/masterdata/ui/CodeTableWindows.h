#pragma once
// The code table lists (origins, categories, units, cash-box types): one list window and one edit
// dialog, configured per table by a row of settings.
#include "listmodel/SqlListModel.h"
#include "masterdata/CodeTables.h"
#include "widgets/Dialog.h"

class ListView;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// ---- What other windows call ------------------------------------------------------------------

// The main window's "Mértékegységek", "Származás", "Termék kategóriák", "Kassza típusok":
// the right check, then the list for maintenance.
void OpenCodeTable(QWidget *parent, masterdata::CodeTable which);

// The pickers: the list positioned on code; the code of the row current when it closed with
// "Elfogad", empty otherwise. picking false opens it for maintenance (no "Elfogad").
QString PickOrigin(QWidget *parent, const QString &code, bool picking = true);
QString PickCategory(QWidget *parent, const QString &code, bool picking = true);
QString PickUnit(QWidget *parent, const QString &code, bool picking = true);
QString PickCashBoxType(QWidget *parent, const QString &code, bool picking = true);
// As PickCashBoxType, and the row's szorzo (1 income, -1 expense); szorzo untouched on cancel.
QString PickCashBoxTypeAndSign(QWidget *parent, const QString &code, bool picking, int &szorzo);
QString PickCode(QWidget *parent, masterdata::CodeTable which, const QString &code, bool picking, int *szorzo = nullptr);

// ---- The settings of each table -----------------------------------------------------------------

struct CodeTableSettings {
    masterdata::CodeTable which;
    QString openAction;         // the main window's right key
    // list window
    QString listName, caption, heading;
    QList<ListColumn> columns;
    bool titleClickSorts;       // false: a title click only focuses the search box
    bool focusBoxAfterSort;
    bool focusBoxOnShow;        // false: the grid keeps the focus
    bool findAction;            // "Kereső" focuses the search box
    bool enterInBoxToGrid;
    bool selectTextOnBoxFocus;
    bool startExact;            // opens on the equal code rather than the first one beginning with it
    // edit dialog
    QString editName, editCaption, codeLabel, nameLabel;
    bool nameFirst;
};

const CodeTableSettings &codeTableSettings(masterdata::CodeTable which);

// ---- The windows -------------------------------------------------------------------------------

class CodeEditDialog : public MiraDialog {
    Q_OBJECT
public:
    // isNew false: edits the row stored under row.code (the code may change).
    CodeEditDialog(masterdata::CodeTable which, const masterdata::CodeRow &row, bool isNew, QWidget *parent = nullptr);
    QString savedCode() const { return m_saved; }
    void codeLeft();
    void okClicked();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *edNev = nullptr;
    QRadioButton *rbBevetel = nullptr, *rbKiadas = nullptr;
    QLineEdit *edKod;
    QPushButton *btnOk, *btnMegsem;
    masterdata::CodeTable m_which;
    bool m_new;
    QString m_original;
    QString m_saved;
};

class CodeTableWindow : public MiraDialog {
    Q_OBJECT
public:
    // Throws DbError when the table cannot be read.
    CodeTableWindow(masterdata::CodeTable which, const QString &startCode, bool picking, QWidget *parent = nullptr);

    QString currentCode() const;
    int currentSign() const;

    void newRow();
    void editRow();
    void deleteRow();
    void acceptRow();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    ListView *list;
    QAction *aUj, *aSzerkeszt, *aTorol, *aKereso, *aElfogad, *aBezar;
    QLabel *heading, *counterPanel;
    bool allowed(const char *action) const;
    void reloadAt(const QString &code);
    const CodeTableSettings &m_s;
    bool m_picking;
    bool m_shown = false;
};
