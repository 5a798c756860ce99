/*
 * Builds two modal editors, one over the program settings and one over the owner record.
 * SettingsDialog lays out four tabs of controls, each made by a helper that loads it from
 * m_edit.values, registers it by name in m_controls and appends a collector lambda that later
 * writes it back. ok runs every collector, then SettingsEdit::store with the program INI, and
 * accepts only when that succeeds. OwnerDialog does the same for the owner record through a
 * name-to-box hash and admin::StoreOwner. The Open functions run an editor, then reload the
 * settings whichever button closed it, and show any DbError as a message.
 */
#include "admin/ui/SettingsDialog.h"

#include "admin/OwnerEdit.h"
#include "base/Interaction.h"
#include "base/Session.h"
#include "store/Schema.h"
#include "store/SettingsChange.h"
#include "store/Sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Looks up a field's width in the beallit table definition, for use as a text box's maximum
// length; 0 when the table or the field is unknown, which text() treats as no limit.
int beallitWidth(const QString &field)
{
    const store::TableDef *t = store::tableDef(QStringLiteral("beallit"));
    const store::FieldDef *f = t ? t->field(field) : nullptr;
    return f ? f->width : 0;
}

// Shared OK/Mégsem row for both dialogs. OK is the default button, so Enter in a text box also
// triggers onOk, and onOk decides whether the dialog closes; Mégsem always rejects. The buttons
// are parented to d and connected with d as context, so they go away with the dialog.
QHBoxLayout *buttonRow(QDialog *d, const std::function<void()> &onOk)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), d);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), d);
    cancel->setObjectName(QStringLiteral("btnMegsem"));
    QObject::connect(ok, &QPushButton::clicked, d, onOk);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

SettingsDialog::SettingsDialog(admin::SettingsEdit &edit, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_Beallit"), parent, PlacementMode::Position), m_edit(edit)
{
    setWindowTitle(QStringLiteral("Beállítások"));
    auto *lay = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    lay->addWidget(m_pages);
    // A reference into the edit's working values, read here only to fill the controls; the
    // collectors write into the same record when OK is pressed.
    TBeall &v = m_edit.values;

    // Általános adatok
    {
        auto *page = new QWidget;
        auto *pl = new QVBoxLayout(page);
        auto *szall = new QGroupBox(QStringLiteral("Szállítólevél"));
        auto *sl = new QVBoxLayout(szall);
        sl->addWidget(flag("szallevvanar", QStringLiteral("Száll.levélen ár megjelenítés"), &TBeall::szallevvanar));
        sl->addWidget(flag("arnemkell", QStringLiteral("Mozgásnál nem kell árra rákérdezni"), &TBeall::arnemkell));
        sl->addWidget(flag("kellkassza", QStringLiteral("Minden mozgás értéke kasszába"), &TBeall::kellkassza));
        sl->addWidget(flag("datmodosit",
                           QStringLiteral("Dátum módosítás lehetősége száll.lev. kiadásnál\n"
                                          "Figyelmeztetés: A cikk-karton funkciónál hibát okozhat."),
                           &TBeall::datmodosit));
        pl->addWidget(szall);

        auto *alt = new QGroupBox(QStringLiteral("Általános"));
        auto *al = new QFormLayout(alt);
        al->addRow(QStringLiteral("Alapértelmezett város"), text("alapvaros", &TBeall::alapvaros, beallitWidth("alapvaros")));
        al->addRow(flag("usemapi", QStringLiteral("Saját levelezőprogramom használom"), &TBeall::usemapi));
        al->addRow(flag("szinez", QStringLiteral("Képernyő színezés engedélyezett"), &TBeall::szinez));
        al->addRow(flag("teljeskep", QStringLiteral("Megnyitáskor teljes képernyő"), &TBeall::teljeskep));
        pl->addWidget(alt);

        auto *third = new QGroupBox;
        auto *tl = new QFormLayout(third);
        auto *customerRow = new QHBoxLayout;
        // Shows a name the edit resolves, not an editable value; it is read-only and gets no
        // collector, because the choice changes only through pickCustomer.
        m_customer = new QLineEdit(m_edit.quickSaleCustomerName());
        m_customer->setReadOnly(true);
        m_controls.insert(QStringLiteral("gyorsugyfel"), m_customer);
        auto *pick = new QToolButton;
        pick->setObjectName(QStringLiteral("btnGyorsugyfel"));
        pick->setText(QStringLiteral("..."));
        pick->setToolTip(QStringLiteral("Vevő választása"));
        connect(pick, &QToolButton::clicked, this, &SettingsDialog::pickCustomer);
        customerRow->addWidget(m_customer, 1);
        customerRow->addWidget(pick);
        tl->addRow(QStringLiteral("Ügyfél a gyorseladáshoz"), customerRow);
        // Called only inside this block, so capturing by reference is enough; the collector it
        // adds captures this, s and member by value because it runs much later. Each box ranges
        // from 0 to max, e.g. 0 to 3650 for alapszallhat and 0 to 99 for szallpld.
        auto spin = [&](const QString &name, int TBeall::*member, int max) {
            auto *s = new QSpinBox;
            s->setRange(0, max);
            s->setValue(v.*member);
            m_controls.insert(name, s);
            m_collectors << [this, s, member] { m_edit.values.*member = s->value(); };
            return s;
        };
        auto *numbers = new QHBoxLayout;
        numbers->addWidget(new QLabel(QStringLiteral("száll.hat.(nap)")));
        numbers->addWidget(spin(QStringLiteral("alapszallhat"), &TBeall::alapszallhat, 3650));
        numbers->addSpacing(20);
        numbers->addWidget(new QLabel(QStringLiteral("nyomtatás pld.")));
        numbers->addWidget(spin(QStringLiteral("szallpld"), &TBeall::szallpld, 99));
        numbers->addStretch();
        tl->addRow(numbers);
        auto *memo = new QPlainTextEdit(v.szallmegj);
        memo->setFixedHeight(60);
        m_controls.insert(QStringLiteral("szallmegj"), memo);
        // The memo's plain text replaces szallmegj whole on OK, including line breaks.
        m_collectors << [this, memo] { m_edit.values.szallmegj = memo->toPlainText(); };
        tl->addRow(new QLabel(QStringLiteral("Megjegyzés a szállítólevélen")));
        tl->addRow(memo);
        pl->addWidget(third);
        pl->addStretch();
        m_pages->addTab(page, QStringLiteral("Általános adatok"));
    }

    // Cikktörzs
    {
        auto *page = new QWidget;
        auto *pl = new QVBoxLayout(page);
        auto *box = new QGroupBox(QStringLiteral("Cikktörzs beállítások"));
        auto *bl = new QFormLayout(box);
        bl->addRow(flag("aregyezo", QStringLiteral("Nyilv, kisker ár egyező"), &TBeall::aregyezo));
        bl->addRow(flag("utolsoar", QStringLiteral("Nyilv.ár = mindig utolsó besz.ár"), &TBeall::utolsoar));
        bl->addRow(flag("lehetnegativ", QStringLiteral("Lehet negatív készlet"), &TBeall::lehetnegativ));
        bl->addRow(QStringLiteral("mennyiség formátuma"), text("formatdb", &TBeall::formatdb, beallitWidth("formatdb")));
        bl->addRow(QStringLiteral("pénzformátum"), text("formatft", &TBeall::formatft, beallitWidth("formatft")));
        pl->addWidget(box);

        auto *free = new QGroupBox(QStringLiteral("Főképernyőn szabad mezők"));
        auto *fl = new QHBoxLayout(free);
        const QStringList choices = m_edit.itemFieldChoices();
        // Member pointers let one loop build all five boxes; index i edits m(i+1), which is also
        // its control name.
        QString TBeall::*const members[] = {&TBeall::m1, &TBeall::m2, &TBeall::m3, &TBeall::m4, &TBeall::m5};
        for (int i = 0; i < 5; ++i) {
            auto *c = new QComboBox;
            c->addItems(choices);
            // Stored names are compared trimmed and lower-cased, e.g. " Ar " becomes "ar"; since
            // the collector writes currentText back, OK stores that normalised form.
            const QString current = (v.*members[i]).trimmed().toLower();
            if (!current.isEmpty() && !choices.contains(current)) c->addItem(current);   // shown as stored
            c->setCurrentText(current);
            m_controls.insert(QStringLiteral("m%1").arg(i + 1), c);
            // The member pointer is copied into the lambda because members is a local array that
            // no longer exists when OK runs.
            m_collectors << [this, c, m = members[i]] { m_edit.values.*m = c->currentText(); };
            fl->addWidget(c);
        }
        pl->addWidget(free);

        auto *gen = new QGroupBox(QStringLiteral("Cikkszám generálás"));
        auto *gl = new QFormLayout(gen);
        gl->addRow(flag("autocikkszam", QStringLiteral("Cikkszám generálás"), &TBeall::autocikkszam));
        gl->addRow(QStringLiteral("Cikkszám maszk"),
                   text("autocikkszammaszk", &TBeall::autocikkszammaszk, beallitWidth("autocikkszammaszk")));
        pl->addWidget(gen);
        pl->addStretch();
        m_pages->addTab(page, QStringLiteral("Cikktörzs"));
    }

    // Adatbázis
    {
        auto *page = new QWidget;
        auto *pl = new QVBoxLayout(page);
        auto *box = new QGroupBox(QStringLiteral("Adatbázis beállítása"));
        auto *bl = new QFormLayout(box);
        bl->addRow(flag("vanbelep", QStringLiteral("Belépésnél jelszót kér"), &TBeall::vanbelep));
        bl->addRow(new QLabel(QStringLiteral("Adatbázis elérési útvonala")));
        // Each path row is a text box plus a browse button, and all three are written back as
        // typed on OK.
        bl->addRow(folder("databaseFolder", &TBeall::databaseFolder));
        bl->addRow(new QLabel(QStringLiteral("Adatbázis mentés útvonala (Hálózatos módban NEM használható!)")));
        bl->addRow(folder("archivePath", &TBeall::archivePath));
        bl->addRow(new QLabel(QStringLiteral("HTML exportok mappája")));
        bl->addRow(folder("htmlPath", &TBeall::htmlPath));
        pl->addWidget(box);
        auto *reg = new QGroupBox(QStringLiteral("Pénztárgép"));
        auto *rl = new QVBoxLayout(reg);
        rl->addWidget(flag("vanpenztargep", QStringLiteral("Van Micra Eco pénztárgép kapcsolat"), &TBeall::vanpenztargep));
        pl->addWidget(reg);
        auto *mail = new QGroupBox(QStringLiteral("E-Mail küldés"));
        auto *ml = new QFormLayout(mail);
        ml->addRow(QStringLiteral("küldő neve"), text("sendername", &TBeall::sendername, beallitWidth("sendername")));
        ml->addRow(QStringLiteral("e-mail cím"), text("senderemil", &TBeall::senderemil, beallitWidth("senderemil")));
        pl->addWidget(mail);
        pl->addStretch();
        m_pages->addTab(page, QStringLiteral("Adatbázis"));
    }

    // Nyomtatók
    {
        auto *page = new QWidget;
        auto *pl = new QVBoxLayout(page);
        auto *box = new QGroupBox(QStringLiteral("Nyomtatványok hozzárendelése nyomtatóhoz"));
        auto *bl = new QFormLayout(box);
        bl->addRow(QStringLiteral("Szállítólevél nyomtatója"), printer("printerSzallLev", &TBeall::printerSzallLev));
        bl->addRow(QStringLiteral("Egyéb nyomtatások nyomtatója"), printer("printerEgyeb", &TBeall::printerEgyeb));
        bl->addRow(QStringLiteral("Elektronikus másolat nyomtatója"), printer("printerPdf", &TBeall::printerPdf));
        bl->addRow(new QLabel(QStringLiteral("Elektronikus másolatok mappája")));
        bl->addRow(folder("printerPdfPath", &TBeall::printerPdfPath));
        pl->addWidget(box);
        pl->addStretch();
        m_pages->addTab(page, QStringLiteral("Nyomtatók"));
    }

    // OK goes through ok(), which leaves the dialog open when storing fails; the window is at
    // least 560 pixels wide and fixed in size.
    lay->addLayout(buttonRow(this, [this] { ok(); }));
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
}

// Every control helper follows one pattern: load from m_edit.values through the member pointer,
// register under name for control(), and add a collector writing back through the same pointer.
// The controls' states reach m_edit.values only when ok runs collect.
QCheckBox *SettingsDialog::flag(const QString &name, const QString &caption, bool TBeall::*member)
{
    auto *c = new QCheckBox(caption);
    c->setObjectName(QStringLiteral("ch") + name);   // its key in the language template
    c->setChecked(m_edit.values.*member);
    m_controls.insert(name, c);
    m_collectors << [this, c, member] { m_edit.values.*member = c->isChecked(); };
    return c;
}

// A width of 0 or less leaves the box unlimited; folder rows use that default.
QLineEdit *SettingsDialog::text(const QString &name, QString TBeall::*member, int width)
{
    auto *e = new QLineEdit(m_edit.values.*member);
    if (width > 0) e->setMaxLength(width);
    m_controls.insert(name, e);
    m_collectors << [this, e, member] { m_edit.values.*member = e->text(); };
    return e;
}

// The browse button finds its box again by name through m_controls in browseFolder, so the box
// must be registered under the same name first, which text() does.
QWidget *SettingsDialog::folder(const QString &name, QString TBeall::*member)
{
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    QLineEdit *e = text(name, member);
    e->setMinimumWidth(380);
    auto *browse = new QToolButton;
    browse->setObjectName(QStringLiteral("btn_") + name);
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Tallózás"));
    connect(browse, &QToolButton::clicked, this, [this, name] { browseFolder(name); });
    l->addWidget(e, 1);
    l->addWidget(browse);
    return row;
}

QComboBox *SettingsDialog::printer(const QString &name, QString TBeall::*member)
{
    auto *c = new QComboBox;
    c->setEditable(true);   // the stored name shows even when that printer is gone
    // Installed printers are offered; on an editable box setCurrentText puts the stored name in
    // the edit field even when no listed printer matches it.
    c->addItems(QPrinterInfo::availablePrinterNames());
    c->setCurrentText(m_edit.values.*member);
    c->setMinimumWidth(260);
    m_controls.insert(name, c);
    m_collectors << [this, c, member] { m_edit.values.*member = c->currentText(); };
    return c;
}

// The picker's result goes straight to the edit, which decides what a cancelled pick means; the
// box then shows whatever name the edit now resolves.
void SettingsDialog::pickCustomer()
{
    m_edit.pickQuickSaleCustomer(ui().pickCustomer(true));
    m_customer->setText(m_edit.quickSaleCustomerName());
}

// Opens the chooser at the box's current path; an empty result keeps the old path. A name that is
// unknown or not a line edit does nothing.
void SettingsDialog::browseFolder(const QString &name)
{
    auto *e = qobject_cast<QLineEdit *>(m_controls.value(name));
    if (!e) return;
    const QString dir = ui().folderName(QStringLiteral("Mappa választása"), e->text());
    if (!dir.isEmpty()) e->setText(dir);
}

void SettingsDialog::collect()
{
    // Collectors run in creation order, tab by tab as the constructor built them.
    for (const auto &c : m_collectors) c();
}

// Collects first so store sees the edited values; when store fails the dialog stays open, and a
// later OK collects again over the same values.
bool SettingsDialog::ok()
{
    collect();
    if (!m_edit.store(Beall(), &programIni())) return false;
    accept();
    return true;
}

// ---------------------------------------------------------------------------------------------

OwnerDialog::OwnerDialog(QWidget *parent)
    : MiraDialog(QStringLiteral("frm_Tulajdonos"), parent, PlacementMode::Position), m_owner(store::readOwner(store::db()))
{
    setWindowTitle(QStringLiteral("Tulajdonos adatai"));
    const store::TableDef *t = store::tableDef(QStringLiteral("tulajdonos"));
    // Each owner box starts from the record read at construction, takes the column width of the
    // same-named tulajdonos field as maximum length when it is known and positive, and is
    // registered in m_fields under that field name for ok to find.
    auto edit = [&](const char *field, QString store::OwnerRecord::*member) {
        auto *e = new QLineEdit(m_owner.*member);
        const store::FieldDef *f = t ? t->field(QLatin1String(field)) : nullptr;
        if (f && f->width > 0) e->setMaxLength(f->width);
        m_fields.insert(QLatin1String(field), e);
        return e;
    };
    auto *lay = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("tulajdonos"), edit("tulajdonos", &store::OwnerRecord::tulajdonos));
    top->addRow(QStringLiteral("telefon"), edit("telefon", &store::OwnerRecord::telefon));
    top->addRow(QStringLiteral("mobil"), edit("mobil", &store::OwnerRecord::mobil));
    top->addRow(QStringLiteral("fax"), edit("fax", &store::OwnerRecord::fax));
    lay->addLayout(top);
    // One group of three address boxes; called once with the plain fields and once with the
    // t-prefixed ones.
    auto address = [&](const QString &title, const char *irsz, QString store::OwnerRecord::*mi, const char *varos,
                       QString store::OwnerRecord::*mv, const char *cim, QString store::OwnerRecord::*mc) {
        auto *box = new QGroupBox(title);
        auto *f = new QFormLayout(box);
        f->addRow(QStringLiteral("irsz"), edit(irsz, mi));
        f->addRow(QStringLiteral("város"), edit(varos, mv));
        f->addRow(QStringLiteral("cím"), edit(cim, mc));
        lay->addWidget(box);
    };
    address(QStringLiteral("Központ"), "irsz", &store::OwnerRecord::irsz, "varos", &store::OwnerRecord::varos, "cim",
            &store::OwnerRecord::cim);
    address(QStringLiteral("Telephely"), "tirsz", &store::OwnerRecord::tirsz, "tvaros", &store::OwnerRecord::tvaros, "tcim",
            &store::OwnerRecord::tcim);
    auto *bottom = new QFormLayout;
    bottom->addRow(QStringLiteral("adószám"), edit("adoszam", &store::OwnerRecord::adoszam));
    bottom->addRow(QStringLiteral("bankszámlaszám"), edit("bankszamlaszam", &store::OwnerRecord::bankszamlaszam));
    bottom->addRow(QStringLiteral("aláíró"), edit("ugyvez", &store::OwnerRecord::ugyvez));
    lay->addLayout(bottom);
    lay->addLayout(buttonRow(this, [this] { ok(); }));
    setMinimumWidth(420);
}

bool OwnerDialog::ok()
{
    // Starts from a copy of the record as read, so any member not listed below keeps its stored
    // value.
    store::OwnerRecord o = m_owner;
    const struct {
        const char *field;
        QString store::OwnerRecord::*member;
    } fields[] = {{"tulajdonos", &store::OwnerRecord::tulajdonos}, {"telefon", &store::OwnerRecord::telefon},
                  {"mobil", &store::OwnerRecord::mobil},           {"fax", &store::OwnerRecord::fax},
                  {"irsz", &store::OwnerRecord::irsz},             {"varos", &store::OwnerRecord::varos},
                  {"cim", &store::OwnerRecord::cim},               {"tirsz", &store::OwnerRecord::tirsz},
                  {"tvaros", &store::OwnerRecord::tvaros},         {"tcim", &store::OwnerRecord::tcim},
                  {"adoszam", &store::OwnerRecord::adoszam},       {"bankszamlaszam", &store::OwnerRecord::bankszamlaszam},
                  {"ugyvez", &store::OwnerRecord::ugyvez}};
    // Looks boxes up by the same field names the constructor registered; the thirteen entries here
    // match the thirteen boxes built there.
    for (const auto &f : fields) o.*f.member = m_fields.value(QLatin1String(f.field))->text();
    // On failure the window stays open with the typed values.
    if (!admin::StoreOwner(store::db(), o, Beall())) return false;
    accept();
    return true;
}

// ---------------------------------------------------------------------------------------------

bool OpenSettingsDialog(QWidget *parent)
{
    // Stays false when building the edit or the dialog throws before exec.
    bool stored = false;
    try {
        // The edit reads the database and settings before the window exists, so a DbError here
        // shows the message and no window opens.
        admin::SettingsEdit edit(store::db(), Beall());
        SettingsDialog d(edit, parent);
        stored = d.exec() == QDialog::Accepted;
        // Runs after either button so the in-memory settings match the database again; a DbError
        // from this reload is shown, but the return still reflects the button, since stored was
        // set first.
        store::reloadSettings(store::db(), Beall());
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    return stored;
}

bool OpenOwnerDialog(QWidget *parent)
{
    bool stored = false;
    try {
        // Construction reads the owner record, so a DbError there shows the message and no window
        // opens.
        OwnerDialog d(parent);
        stored = d.exec() == QDialog::Accepted;
        store::reloadSettings(store::db(), Beall());
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    return stored;
}
