#pragma once
// "Általános készletmozgás": the document editor window over one header and its lines.
#include "movements/Editor.h"
#include "widgets/Dialog.h"

#include <functional>
#include <memory>

class ListView;
class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

// Shows the editor modally on document mozgas of the type, or on a new document of the type when
// mozgas is -1 (partner, when not -1, becomes its partner). Returns true when the window closed
// through "Ment,könyvel" (stored and posted); documentId receives the document shown, also for a
// new document abandoned with "Bezár". A document that cannot be read is reported and gives false.
bool OpenDocument(QWidget *parent, const QString &type, int mozgas, int partner, int *documentId = nullptr);

// The main window's new-document actions: the partner picker of the type for B (suppliers),
// V and S (customers), then the editor on a new document; E and J open without a partner.
// A cancelled picker makes no document. Returns the new document's id, or -1.
int NewDocumentFlow(QWidget *parent, const QString &type);

// The printouts the editor starts once the header is stored. The report and label windows
// register themselves here; until then the buttons stay disabled.
struct DocumentPrintHooks {
    std::function<void(QWidget *parent, int mozgas, const QString &type, bool alreadyPrinted, bool reversed)> print;
    std::function<void(QWidget *parent, int mozgas, const QString &type, bool reversed)> preview;
    std::function<void(QWidget *parent, int mozgas)> chit;
    std::function<void(QWidget *parent, int mozgas)> labels;
};
DocumentPrintHooks &documentPrintHooks();

class DocumentEditor : public MiraDialog {
    Q_OBJECT
public:
    // Throws DbError when the document cannot be read or created.
    DocumentEditor(const QString &type, int mozgas, int partner, QWidget *parent = nullptr);
    ~DocumentEditor() override;

    movements::DocumentEditing &document() { return *m_doc; }
    int currentSor() const;          // 0 without lines
    void setCurrentSor(int sor);

    // Actions (tag 1: unposted only, tag 2: posted only).

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QAction *aKonyvel, *aKonyvelKilep, *aUj, *aSzerkeszt, *aTorol, *aMegjegyzes, *aFel, *aLe;
    QAction *aNyomtat, *aNyomtatKep, *aCetli, *aVKod, *aReszletek, *aBezar;
    QToolBar *toolbar;
    ListView *lines;
    QLabel *imgKonyvelve, *lblSzam, *lblCim;
    QLineEdit *edUgyfel;
    QPushButton *btnUgyfel;
    QDateEdit *edDatum;
    QCheckBox *chkStorno, *chkKonyvelve;
    QGroupBox *grpAr;
    QLabel *lblOsszar, *lblTetel;
    QWidget *pnlReszletek;
    QPlainTextEdit *edMegjegyzes;
    QDateEdit *edSzallhat;
    QLineEdit *edBizonylat;
    QCheckBox *chkKassza;
    QWidget *pnlCikkszam;
    QLineEdit *edCikkszam;           // the item code box (scanners)
    QLabel *stSorok, *stMegjegyzes;  // status panels
    void buildActions();
    void buildLayout();
    void collectEdits();
    void showHeader();
    void showTotals();
    void showLineStatus();
    void applyReadOnly();
    void refreshLines(int sor);
    void trigger(QAction *a);

    void newLines();
    void codeBoxEnter();
    void modifyLine();
    void deleteLine();
    void moveLine(bool up);
    void lineRemark();
    void post();
    void saveAndPost();
    void choosePartner();
    void printing(int which);

    std::unique_ptr<movements::DocumentEditing> m_doc;
    QToolBar *m_moveBar = nullptr;
    QToolBar *m_lineBar = nullptr;
    bool m_firstShow = true;
};
