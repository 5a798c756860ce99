/*
 * Edits one partner row in a modal form: the constructor builds the boxes, limits each one against
 * its ugyfel column and loads the Partner it was given. okClicked copies the boxes back into a
 * copy of that Partner, saves it, and keeps it as partner() only when savePartner does not throw.
 * Leaving the postcode box may fill in the town, and the mail button hands a mailto address to the
 * replaceable urlOpener. NewPartner and EditPartner wrap the editor with the mobile mask on, and
 * DeletePartner asks and then deletes.
 */
#include "masterdata/ui/PartnerEditor.h"

#include "base/Interaction.h"
#include "base/Messages.h"
#include "masterdata/ui/PartnerWindows.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/Controls.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using masterdata::Partner;

PartnerEditor::PartnerEditor(const Partner &p, bool mobileMask, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_TorzsUgyfel"), parent, PlacementMode::Position), m_partner(p), m_mobileMask(mobileMask)
{
    setWindowTitle(QStringLiteral("Ügyfél adatok szerkesztése"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    lay->addLayout(form);

    edNev = new QLineEdit(this);

    edNev->setObjectName(QStringLiteral("edNev"));
    edKapcsolat = new QLineEdit(this);
    edKapcsolat->setObjectName(QStringLiteral("edKapcsolat"));
    edTelefon = new QLineEdit(this);
    edTelefon->setObjectName(QStringLiteral("edTelefon"));
    edFax = new QLineEdit(this);
    edFax->setObjectName(QStringLiteral("edFax"));
    edMobil = new QLineEdit(this);
    edMobil->setObjectName(QStringLiteral("edMobil"));
    edEmil = new QLineEdit(this);
    edEmil->setObjectName(QStringLiteral("edEmil"));
    btnMail = new QPushButton(QStringLiteral("E-Mail"), this);
    btnMail->setObjectName(QStringLiteral("btnMail"));
    btnMail->setToolTip(QStringLiteral("Levél írása erre a címre"));
    form->addRow(QStringLiteral("Ügyfél"), edNev);
    form->addRow(QStringLiteral("kapcsolattartó"), edKapcsolat);
    form->addRow(QStringLiteral("telefon"), edTelefon);
    form->addRow(QStringLiteral("fax"), edFax);
    form->addRow(QStringLiteral("mobil"), edMobil);
    auto *mailRow = new QHBoxLayout;
    mailRow->addWidget(edEmil, 1);
    mailRow->addWidget(btnMail);
    form->addRow(QStringLiteral("emil"), mailRow);

    auto *address = new QGroupBox(QStringLiteral("Szállítási cím"), this);
    auto *af = new QFormLayout(address);
    edIrsz = new QLineEdit(address);
    edIrsz->setObjectName(QStringLiteral("edIrsz"));
    edVaros = new QLineEdit(address);
    edVaros->setObjectName(QStringLiteral("edVaros"));
    edCim = new QLineEdit(address);
    edCim->setObjectName(QStringLiteral("edCim"));
    af->addRow(QStringLiteral("irsz"), edIrsz);
    af->addRow(QStringLiteral("város"), edVaros);
    af->addRow(QStringLiteral("cím"), edCim);
    lay->addWidget(address);
    // Pairs each box with its column in the ugyfel table, so limitToField applies that column's
    // limit to that box.
    const std::pair<QLineEdit *, const char *> fields[] = {
        {edNev, "ugyfel_nev"}, {edKapcsolat, "kapcsolat"}, {edTelefon, "telefon"}, {edFax, "fax"}, {edMobil, "mobil"},
        {edEmil, "emil"},      {edIrsz, "cim_irsz"},       {edVaros, "cim_varos"}, {edCim, "cim_cim"}};
    for (const auto &[box, field] : fields) limitToField(box, QStringLiteral("ugyfel"), QLatin1String(field));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    btnMegsem->setObjectName(QStringLiteral("btnMegsem"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnMegsem);
    lay->addLayout(buttons);

    // The tab order follows the visual order, with the mail button between the e-mail box and the
    // address group; each call links one pair, so 12 widgets give 11 calls.
    QWidget *order[] = {edNev, edKapcsolat, edTelefon, edFax, edMobil, edEmil, btnMail, edIrsz, edVaros, edCim, btnOk, btnMegsem};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // When the mask is on, both loading and saving pass the number through mobileForStore, so the
    // box starts from the same form that is stored.
    if (m_mobileMask) edMobil->setInputMask(QString::fromLatin1(masterdata::kMobileMask));
    edNev->setText(p.ugyfel_nev);
    edKapcsolat->setText(p.kapcsolat);
    edTelefon->setText(p.telefon);
    edFax->setText(p.fax);
    edMobil->setText(m_mobileMask ? masterdata::mobileForStore(p.mobil) : p.mobil);
    edEmil->setText(p.emil);
    edIrsz->setText(p.cim_irsz);
    edVaros->setText(p.cim_varos);
    edCim->setText(p.cim_cim);

    edIrsz->installEventFilter(this);
    connect(btnMail, &QPushButton::clicked, this, &PartnerEditor::sendMail);
    connect(btnOk, &QPushButton::clicked, this, &PartnerEditor::okClicked);
    connect(btnMegsem, &QPushButton::clicked, this, &QDialog::reject);
    resize(440, sizeHint().height());
}

std::function<void(const QUrl &)> &PartnerEditor::urlOpener()
{
    // Through the desktop's opener: never waits for the mail program.
    static std::function<void(const QUrl &)> f = [](const QUrl &u) { QDesktopServices::openUrl(u); };
    return f;
}

void PartnerEditor::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    edNev->setFocus();
}

bool PartnerEditor::eventFilter(QObject *o, QEvent *e)
{
    // Only the postcode box's FocusOut is acted on, and the event is never consumed here: it still
    // goes on to the base class filter.
    if (o == edIrsz && e->type() == QEvent::FocusOut) postcodeLeft();
    return MiraDialog::eventFilter(o, e);
}

void PartnerEditor::postcodeLeft()
{
    try {
        // townAfterPostcode takes the postcode, the current town and the settings' alapvaros and
        // returns the town to show; the box is written only when that differs, so an unchanged
        // town is left alone.
        const QString town = masterdata::townAfterPostcode(store::db(), edIrsz->text(), edVaros->text(), Beall().alapvaros);
        if (town != edVaros->text()) edVaros->setText(town);
    } catch (const DbError &) {
        // Without the postcode table the town simply stays.
    }
}

void PartnerEditor::sendMail()
{
    const QString address = edEmil->text().trimmed();
    if (address.isEmpty()) {
        ui().error(QStringLiteral("Nincs E-Mail cím megadva"));
        return;
    }
    urlOpener()(QUrl(QStringLiteral("mailto:") + address));
}

void PartnerEditor::okClicked()
{
    // Starting from the row the editor was given keeps the fields that have no box, such as the id
    // and the kind.
    Partner p = m_partner;
    p.ugyfel_nev = edNev->text();
    p.kapcsolat = edKapcsolat->text();
    p.telefon = edTelefon->text();
    p.fax = edFax->text();
    p.mobil = m_mobileMask ? masterdata::mobileForStore(edMobil->text()) : edMobil->text();
    p.emil = edEmil->text();
    p.cim_irsz = edIrsz->text();
    p.cim_varos = edVaros->text();
    p.cim_cim = edCim->text();
    try {
        masterdata::savePartner(store::db(), p);
    } catch (const DbError &e) {
        ui().error(store::failureText(msg::kBadInput, e));
        return;
    }
    // m_partner is replaced only after a successful save; on an error the dialog stays open with
    // the typed text.
    m_partner = p;
    accept();
}

// ---------------------------------------------------------------------------------------------

bool NewPartner(QWidget *parent, bool customer, int *newId)
{
    // A new partner of the given kind starts from newPartner's defaults; the new id is read from
    // partner() after OK.
    PartnerEditor d(masterdata::newPartner(customer, Beall()), true, parent);
    if (d.exec() != QDialog::Accepted) return false;
    if (newId) *newId = d.partner().ugyfel;
    return true;
}

bool EditPartner(QWidget *parent, int ugyfel)
{
    // A negative id means there is no row, the -1 the picker returns; nothing opens.
    if (ugyfel < 0) return false;
    Partner p;
    try {
        p = masterdata::readPartner(store::db(), ugyfel);
    } catch (const DbError &e) {
        ui().error(e.message());
        return false;
    }
    PartnerEditor d(p, true, parent);
    return d.exec() == QDialog::Accepted;
}

bool DeletePartner(QWidget *, int ugyfel)
{
    if (ugyfel < 0) return false;
    if (!ui().question(msg::kConfirmDeleteRow, QStringLiteral("Megerősítés"))) return false;
    try {
        // The error is shown with its own message, and false tells the caller that nothing was
        // deleted.
        masterdata::deletePartner(store::db(), ugyfel);
    } catch (const DbError &e) {
        ui().error(e.message());
        return false;
    }
    return true;
}
