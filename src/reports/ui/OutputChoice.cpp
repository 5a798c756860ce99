/*
 * Offers a report's output kinds as radio buttons whose group ids are their Output values, with an
 * optional printer box under them. update enables the printer controls only for printing and swaps
 * the side picture whenever another button gets checked. ChooseOutput runs the dialog modally,
 * returns the checked Output, or Output::Cancel when it is not accepted, and writes the printer
 * back only when it is installed.
 */
#include "reports/ui/OutputChoice.h"

#include "widgets/LanguageHook.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

using reports::Output;

OutputChoiceDialog::OutputChoiceDialog(const QStringList &printers, const QString &preset, bool shortForm,
                                       bool offerHtml, QWidget *parent)
    : MiraDialog(QStringLiteral("NyomValaszt"), parent, PlacementMode::Position, false)
{
    setWindowTitle(QStringLiteral("Nyomtatás típusa"));
    auto *group = new QGroupBox(QStringLiteral("Nyomtatás típusa"), this);
    auto *gl = new QVBoxLayout(group);
    m_group = new QButtonGroup(this);
    // Each button's id is its Output value as an int, so choice() can cast checkedId straight
    // back.
    auto radio = [&](const QString &text, Output id, const char *name) {
        auto *r = new QRadioButton(text, group);
        r->setObjectName(QLatin1String(name));
        gl->addWidget(r);
        m_group->addButton(r, int(id));
        return r;
    };
    rbPreview = radio(QStringLiteral("Nyomtatási kép"), Output::Preview, "rbPreview");
    rbPrint = radio(QStringLiteral("Nyomtatás"), Output::Print, "rbPrint");
    rbCsv = radio(QStringLiteral("Excelbe (CSV)"), Output::Delimited, "rbCsv");
    rbHtml = radio(QStringLiteral("Html export"), Output::Html, "rbHtml");
    rbPdf = radio(QStringLiteral("PDF"), Output::Pdf, "rbPdf");
    rbHtml->setVisible(offerHtml);
    // The exports come with their windows; until they are there the choices stay disabled.
    rbCsv->setEnabled(bool(reports::reportExportHooks().delimited));
    // HTML stays hidden and disabled unless offered, and also needs its export hook set.
    rbHtml->setEnabled(offerHtml && bool(reports::reportExportHooks().html));
    rbPreview->setChecked(true);

    picture = new QLabel(this);

    picture->setObjectName(QStringLiteral("picture"));
    picture->setFixedSize(48, 48);
    lblPrinter = new QLabel(QStringLiteral("Nyomtató"), this);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    cbPrinter = new QComboBox(this);
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    cbPrinter->addItems(printers);
    const int at = printers.indexOf(preset);
    // The preset printer is chosen when listed, else the first one; with no printers no entry is
    // current.
    cbPrinter->setCurrentIndex(at >= 0 ? at : printers.isEmpty() ? -1 : 0);
    lblPrinter->setBuddy(cbPrinter);
    lblPrinter->setVisible(!shortForm);
    cbPrinter->setVisible(!shortForm);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("btnMegsem"));

    auto *top = new QHBoxLayout;
    top->addWidget(group, 1);
    top->addWidget(picture, 0, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(lblPrinter);
    lay->addWidget(cbPrinter);
    lay->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only the turning-on half of a toggle redraws, so one click updates once rather than twice.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) update();
    });
    update();
    LanguageHook(this);
}

void OutputChoiceDialog::update()
{
    const bool print = rbPrint->isChecked();
    lblPrinter->setEnabled(print);
    cbPrinter->setEnabled(print);
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_FileDialogContentsView, QStyle::SP_DialogApplyButton,
                                                   QStyle::SP_FileDialogDetailedView, QStyle::SP_DirHomeIcon,
                                                   QStyle::SP_DialogSaveButton};
    // checkedId is clamped to the five icons, so -1 with nothing checked gives the first and
    // anything above 4 the last.
    const int id = std::clamp(m_group->checkedId(), 0, 4);
    picture->setPixmap(style()->standardIcon(icons[id]).pixmap(48, 48));
}

Output OutputChoiceDialog::choice() const { return Output(m_group->checkedId()); }
QString OutputChoiceDialog::printer() const { return cbPrinter->currentText(); }

Output ChooseOutput(QWidget *parent, QString *printer, bool offerHtml)
{
    // Without a printer pointer no printers are listed, and the short form hides the printer box.
    const QStringList printers = printer ? QPrinterInfo::availablePrinterNames() : QStringList();
    OutputChoiceDialog d(printers, printer ? *printer : QString(), !printer, offerHtml, parent);
    if (d.exec() != QDialog::Accepted) return Output::Cancel;
    // A name that is not an installed printer leaves the report on its preset printer.
    if (printer && printers.contains(d.printer())) *printer = d.printer();
    return d.choice();
}
