/*
 * Edits one item record in a dialog with three tabs: "Alapadatok", "Kép" and "Pénztárgép", the
 * last one shown only when Beall().vanpenztargep is set. The constructor loads the record into the
 * controls. The first showEvent fills the drop-down suggestions from the database. refreshReadOnly
 * keeps the labels on the other two tabs in step with the code, name and product-number boxes.
 * Every tab's OK runs okClicked: readForm copies the controls into m_item, and ConfirmItem checks
 * and stores a copy of it. On success the copy replaces m_item and the dialog closes; on failure
 * the field it names gets focus. The state decides whether the code may be typed and folded, and
 * whether the stock is entered.
 */
#include "masterdata/ui/ItemEditor.h"

#include "base/Interaction.h"
#include "base/ItemCode.h"
#include "base/ParseNumber.h"
#include "masterdata/ItemRules.h"
#include "masterdata/ui/CodeTableWindows.h"
#include "masterdata/ui/ItemPictureView.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

using masterdata::ItemField;
using masterdata::ItemRecord;
using masterdata::ItemState;

namespace {

QString numberText(double v)
{
    QString s = QString::number(v, 'g', 15);
    s.replace(u'.', u',');
    return s;
}

// A null value gives an empty box rather than "0".
QString intText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }

// The text is trimmed, then read as an int; empty or unparsable text gives a null QVariant. This
// makes intText and intValue round-trip, so "12" gives 12 and "" gives null.
QVariant intValue(const QLineEdit *e)
{
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

// The validator matches the whole text: an optional minus, digits and spaces, at most one '.' or
// ',' and more digits, for example "-1 234,5". An empty text is also accepted; ParseNumber reads
// the text later.
QLineEdit *numberEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9 ]*[.,]?[0-9]*")), e));
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The combo is editable with NoInsert, so typed text is kept as the current text but is not added
// to the list; its length is limited through the cikkszam table's field.
QComboBox *freeCombo(QWidget *parent, const char *field)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    limitToField(c, QStringLiteral("cikkszam"), QLatin1String(field));
    return c;
}

// NoFocus keeps the button out of the Tab order, and a click leaves focus in the field being
// edited.
QPushButton *helperButton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedWidth(28);
    return b;
}

// Clearing first means repeated calls replace the list. Index -1 followed by setEditText shows the
// text even when it is not one of the items.
void setComboText(QComboBox *c, const QStringList &items, const QString &text)
{
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->setEditText(text);
}

} // namespace

ItemEditor::ItemEditor(const ItemRecord &item, ItemState state, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_TorzsCikkszam"), parent, PlacementMode::Position), m_item(item), m_state(state)
{
    setWindowTitle(QStringLiteral("Cikktörzs"));
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(tabs);

    // ---- Alapadatok
    auto *basic = new QWidget;
    auto *g = new QGridLayout;
    int row = 0;
    // Puts the label in column 0 and the widget in column 1, spanning span columns, with an
    // optional extra widget after it. Because row is captured by reference, rows appear in call
    // order.
    auto addRow = [&](const QString &label, QWidget *w, QWidget *extra = nullptr, int span = 1) {
        g->addWidget(new QLabel(label), row, 0);
        g->addWidget(w, row, 1, 1, span);
        if (extra) g->addWidget(extra, row, 1 + span);
        ++row;
    };
    edCikkszam = new QLineEdit(item.cikkszam);
    edCikkszam->setObjectName(QStringLiteral("edCikkszam"));
    limitToField(edCikkszam, QStringLiteral("cikkszam"), QStringLiteral("cikkszam"));
    btnTermekszam = helperButton(QStringLiteral("→"), QStringLiteral("Cikkszám másolása a termékszámba"), basic);
    btnTermekszam->setObjectName(QStringLiteral("btnTermekszam"));
    addRow(QStringLiteral("Cikkszám"), edCikkszam, btnTermekszam);
    edNev = new QLineEdit(item.cikkszam_nev);
    edNev->setObjectName(QStringLiteral("edNev"));
    limitToField(edNev, QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev"));
    addRow(QStringLiteral("Megnevezés"), edNev);
    edTermekszam = new QLineEdit(item.termekszam);
    edTermekszam->setObjectName(QStringLiteral("edTermekszam"));
    limitToField(edTermekszam, QStringLiteral("cikkszam"), QStringLiteral("termekszam"));
    forceCase(edTermekszam);
    addRow(QStringLiteral("Termékszám"), edTermekszam);
    cbSzarmazas = freeCombo(basic, "szarmazas");
    cbSzarmazas->setObjectName(QStringLiteral("cbSzarmazas"));
    btnSzarmazas = helperButton(QStringLiteral("..."), QStringLiteral("Származás választása"), basic);
    btnSzarmazas->setObjectName(QStringLiteral("btnSzarmazas"));
    addRow(QStringLiteral("Származás"), cbSzarmazas, btnSzarmazas);
    cbKategoria = freeCombo(basic, "kategoria");
    cbKategoria->setObjectName(QStringLiteral("cbKategoria"));
    btnKategoria = helperButton(QStringLiteral("..."), QStringLiteral("Kategória választása"), basic);
    btnKategoria->setObjectName(QStringLiteral("btnKategoria"));
    addRow(QStringLiteral("Kategória"), cbKategoria, btnKategoria);
    cbMert = freeCombo(basic, "mert");
    cbMert->setObjectName(QStringLiteral("cbMert"));
    btnMert = helperButton(QStringLiteral("..."), QStringLiteral("Mértékegység választása"), basic);
    btnMert->setObjectName(QStringLiteral("btnMert"));
    addRow(QStringLiteral("Mértékegység"), cbMert, btnMert);
    edMinkeszlet = numberEdit(basic);
    addRow(QStringLiteral("Minimum készlet"), edMinkeszlet);
    edNyilvAr = numberEdit(basic);
    edNyilvAr->setObjectName(QStringLiteral("edNyilvAr"));
    addRow(QStringLiteral("Nyilvántartási ár"), edNyilvAr);
    edKiskerAr = numberEdit(basic);
    edKiskerAr->setObjectName(QStringLiteral("edKiskerAr"));
    addRow(QStringLiteral("Kisker. ár"), edKiskerAr);
    edDb = numberEdit(basic);
    edDb->setObjectName(QStringLiteral("edDb"));
    addRow(QStringLiteral("szabad készlet"), edDb);
    chFiktiv = new QCheckBox(QStringLiteral("nincs készlet követés (szolgáltatás)"));
    chFiktiv->setObjectName(QStringLiteral("chFiktiv"));
    // The check boxes have no label; they span columns 1 and 2 and advance the row themselves.
    g->addWidget(chFiktiv, row++, 1, 1, 2);
    chArlistaba = new QCheckBox(QStringLiteral("árlistában szerepel"));
    chArlistaba->setObjectName(QStringLiteral("chArlistaba"));
    g->addWidget(chArlistaba, row++, 1, 1, 2);
    cbPolc = freeCombo(basic, "polc");
    cbPolc->setObjectName(QStringLiteral("cbPolc"));
    forceCase(cbPolc->lineEdit(), LetterCase::Lower);
    addRow(QStringLiteral("Polc"), cbPolc);
    lbSzallito = new QLabel;
    lbSzallito->setObjectName(QStringLiteral("lbSzallito"));
    lbSzallito->setFrameShape(QFrame::StyledPanel);
    btnSzallito = helperButton(QStringLiteral("..."), QStringLiteral("Szállító választása"), basic);
    btnSzallito->setObjectName(QStringLiteral("btnSzallito"));
    addRow(QStringLiteral("Alapért. szállító"), lbSzallito, btnSzallito);
    edUbeszar = new QLineEdit;
    edUbeszar->setObjectName(QStringLiteral("edUbeszar"));
    edDatUbesz = new QLineEdit;
    edDatUbesz->setObjectName(QStringLiteral("edDatUbesz"));
    for (QLineEdit *e : {edUbeszar, edDatUbesz}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    edUbeszar->setAlignment(Qt::AlignRight);
    addRow(QStringLiteral("Utolsó beszerzési ár"), edUbeszar);
    addRow(QStringLiteral("Utolsó beszerzés"), edDatUbesz);
    g->setColumnStretch(1, 1);
    auto *basicLay = new QVBoxLayout(basic);
    basicLay->addLayout(g);
    basicLay->addStretch(1);
    basicLay->addWidget(buttonRow(basic));
    tabs->addTab(basic, QStringLiteral("Alapadatok"));

    // ---- Kép
    auto *pic = new QWidget;
    auto *pg = new QGridLayout;
    lbKepCikkszam = new QLabel;
    lbKepCikkszam->setObjectName(QStringLiteral("lbKepCikkszam"));
    lbKepNev = new QLabel;
    lbKepNev->setObjectName(QStringLiteral("lbKepNev"));
    lbKepTermekszam = new QLabel;
    lbKepTermekszam->setObjectName(QStringLiteral("lbKepTermekszam"));
    pg->addWidget(new QLabel(QStringLiteral("Cikkszám")), 0, 0);
    pg->addWidget(lbKepCikkszam, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("Megnevezés")), 1, 0);
    pg->addWidget(lbKepNev, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("Termékszám")), 2, 0);
    pg->addWidget(lbKepTermekszam, 2, 1);
    pg->setColumnStretch(1, 1);
    kepPanel = new QFrame;
    kepPanel->setObjectName(QStringLiteral("kepPanel"));
    static_cast<QFrame *>(kepPanel)->setFrameShape(QFrame::StyledPanel);
    kepPanel->setFixedSize(260, 200);
    kep = new ItemPictureView(kepPanel);
    kep->setObjectName(QStringLiteral("kep"));
    // The panel has a fixed size, so setting the picture view's geometry once is enough.
    kep->setGeometry(kepPanel->rect());
    btnKepValaszt = new QPushButton(QStringLiteral("Kép választás"));
    btnKepValaszt->setObjectName(QStringLiteral("btnKepValaszt"));
    btnKepTorol = new QPushButton(QStringLiteral("Kép törlése"));
    btnKepTorol->setObjectName(QStringLiteral("btnKepTorol"));
    auto *picButtons = new QVBoxLayout;
    picButtons->addWidget(btnKepValaszt);
    picButtons->addWidget(btnKepTorol);
    picButtons->addStretch(1);
    auto *picRow = new QHBoxLayout;
    picRow->addWidget(kepPanel);
    picRow->addLayout(picButtons);
    picRow->addStretch(1);
    auto *picLay = new QVBoxLayout(pic);
    picLay->addLayout(pg);
    picLay->addLayout(picRow);
    picLay->addStretch(1);
    picLay->addWidget(buttonRow(pic));
    tabs->addTab(pic, QStringLiteral("Kép"));

    // ---- Pénztárgép
    auto *pos = new QWidget;
    auto *tg = new QGridLayout;
    lbPgCikkszam = new QLabel;
    lbPgCikkszam->setObjectName(QStringLiteral("lbPgCikkszam"));
    lbPgNev = new QLabel;
    lbPgNev->setObjectName(QStringLiteral("lbPgNev"));
    lbPgTermekszam = new QLabel;
    lbPgTermekszam->setObjectName(QStringLiteral("lbPgTermekszam"));
    lbPgSorszam = new QLabel;
    lbPgSorszam->setObjectName(QStringLiteral("lbPgSorszam"));
    edPgepafa = new QLineEdit(intText(item.pgepafa));
    edPgepafa->setObjectName(QStringLiteral("edPgepafa"));
    edPgepgyujto = new QLineEdit(intText(item.pgepgyujto));
    edPgepgyujto->setObjectName(QStringLiteral("edPgepgyujto"));
    for (QLineEdit *e : {edPgepafa, edPgepgyujto}) e->setValidator(new QIntValidator(e));
    edPgepnev = new QLineEdit(item.pgepnev);
    edPgepnev->setObjectName(QStringLiteral("edPgepnev"));
    limitToField(edPgepnev, QStringLiteral("cikkszam"), QStringLiteral("pgepnev"));
    forceCase(edPgepnev);
    btnPgepnev = helperButton(QStringLiteral("..."), QStringLiteral("Rövid név a megnevezésből"), pos);
    btnPgepnev->setObjectName(QStringLiteral("btnPgepnev"));
    int r = 0;
    // Labels go in column 0 and widgets in column 1, in this order; r ends one past the last row.
    for (auto [label, w] : {std::pair<QString, QWidget *>{QStringLiteral("Cikkszám"), lbPgCikkszam},
                            {QStringLiteral("Megnevezés"), lbPgNev},
                            {QStringLiteral("Termékszám"), lbPgTermekszam},
                            {QStringLiteral("sorszám"), lbPgSorszam},
                            {QStringLiteral("áfakulcs"), edPgepafa},
                            {QStringLiteral("gyűjtő"), edPgepgyujto},
                            {QStringLiteral("rövid név"), edPgepnev}}) {
        tg->addWidget(new QLabel(label), r, 0);
        tg->addWidget(w, r++, 1);
    }
    // r - 1 is the "rövid név" row, so the button sits beside edPgepnev.
    tg->addWidget(btnPgepnev, r - 1, 2);
    tg->setColumnStretch(1, 1);
    auto *posLay = new QVBoxLayout(pos);
    posLay->addLayout(tg);
    posLay->addStretch(1);
    posLay->addWidget(buttonRow(pos));
    tabs->addTab(pos, QStringLiteral("Pénztárgép"));
    // Index 2 is the "Pénztárgép" tab. Hiding it does not stop readForm from reading its fields.
    tabs->setTabVisible(2, Beall().vanpenztargep);

    // ---- values
    edMinkeszlet->setText(numberText(item.minkeszlet));
    edNyilvAr->setText(numberText(item.nyilv_ar));
    edKiskerAr->setText(numberText(item.kisker_ar));
    edDb->setText(numberText(item.db));
    edUbeszar->setText(numberText(item.ubeszar));
    // Takes the first 10 characters of the date text and replaces '-' with '.', so a
    // "YYYY-MM-DD..." value shows as "YYYY.MM.DD".
    edDatUbesz->setText(item.dat_ubesz.toString().left(10).replace(u'-', u'.'));
    // Only "I" checks the box; readForm writes back "I" or "N".
    chFiktiv->setChecked(item.fiktiv == QLatin1String("I"));
    chArlistaba->setChecked(item.arlistaba == QLatin1String("I"));
    // If the supplier lookup fails, the placeholder is shown instead of an error.
    try {
        lbSzallito->setText(masterdata::SupplierName(store::db(), item.ugyfel));
    } catch (const DbError &) {
        lbSzallito->setText(QStringLiteral("<nincs megadva>"));
    }
    edKiskerAr->setEnabled(!Beall().aregyezo);
    // The stock is typed only while the item is new; otherwise it is shown and skipped by Tab.
    const bool inserting = state == ItemState::Insert;
    edDb->setReadOnly(!inserting);
    edDb->setFocusPolicy(inserting ? Qt::StrongFocus : Qt::NoFocus);
    // The code box is disabled only in Edit state.
    edCikkszam->setEnabled(state != ItemState::Edit);
    btnTermekszam->setEnabled(true);

    connect(edCikkszam, &QLineEdit::editingFinished, this, &ItemEditor::codeLeft);
    connect(btnTermekszam, &QPushButton::clicked, this, &ItemEditor::copyCodeToProductNumber);
    connect(btnSzarmazas, &QPushButton::clicked, this, &ItemEditor::pickOrigin);
    connect(btnKategoria, &QPushButton::clicked, this, &ItemEditor::pickCategory);
    connect(btnMert, &QPushButton::clicked, this, &ItemEditor::pickUnit);
    connect(btnSzallito, &QPushButton::clicked, this, &ItemEditor::pickSupplier);
    connect(btnPgepnev, &QPushButton::clicked, this, &ItemEditor::copyShortName);
    connect(btnKepValaszt, &QPushButton::clicked, this, &ItemEditor::choosePicture);
    connect(btnKepTorol, &QPushButton::clicked, this, &ItemEditor::deletePicture);
    connect(kep, &ItemPictureView::clicked, this, &ItemEditor::choosePicture);
    // The mirror labels follow every change to these three boxes and are refreshed again on each
    // tab switch.
    for (QLineEdit *e : {edCikkszam, edNev, edTermekszam}) connect(e, &QLineEdit::textChanged, this, &ItemEditor::refreshReadOnly);
    connect(tabs, &QTabWidget::currentChanged, this, [this] { refreshReadOnly(); });

    // The drop-downs keep the row's values until their suggestions are read on show.
    setComboText(cbSzarmazas, {}, item.szarmazas);
    setComboText(cbKategoria, {}, item.kategoria);
    setComboText(cbMert, {}, item.mert);
    setComboText(cbPolc, {}, item.polc);
    // Called once here so that the labels and the picture match the record before the first show.
    refreshReadOnly();
    showPicture();
    resize(520, sizeHint().height());
}

// Each tab gets its own OK/"Mégsem" row. Rows are built in tab order, so okButtons[i] belongs to
// tab i, which pickSupplier relies on. Auto-default is off so that a focused button does not take
// over Enter.
QWidget *ItemEditor::buttonRow(QWidget *tab)
{
    auto *w = new QWidget(tab);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), w);
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), w);
    h->addWidget(ok);
    h->addWidget(cancel);
    for (QPushButton *b : {ok, cancel}) b->setAutoDefault(false);
    // One row per tab, named by the tab's place: btnOk0, btnMegsem0, btnOk1, ...
    ok->setObjectName(QStringLiteral("btnOk%1").arg(okButtons.size()));
    cancel->setObjectName(QStringLiteral("btnMegsem%1").arg(cancelButtons.size()));
    connect(ok, &QPushButton::clicked, this, &ItemEditor::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    okButtons << ok;
    cancelButtons << cancel;
    return w;
}

// Only the first show fills the suggestions, resets the tab and sets the focus; m_filled blocks
// later shows.
void ItemEditor::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    if (m_filled) return;
    m_filled = true;
    // Suggestions only: the boxes keep what the row holds.
    try {
        const QSqlDatabase d = store::db();
        // Passing currentText keeps whatever the record or the user put in each box, while the
        // item list is replaced.
        setComboText(cbPolc, masterdata::DistinctShelves(d), cbPolc->currentText());
        setComboText(cbSzarmazas, masterdata::CodeTableValues(d, QStringLiteral("szarmazas")), cbSzarmazas->currentText());
        setComboText(cbKategoria, masterdata::CodeTableValues(d, QStringLiteral("kategoria")), cbKategoria->currentText());
        setComboText(cbMert, masterdata::CodeTableValues(d, QStringLiteral("mert")), cbMert->currentText());
    } catch (const DbError &) {
        // Without suggestions the boxes still take typed values.
    }
    tabs->setCurrentIndex(0);
    // The code box gets focus when it is enabled, otherwise the name box.
    if (edCikkszam->isEnabled()) edCikkszam->setFocus();
    else edNev->setFocus();
}

void ItemEditor::codeLeft()
{
    // Only a code the user types is folded: a stored code (imports, other tools) stays the key.
    if (m_state != ItemState::Insert) {
        showPicture();
        return;
    }
    // The text is replaced only when folding changed it; setting identical text would still emit
    // textChanged and move the cursor.
    const QString n = NormalizeItemCode(edCikkszam->text());
    if (n != edCikkszam->text()) edCikkszam->setText(n);
    showPicture();
}

// Runs codeLeft first, so the folded code is copied; the copy is cut to the product-number box's
// maxLength.
void ItemEditor::copyCodeToProductNumber()
{
    codeLeft();
    edTermekszam->setText(edCikkszam->text().left(edTermekszam->maxLength()));
    tabs->setCurrentIndex(0);
    edTermekszam->setFocus();
}

// The picker gets the box's current text; an empty result, such as a cancel, leaves the box
// unchanged. After a pick, focus moves on along the chain origin, category, unit, minimum stock.
void ItemEditor::pickCode(QComboBox *box, QWidget *next, QString (*picker)(QWidget *, const QString &, bool))
{
    QString code;
    try {
        code = picker(this, box->currentText(), true);
    } catch (const DbError &e) {
        ui().error(e.message());
        return;
    }
    if (code.isEmpty()) return;
    box->setEditText(code);
    if (next) next->setFocus();
}

void ItemEditor::pickOrigin() { pickCode(cbSzarmazas, cbKategoria, &PickOrigin); }
void ItemEditor::pickCategory() { pickCode(cbKategoria, cbMert, &PickCategory); }
void ItemEditor::pickUnit() { pickCode(cbMert, edMinkeszlet, &PickUnit); }

// Only an id above zero is taken. The id goes straight into m_item.ugyfel because no control holds
// it and readForm never touches that field. Focus then goes to the current tab's OK button, or the
// first one if the index has none.
void ItemEditor::pickSupplier()
{
    const int id = ui().pickCustomer(false);
    if (id > 0) {
        m_item.ugyfel = id;
        try {
            lbSzallito->setText(masterdata::SupplierName(store::db(), id));
        } catch (const DbError &e) {
            ui().error(e.message());
        }
    }
    okButtons.value(tabs->currentIndex(), okButtons.first())->setFocus();
}

void ItemEditor::copyShortName()
{
    // Takes the first kShortNameLength characters of the name, in upper case.
    edPgepnev->setText(edNev->text().left(masterdata::kShortNameLength).toUpper());
    edPgepnev->setFocus();
}

void ItemEditor::refreshReadOnly()
{
    for (QLabel *l : {lbKepCikkszam, lbPgCikkszam}) l->setText(edCikkszam->text());
    for (QLabel *l : {lbKepNev, lbPgNev}) l->setText(edNev->text());
    for (QLabel *l : {lbKepTermekszam, lbPgTermekszam}) l->setText(edTermekszam->text());
    // The serial number comes from the record, not from any editable control.
    lbPgSorszam->setText(intText(m_item.sorszam));
}

void ItemEditor::showPicture()
{
    // The picture view is hidden when showItem reports no picture for the current code.
    kep->setVisible(kep->showItem(Beall().workFolder, edCikkszam->text()));
}

void ItemEditor::choosePicture()
{
    // Folding the code first ties the picture to the same code the record will be saved under.
    codeLeft();
    masterdata::ChooseItemPicture(Beall().workFolder, edCikkszam->text());
    showPicture();
}

void ItemEditor::deletePicture()
{
    codeLeft();
    // The picture is redrawn only when AskDeleteItemPicture returns true.
    if (masterdata::AskDeleteItemPicture(Beall().workFolder, edCikkszam->text())) showPicture();
}

// Outside Insert the record keeps its own code and stock, whatever those boxes show; ugyfel and
// sorszam are never read from the form.
void ItemEditor::readForm()
{
    if (m_state == ItemState::Insert) {
        m_item.cikkszam = NormalizeItemCode(edCikkszam->text());
        edCikkszam->setText(m_item.cikkszam);
    }
    m_item.cikkszam_nev = edNev->text();
    m_item.termekszam = edTermekszam->text();
    m_item.szarmazas = cbSzarmazas->currentText();
    m_item.kategoria = cbKategoria->currentText();
    m_item.mert = cbMert->currentText();
    m_item.polc = cbPolc->currentText();
    m_item.minkeszlet = ParseNumber(edMinkeszlet->text());
    m_item.nyilv_ar = ParseNumber(edNyilvAr->text());
    m_item.kisker_ar = ParseNumber(edKiskerAr->text());
    if (m_state == ItemState::Insert) m_item.db = ParseNumber(edDb->text());
    m_item.fiktiv = chFiktiv->isChecked() ? QStringLiteral("I") : QStringLiteral("N");
    m_item.arlistaba = chArlistaba->isChecked() ? QStringLiteral("I") : QStringLiteral("N");
    m_item.pgepafa = intValue(edPgepafa);
    m_item.pgepgyujto = intValue(edPgepgyujto);
    m_item.pgepnev = edPgepnev->text();
}

void ItemEditor::okClicked()
{
    readForm();
    // ConfirmItem works on a copy, so a refused save leaves m_item as readForm set it, and only an
    // accepted save takes the stored values.
    ItemRecord stored = m_item;
    ItemField focus = ItemField::None;
    if (masterdata::ConfirmItem(store::db(), Beall(), m_state, stored, &focus)) {
        m_item = stored;
        accept();
        return;
    }
    QWidget *w = nullptr;
    switch (focus) {
    case ItemField::Code: w = edCikkszam; break;
    case ItemField::Name: w = edNev; break;
    case ItemField::Category: w = cbKategoria; break;
    case ItemField::Unit: w = cbMert; break;
    case ItemField::None: break;
    }
    // For None no field is named, so focus stays where it was; otherwise tab 0 is made current,
    // because all four named fields are on it.
    if (w) {
        tabs->setCurrentIndex(0);
        w->setFocus();
    }
}

// The caller's item is replaced only when the dialog is accepted; a cancel returns false and
// leaves it unchanged.
bool EditItem(QWidget *parent, ItemRecord &item, ItemState state)
{
    ItemEditor w(item, state, parent);
    if (w.exec() != QDialog::Accepted) return false;
    item = w.item();
    return true;
}
