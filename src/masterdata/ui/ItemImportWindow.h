#pragma once
// "Cikktörzs frissítés" (frm_CikktorzsFrissit): the item master updated and extended from a
// delimited file, taken from a path or downloaded over HTTP first; the result in the log window.
#include "masterdata/ItemImport.h"
#include "widgets/Dialog.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

// The main window's "Cikktörzs frissítés külső állományból". The caller checks the right
// (aCikktorzsFrissit), shows the item page first and re-reads it afterwards.
void ImportItems(QWidget *parent);

class ItemImportWindow : public MiraDialog {
    Q_OBJECT
public:
    explicit ItemImportWindow(QWidget *parent = nullptr);

    void loadColumns();     // the column list of the file in "File teljes elérési útja"
    bool download();        // "File letöltése Internetről"
    bool startImport();     // "Import indítása"; true when imported (the log was shown)
    QList<masterdata::ImportColumn> columns() const;

    // The log window; tests replace it to read the lines.
    std::function<void(const QStringList &)> showLog;

protected:
    void done(int r) override;

private:
    QAction *aLetolt, *aImport, *aBezar;
    QLineEdit *edLocFile, *edHttp, *edLocal;
    QToolButton *btnBrowseLocal, *btnBrowseSave;
    QCheckBox *cbUtf8;
    QRadioButton *rbLocal, *rbHttp, *rbComma, *rbPoint;
    QGroupBox *gbHttp;
    QListWidget *lbColumns;
    QPushButton *btnDownload, *btnImport, *btnCancel;
    QProgressBar *progress;
    void setAccess(bool http);
    void setBusy(bool busy);
    bool keepGoing();
    QList<masterdata::ImportColumn> m_columns;
    bool m_busy = false;
    bool m_cancel = false;
};

// The "Napló" window: the log lines read-only and "Bezár".
void ShowImportLog(QWidget *parent, const QStringList &lines);
