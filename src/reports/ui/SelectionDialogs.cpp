/*
 * Builds the report selection dialogs from shared pieces: a category range filled from the
 * kategoria table, a pair of period date edits, a radio-button choice group, and SelectionDialog
 * with its body layout and run and close buttons. Each Open…Dialog gathers its choices into a
 * request struct and passes it to the matching callback in the process-wide reportRequests(); an
 * unset callback makes the run do nothing. Dialogs built with keepOpen stay open after a run, so
 * several printouts can be started in a row. AskPeriod and AskMonthRange write back through their
 * reference arguments only when the dialog is accepted.
 */
#include "reports/ui/SelectionDialogs.h"

#include "base/Interaction.h"
#include "widgets/LanguageHook.h"
#include "reports/Periods.h"
#include "reports/ui/DateDialogs.h"
#include "store/Sql.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

// ---- shared pieces -----------------------------------------------------------------------------

CategoryRange::CategoryRange(QWidget *parent) : QWidget(parent)
{
    // A failed query is shown, and the lists stay empty; the widget is still built.
    QStringList codes;
    try {
        QSqlQuery q = store::run(QStringLiteral("SELECT kategoria FROM kategoria ORDER BY kategoria"));
        while (q.next()) codes << q.value(0).toString();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    // Editable, so a code that is not in the table can be typed; a preset of -1 leaves the box
    // blank.
    auto make = [&](const char *name, int preset) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->addItems(codes);
        c->setCurrentIndex(preset);
        return c;
    };
    // The default range is the whole table, from the first code to the last; with no codes, both
    // boxes are blank because size()-1 is -1.
    cbFirst = make("cbKategoria1", codes.isEmpty() ? -1 : 0);
    cbLast = make("cbKategoria2", int(codes.size()) - 1);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new QLabel(QStringLiteral("kategóriák"), this));
    lay->addWidget(cbFirst, 1);
    lay->addWidget(new QLabel(QStringLiteral("-"), this));
    lay->addWidget(cbLast, 1);
}

// currentText, so a typed code is returned as typed.
QString CategoryRange::first() const { return cbFirst->currentText(); }
QString CategoryRange::last() const { return cbLast->currentText(); }

// Two calendar date edits shown as year.month.day; set() changes both, as the quick period buttons
// do.
PeriodEdits::PeriodEdits(const QString &title, const QDate &from, const QDate &to, QWidget *parent) : QGroupBox(title, parent)
{
    auto make = [&](const char *name, const QDate &d) {
        auto *e = new QDateEdit(d, this);
        e->setObjectName(QLatin1String(name));
        e->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
        e->setCalendarPopup(true);
        return e;
    };
    dtFrom = make("dtTol", from);
    dtTo = make("dtIg", to);
    auto *lay = new QHBoxLayout(this);
    lay->addWidget(dtFrom);
    lay->addWidget(new QLabel(QStringLiteral("-"), this));
    lay->addWidget(dtTo);
}

QDate PeriodEdits::from() const { return dtFrom->date(); }
QDate PeriodEdits::to() const { return dtTo->date(); }
void PeriodEdits::set(const QDate &from, const QDate &to)
{
    dtFrom->setDate(from);
    dtTo->setDate(to);
}

// The radio button ids are the item positions, so index() and setIndex use the same 0-based
// numbers as items.
ChoiceGroup::ChoiceGroup(const QString &title, const QStringList &items, int checked, QWidget *parent)
    : QGroupBox(title, parent), buttons(new QButtonGroup(this))
{
    buttons->setObjectName(QStringLiteral("buttons"));
    auto *lay = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *r = new QRadioButton(items[i], this);
        r->setObjectName(QStringLiteral("rb%1").arg(i));
        buttons->addButton(r, i);
        lay->addWidget(r);
    }
    // Checked before the connect, so the initial choice emits no changed signal.
    setIndex(checked);
    connect(buttons, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // idToggled also fires for the button being turned off; only the one turned on is
        // reported.
        if (on) emit changed(id);
    });
}

// -1 when no button is checked.
int ChoiceGroup::index() const { return buttons->checkedId(); }
void ChoiceGroup::setIndex(int i)
{
    // An index with no button is ignored.
    if (QAbstractButton *b = buttons->button(i)) b->setChecked(true);
}

// Callers add their widgets with addToBody and their action with setOnRun; the two buttons always
// sit at the bottom, right-aligned.
SelectionDialog::SelectionDialog(const QString &name, const QString &title, const QString &runCaption,
                                 const QString &closeCaption, bool keepOpen, QWidget *parent)
    : MiraDialog(name, parent)
{
    setWindowTitle(title);
    auto *lay = new QVBoxLayout(this);
    body = new QVBoxLayout;
    lay->addLayout(body);
    btnRun = new QPushButton(runCaption, this);
    btnRun->setObjectName(QStringLiteral("btnOk"));
    // The run button is the default, so Enter runs it.
    btnRun->setDefault(true);
    btnClose = new QPushButton(closeCaption, this);
    btnClose->setObjectName(QStringLiteral("btnBezar"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRun);
    buttons->addWidget(btnClose);
    lay->addLayout(buttons);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The run callback comes first; after it, keepOpen dialogs stay open and others close as
    // accepted, as OK does in AskPeriod.
    connect(btnRun, &QPushButton::clicked, this, [this, keepOpen] {
        if (m_onRun) m_onRun();
        if (!keepOpen) accept();
    });
}

void SelectionDialog::addToBody(QWidget *w) { body->addWidget(w); }
void SelectionDialog::addToBody(QLayout *l) { body->addLayout(l); }

// ---- the dialogs -------------------------------------------------------------------------------

namespace reports {

ReportRequests &reportRequests()
{
    // One table of callbacks for the process: the report modules fill it and the dialogs here call
    // it.
    static ReportRequests r;
    return r;
}

namespace {
// The default period start is the same day one month earlier; QDate clamps to the month's last
// valid day when that day does not exist.
QDate monthBack() { return QDate::currentDate().addMonths(-1); }
} // namespace

bool AskPeriod(QWidget *parent, QDate &from, QDate &to)
{
    SelectionDialog d(QStringLiteral("Idoszak"), QStringLiteral("Időszak megadása"), QStringLiteral("OK"),
                      QStringLiteral("Mégsem"), false, parent);
    auto *period = new PeriodEdits(QStringLiteral("Időszak"), from, to, &d);
    auto *interval = new QGroupBox(QStringLiteral("Intervallum"), &d);
    auto *il = new QHBoxLayout(interval);
    // Each quick button fills both dates with its period function applied to today.
    const struct {
        const char *caption, *name;
        Period (*fn)(const QDate &);
    } buttons[] = {{"Ez a hét", "btnHet", thisWeek}, {"Ez a hónap", "btnHonap", thisMonth},
                   {"Múlt hónap", "btnMultHonap", lastMonth}, {"Idén", "btnIden", thisYear}};
    for (const auto &b : buttons) {
        auto *p = new QPushButton(QString::fromUtf8(b.caption), interval);
        p->setObjectName(QLatin1String(b.name));
        // Not auto-default, so Enter still triggers the run button rather than a quick button.
        p->setAutoDefault(false);
        QObject::connect(p, &QPushButton::clicked, period, [period, fn = b.fn] {
            const Period x = fn(QDate::currentDate());
            period->set(x.first, x.second);
        });
        il->addWidget(p);
    }
    d.addToBody(period);
    d.addToBody(interval);
    LanguageHook(&d);
    if (d.exec() != QDialog::Accepted) return false;
    from = period->from();
    to = period->to();
    return true;
}

bool AskMonthRange(QWidget *parent, QString &from, QString &to)
{
    SelectionDialog d(QStringLiteral("IdoszakStr"), QStringLiteral("Időszak megadása"), QStringLiteral("OK"),
                      QStringLiteral("Mégsem"), false, parent);
    auto *form = new QFormLayout;
    auto make = [&](const char *name, const QString &value) {
        auto *e = new QLineEdit(&d);
        e->setObjectName(QLatin1String(name));
        // Four then two required alphanumeric positions; '_' shows the unfilled ones.
        e->setInputMask(QStringLiteral("NNNN.NN;_"));
        // A stored six-character value is shown with a dot after the fourth character, e.g. 123456
        // as 1234.56.
        e->setText(value.left(4) + u'.' + value.mid(4, 2));
        return e;
    };
    QLineEdit *edFrom = make("edTol", from), *edTo = make("edIg", to);
    form->addRow(QStringLiteral("tól"), edFrom);
    form->addRow(QStringLiteral("ig"), edTo);
    d.addToBody(form);
    LanguageHook(&d);
    if (QScreen *s = QGuiApplication::primaryScreen()) d.move(s->availableGeometry().center() - QPoint(120, 60));
    // Only an accepted dialog changes from and to.
    if (d.exec() != QDialog::Accepted) return false;
    // The dot is shown, not stored: the value is yyyymm.
    from = edFrom->text().remove(u'.').remove(u'_');
    // Unfilled positions are dropped, so a half-typed value comes back shorter than six
    // characters.
    to = edTo->text().remove(u'.').remove(u'_');
    return true;
}

void OpenItemListDialog(QWidget *parent)
{
    SelectionDialog d(QStringLiteral("NyomCikkszam"), QStringLiteral("Cikktörzs nyomtatása"), QStringLiteral("OK"),
                      QStringLiteral("Bezár"), true, parent);
    auto *range = new CategoryRange(&d);
    // The positions of these items are the kind numbers that update and the run callback test.
    auto *kind = new ChoiceGroup(QStringLiteral(" nyomtatás típusa "),
                                 {QStringLiteral("cikktörzs"), QStringLiteral("raktári készletek (nyilvántartási áron)"),
                                  QStringLiteral("raktári készletek (kereskedelmi áron)"), QStringLiteral("leltárfelvételi lap"),
                                  QStringLiteral("minimumkészlet alatti cikkek"), QStringLiteral("FIFO készletérték számítás"),
                                  QStringLiteral("Elfekvő készletek")},
                                 0, &d);
    auto *zero = new QCheckBox(QStringLiteral("0 készlet is"), &d);
    zero->setObjectName(QStringLiteral("chkNulla"));
    auto *bySupplier = new QCheckBox(QStringLiteral("beszállítónként"), &d);
    bySupplier->setObjectName(QStringLiteral("chkBeszallitonkent"));
    auto *basis = new ChoiceGroup(QStringLiteral("Elfekvő készletek"),
                                  {QStringLiteral("Utolsó beszerzés szerint"), QStringLiteral("Utolsó értékesítés szerint")}, 0, &d);
    basis->setObjectName(QStringLiteral("grpElfekvo"));
    // The options follow the selected kind: "0 készlet is" for kinds 1, 2, 5 and 6,
    // "beszállítónként" only for 4, and the slow-stock basis only for 6.
    const auto update = [=](int i) {
        zero->setEnabled(i == 1 || i == 2 || i == 5 || i == 6);
        bySupplier->setEnabled(i == 4);
        basis->setEnabled(i == 6);
    };
    QObject::connect(kind, &ChoiceGroup::changed, &d, update);
    // Applied once for the preset kind 0, because the constructor's setIndex emitted nothing.
    // Disabled options are still read into the request as they stand.
    update(0);
    d.addToBody(range);
    d.addToBody(kind);
    d.addToBody(zero);
    d.addToBody(bySupplier);
    d.addToBody(basis);
    d.setOnRun([&] {
        ItemListRequest r;
        r.categoryFrom = range->first();
        r.categoryTo = range->last();
        r.kind = kind->index();
        r.zeroStock = zero->isChecked();
        r.bySupplier = bySupplier->isChecked();
        // Button 1 (by last sale) gives 'S', and button 0 (by last purchase) gives 'B'.
        r.slowBasis = basis->index() == 1 ? u'S' : u'B';
        // Kind 6 asks for a cut-off date preset one month back; cancelling it skips this run, and
        // the dialog stays open.
        if (r.kind == 6) {
            r.slowDate = monthBack();
            if (!Datumbe(&d, r.slowDate)) return;
        }
        // stockAnalysis is offered the request first; when it returns true, it has taken the
        // request and itemList is not called.
        if (reportRequests().stockAnalysis && reportRequests().stockAnalysis(&d, r)) return;
        if (reportRequests().itemList) reportRequests().itemList(&d, r);
    });
    LanguageHook(&d);
    d.exec();
}

void OpenItemMovesDialog(QWidget *parent, bool stockCard, const QString &code)
{
    SelectionDialog d(QStringLiteral("NyomEgyCikkMozog"),
                      stockCard ? QStringLiteral("Cikk karton nyomtatás") : QStringLiteral("Egy cikk mozgásai adott időszakban"),
                      QStringLiteral("OK"), QStringLiteral("Mégsem"), false, parent);
    // The default period runs from one month back to today.
    auto *period = new PeriodEdits(QStringLiteral("időszak"), monthBack(), QDate::currentDate(), &d);
    auto *items = new QComboBox(&d);
    items->setObjectName(QStringLiteral("cbCikkszam"));
    items->setEditable(true);
    try {
        QSqlQuery q = store::run(QStringLiteral("SELECT cikkszam FROM cikkszam ORDER BY cikkszam"));
        while (q.next()) items->addItem(q.value(0).toString());
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    // A given code is preselected even when it is not in the list, since the box is editable.
    if (!code.isEmpty()) items->setCurrentText(code);
    auto *pick = new QPushButton(QStringLiteral("..."), &d);
    pick->setObjectName(QStringLiteral("btnCikk"));
    pick->setAutoDefault(false);
    QObject::connect(pick, &QPushButton::clicked, &d, [items] {
        // An empty pick keeps the current text.
        const QString picked = ui().pickItem(ItemPickKind::PickItem, items->currentText());
        if (!picked.isEmpty()) items->setCurrentText(picked);
    });
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("cikkszám"), &d));
    row->addWidget(items, 1);
    row->addWidget(pick);
    d.addToBody(period);
    d.addToBody(row);
    d.setOnRun([&] {
        // The request carries the box text as typed, which need not be one of the listed codes.
        if (reportRequests().itemMoves)
            reportRequests().itemMoves(&d, {stockCard, items->currentText(), period->from(), period->to()});
    });
    LanguageHook(&d);
    d.exec();
}

void OpenMovementsDialog(QWidget *parent)
{
    SelectionDialog d(QStringLiteral("NyomMozgas"), QStringLiteral("Mozgások összesítése"), QStringLiteral("Nyomtat"),
                      QStringLiteral("Bezár"), true, parent);
    // The codes are in the same order as the type buttons, so the checked index selects its code;
    // value() avoids an out-of-range read when nothing is checked.
    static const QStringList codes{QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("E"), QStringLiteral("J"),
                                   QStringLiteral("V")};
    auto *type = new ChoiceGroup(QStringLiteral("Bizonylat típusa"),
                                 {QStringLiteral("Szállítólevelek"), QStringLiteral("Bevétjegyek"), QStringLiteral("Selejtezések"),
                                  QStringLiteral("Saját felhasználások"), QStringLiteral("Visszavétek")},
                                 0, &d);
    auto *period = new PeriodEdits(QStringLiteral("Időszak"), monthBack(), QDate::currentDate(), &d);
    auto *format = new QGroupBox(QStringLiteral("Formátum"), &d);
    auto *summed = new QCheckBox(QStringLiteral("Összegzett"), format);
    summed->setObjectName(QStringLiteral("chkOsszegzett"));
    (new QVBoxLayout(format))->addWidget(summed);
    d.addToBody(type);
    d.addToBody(period);
    d.addToBody(format);
    d.setOnRun([&] {
        if (reportRequests().movements)
            reportRequests().movements(&d, {codes.value(type->index()), period->from(), period->to(), summed->isChecked()});
    });
    LanguageHook(&d);
    d.exec();
}

void OpenPriceListDialog(QWidget *parent)
{
    // A plain MiraDialog: each tab has its own OK and Mégsem buttons, and OK sends the request
    // without closing the window.
    MiraDialog d(QStringLiteral("NyomArlista"), parent, PlacementMode::Position, false);
    d.setWindowTitle(QStringLiteral("Árlista nyomtatás"));
    auto *tabs = new QTabWidget(&d);
    const QString captions[] = {QStringLiteral("Részletes"), QStringLiteral("Csak kisker (2 oszlop)"),
                                QStringLiteral("Tömör (4 oszlop)")};
    // Tab 0 has both price boxes and per-category ordering, tab 1 only per-category ordering, and
    // tab 2 neither.
    for (int page = 0; page < 3; ++page) {
        auto *w = new QWidget(tabs);
        auto *lay = new QVBoxLayout(w);
        auto *range = new CategoryRange(w);
        lay->addWidget(range);
        QCheckBox *book = nullptr, *retail = nullptr, *byCat = nullptr;
        auto box = [&](const QString &text, bool on, const char *name) {
            auto *c = new QCheckBox(text, w);
            c->setObjectName(QLatin1String(name));
            c->setChecked(on);
            lay->addWidget(c);
            return c;
        };
        if (page == 0) {
            book = box(QStringLiteral("Nyilvántartási ár"), false, "chkNyilvAr");
            retail = box(QStringLiteral("Ker. ár"), true, "chkKerAr");
        }
        if (page < 2) byCat = box(QStringLiteral("Kategóriánként sorba"), true, "chkKategoriankent");
        lay->addStretch();
        auto *ok = new QPushButton(QStringLiteral("OK"), w);
        ok->setObjectName(QStringLiteral("btnOk"));
        auto *cancel = new QPushButton(QStringLiteral("Mégsem"), w);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        lay->addLayout(buttons);
        QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
        // Captured by value, so each tab's button keeps its own page number and widgets; d is
        // captured by reference as the callback's parent.
        QObject::connect(ok, &QPushButton::clicked, &d, [=, &d] {
            PriceListRequest r;
            r.page = page;
            r.categoryFrom = range->first();
            r.categoryTo = range->last();
            // Missing boxes give fixed values: book price off, retail price on and per-category
            // ordering off. E.g. tab 2 sends bookPrice false, retailPrice true and byCategory
            // false.
            r.bookPrice = book && book->isChecked();
            r.retailPrice = !retail || retail->isChecked();
            r.byCategory = byCat && byCat->isChecked();
            if (reportRequests().priceList) reportRequests().priceList(&d, r);
        });
        tabs->addTab(w, captions[page]);
    }
    (new QVBoxLayout(&d))->addWidget(tabs);
    LanguageHook(&d);
    d.exec();
}

} // namespace reports
