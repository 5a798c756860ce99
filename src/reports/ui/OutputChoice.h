#pragma once
// NyomValaszt, "Nyomtatás típusa": preview, print (with the printer list), delimited export,
// HTML export (when offered) and PDF.
#include "reports/ui/ReportOutput.h"
#include "widgets/Dialog.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;

class OutputChoiceDialog : public MiraDialog {
    Q_OBJECT
public:
    // printers: the installed printers; shortForm hides the printer label and list.
    OutputChoiceDialog(const QStringList &printers, const QString &preset, bool shortForm, bool offerHtml,
                       QWidget *parent = nullptr);
    reports::Output choice() const;
    QString printer() const;

private:
    QRadioButton *rbPreview, *rbPrint, *rbCsv, *rbHtml, *rbPdf;
    QComboBox *cbPrinter;
    QLabel *lblPrinter, *picture;
    void update();
    QButtonGroup *m_group;
};

// The dialog; Output::Cancel when cancelled. printer (in/out) is the preset and, on OK, the
// chosen printer (left as it was when the choice is not an installed printer). Null printer:
// the short form.
reports::Output ChooseOutput(QWidget *parent, QString *printer, bool offerHtml);
