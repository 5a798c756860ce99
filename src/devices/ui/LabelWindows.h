#pragma once
// The two label windows on one class: "Dymo" (labels per item, counts on the item table) and
// "Vonalkód nyomtatás" (labels per line of one document, counts on the lines). Both write
// dymo.bat and start the label tool (devices/LabelBatch.h).
#include "devices/LabelBatch.h"
#include "widgets/Dialog.h"

#include <array>

class ListView;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The main window's "Dymo" on the current item, and "Vonalkód" on the current document (also the
// document editor's button). Modal; a list that cannot be read is reported.
void OpenItemLabels(QWidget *parent, const QString &cikkszam);
void OpenDocumentLabels(QWidget *parent, int mozgas);

class LabelWindow : public MiraDialog {
    Q_OBJECT
public:
    enum Source { Items, DocumentLines };
    // start: the item code to stand on (Items) or the document id (DocumentLines). Throws DbError.
    LabelWindow(Source source, const QVariant &start, QWidget *parent = nullptr);

    void reset();                       // "Alaphelyzet"
    void print();                       // "Nyomtat"
    void showSettings(QWidget *focus);  // "Beállítások"
    int labelSum() const { return m_sum; }
    devices::LabelSettings settings() const;   // as the panel shows them

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    ListView *list;
    QAction *aReset, *aNyomtat, *aBeallit, *aBezar;
    std::array<QCheckBox *, devices::kLabelFieldCount> chkMezo;
    QWidget *pnlBeallit;
    QComboBox *cbPrinter;
    QLineEdit *edFile;
    QToolButton *btnFile, *btnHide;
    QLabel *stCounter, *stSum, *stSupplier, *stFile;
    void updateSum();
    void browse();

    Source m_source;
    int m_mozgas = 0;
    int m_sum = 0;
    bool m_shown = false;
};
