/*
 * Implements the stock movement document editor dialog and the two entry points that open it. The
 * dialog owns one movements::DocumentEditing object, which holds the header edits, stores lines
 * and posts the document; the widgets only show its state. Each line or header command first
 * copies the widgets into m_doc->edits() through collectEdits, then calls m_doc, then refreshes
 * the line list and the header from it. Whether the document is posted (m_doc->readOnly()) drives
 * applyReadOnly, which swaps the editing actions for the printing ones. Printouts run through a
 * process-wide hook registry that the report windows fill.
 */
#include "movements/ui/DocumentEditor.h"

#include "base/Interaction.h"
#include "base/Messages.h"
#include "base/NumberFormat.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/Controls.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using movements::DocumentEditing;

namespace {

// Passed as an int to printing(), where each value selects which of the four print hooks runs.
enum Printout { PrintDocument, PreviewDocument, PrintChit, PrintLabels };
// The remark box's textChanged handler cuts longer text back to this many characters, so pasting
// 300 characters keeps the first 255.
constexpr int kRemarkWidth = 255; // mozgas.megjegyzes

// The posted/unposted picture: a green tick once posted, an open grey ring before.
QPixmap postedPicture(bool posted)
{
    // The 32 by 32 size matches the fixed size of imgKonyvelve, and the transparent fill leaves
    // only the drawn mark visible.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (posted) {
        p.setBrush(QColor(46, 139, 87));
        p.setPen(Qt::NoPen);
        p.drawEllipse(2, 2, 28, 28);
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The three tick points sit inside the filled circle, which spans 2 to 30 on both axes.
        p.drawPolyline(QPolygonF({QPointF(9, 16.5), QPointF(14, 21.5), QPointF(23, 11)}));
    } else {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(150, 150, 150), 3));
        // The ring is inset to 4..28 so that the 3-pixel pen stroke stays inside the 32-pixel
        // picture.
        p.drawEllipse(4, 4, 24, 24);
    }
    return pm;
}

// A check box the user cannot change: keeps its look, takes no clicks and no focus.
void setCheckReadOnly(QCheckBox *c, bool readOnly)
{
    // Clicks pass through the box and NoFocus keeps Space from toggling it; passing false restores
    // StrongFocus, which chkKassza needs when it becomes editable again.
    c->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    c->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

// Return and keypad Enter with no Ctrl, Alt or Shift held, so Ctrl+Enter is left to the
// "Ment,könyvel" shortcut.
bool isPlainEnter(const QKeyEvent *k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
}

// The lines of one document: the document id is bound to the single placeholder in the filter.
ListConfig lineListConfig(int mozgas)
{
    ListConfig c;
    c.source.table = QStringLiteral("mozgas_sorok");
    // Names come from every item, deleted ones too.
    c.source.from = QStringLiteral("mozgas_sorok LEFT JOIN cikkszam ON cikkszam.cikkszam = mozgas_sorok.cikkszam");
    c.source.filter = QStringLiteral("mozgas_sorok.mozgas = ?");
    c.source.binds = {mozgas};
    c.source.extraFields = {QStringLiteral("megjegyzes")};
    // cikkszam_nev is read from the joined cikkszam table, and ertek is computed per row as
    // quantity times unit price, for example 3 × 120 = 360.
    c.columns = {
        {QStringLiteral("sor"), QStringLiteral("sor"), 5, ColumnKind::Integer},
        {QStringLiteral("cikkszam"), QStringLiteral("cikkszám"), 20},
        {QStringLiteral("cikkszam_nev"), QStringLiteral("megnevezés"), 30, ColumnKind::Text, QString(),
         QStringLiteral("cikkszam.cikkszam_nev"), false},
        {QStringLiteral("db"), QStringLiteral("db"), 15, ColumnKind::Quantity},
        {QStringLiteral("ar"), QStringLiteral("egys.ár"), 15, ColumnKind::Money},
        {QStringLiteral("ertek"), QStringLiteral("érték"), 15, ColumnKind::Money, QString(),
         QStringLiteral("mozgas_sorok.db * mozgas_sorok.ar"), false},
    };
    c.margin = 44;
    // Title clicks do not sort, so the list stays in the sor order that the move-up and move-down
    // actions change.
    c.titleClickSorts = false;
    c.counter = CounterStyle::List;
    return c;
}

} // namespace

// A function-local static gives one registry per process, built on first use; applyReadOnly and
// printing test its std::function members for emptiness.
DocumentPrintHooks &documentPrintHooks()
{
    static DocumentPrintHooks hooks;
    return hooks;
}

DocumentEditor::DocumentEditor(const QString &type, int mozgas, int partner, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_Mozgas"), parent, PlacementMode::Full)
{
    // Created before the widgets because buildLayout reads m_doc->mozgas() for the line list; if
    // the constructor throws, the exception leaves the dialog constructor and OpenDocument reports
    // it.
    m_doc = std::make_unique<DocumentEditing>(store::db(), Beall(), type, mozgas, partner);
    setWindowTitle(QStringLiteral("Általános készletmozgás"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(780, 540);
    // The actions must exist before the layout, which puts them on toolbars and copies the tooltip
    // of aReszletek.
    buildActions();
    buildLayout();

    const movements::HeaderEdits &h = m_doc->edits();
    // A header without a valid date, such as that of a new document, shows today instead.
    edDatum->setDate(h.datum.isValid() ? h.datum : QDate::currentDate());
    edSzallhat->setDate(h.szallhat.isValid() ? h.szallhat : QDate::currentDate());
    edMegjegyzes->setPlainText(h.megjegyzes);
    edBizonylat->setText(h.bizonylat);
    chkKassza->setChecked(h.cassaba);
    // showHeader comes before applyReadOnly, and the line status is set once the list exists, so
    // the status bar is filled before the first line change.
    showHeader();
    applyReadOnly();
    showLineStatus();
}

DocumentEditor::~DocumentEditor() = default;

void DocumentEditor::buildActions()
{
    // Every action is added to the dialog with a window shortcut context, so its keys work
    // anywhere in the window, even when the action sits on no toolbar, as with aReszletek and F6.
    auto make = [this](const char *name, const QString &caption, const QString &hint, const QList<QKeySequence> &keys) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        if (!hint.isEmpty()) a->setToolTip(hint);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    aKonyvel = make("aKonyvel", QStringLiteral("Könyvel"), QStringLiteral("Könyvel"), {QKeySequence(Qt::Key_F9)});
    // Return and keypad Enter are different keys, so both are bound.
    aKonyvelKilep = make("aKonyvelKilep", QStringLiteral("Ment,könyvel"), QString(),
                         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    aUj = make("aUj", QStringLiteral("Új sor"), QStringLiteral("Új sor"), {QKeySequence(Qt::Key_Insert)});
    aSzerkeszt = make("aSzerkeszt", QStringLiteral("Módosít"), QStringLiteral("Módosít"), {QKeySequence(Qt::Key_F2)});
    aTorol = make("aTorol", QStringLiteral("Töröl"), QStringLiteral("Töröl"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    aMegjegyzes = make("aMegjegyzes", QStringLiteral("Megjegyzés"), QStringLiteral("Megjegyzés"), {QKeySequence(Qt::CTRL | Qt::Key_M)});
    aFel = make("aFel", QStringLiteral("Fel"), QStringLiteral("Fel"), {QKeySequence(Qt::ALT | Qt::Key_Up)});
    aLe = make("aLe", QStringLiteral("Le"), QStringLiteral("Le"), {QKeySequence(Qt::ALT | Qt::Key_Down)});
    aNyomtat = make("aNyomtat", QStringLiteral("Nyomtat"), QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)});
    aNyomtatKep = make("aNyomtatKep", QStringLiteral("Nyom.kép"), QStringLiteral("Nyomtatási kép"), {QKeySequence(Qt::CTRL | Qt::Key_K)});
    aCetli = make("aCetli", QStringLiteral("Cetli"), QStringLiteral("Cetli nyomtatás"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)});
    // The barcode label action has no shortcut and is reached only from the toolbar.
    aVKod = make("aVKod", QStringLiteral("Vonalkód"), QStringLiteral("Vonalkód nyomtatás"), {});
    aReszletek = make("aReszletek", QStringLiteral("..."), QStringLiteral("Részletek"), {QKeySequence(Qt::Key_F6)});
    aBezar = make("aBezar", QStringLiteral("Bezár"), QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)});

    connect(aKonyvel, &QAction::triggered, this, &DocumentEditor::post);
    connect(aKonyvelKilep, &QAction::triggered, this, &DocumentEditor::saveAndPost);
    connect(aUj, &QAction::triggered, this, &DocumentEditor::newLines);
    connect(aSzerkeszt, &QAction::triggered, this, &DocumentEditor::modifyLine);
    connect(aTorol, &QAction::triggered, this, &DocumentEditor::deleteLine);
    connect(aMegjegyzes, &QAction::triggered, this, &DocumentEditor::lineRemark);
    connect(aFel, &QAction::triggered, this, [this] { moveLine(true); });
    connect(aLe, &QAction::triggered, this, [this] { moveLine(false); });
    connect(aNyomtat, &QAction::triggered, this, [this] { printing(PrintDocument); });
    connect(aNyomtatKep, &QAction::triggered, this, [this] { printing(PreviewDocument); });
    connect(aCetli, &QAction::triggered, this, [this] { printing(PrintChit); });
    connect(aVKod, &QAction::triggered, this, [this] { printing(PrintLabels); });
    // Toggles the details panel, which starts hidden.
    connect(aReszletek, &QAction::triggered, this, [this] { pnlReszletek->setVisible(!pnlReszletek->isVisible()); });
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);
}

void DocumentEditor::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 0);
    root->setSpacing(4);

    toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Which of these actions appear is decided later by applyReadOnly, because a hidden action
    // also leaves the toolbar.
    toolbar->addActions({aKonyvel, aNyomtat, aNyomtatKep, aCetli, aVKod, aKonyvelKilep, aBezar});
    root->addWidget(toolbar);

    // Header panel.
    auto *head = new QGridLayout;
    head->setHorizontalSpacing(6);
    imgKonyvelve = new QLabel;
    imgKonyvelve->setObjectName(QStringLiteral("imgKonyvelve"));
    imgKonyvelve->setFixedSize(32, 32);
    lblSzam = new QLabel;
    lblSzam->setObjectName(QStringLiteral("lblSzam"));
    QFont big = lblSzam->font();
    big.setBold(true);
    // The document number is shown bold and four points larger than the default font.
    big.setPointSize(big.pointSize() + 4);
    lblSzam->setFont(big);
    lblCim = new QLabel;
    lblCim->setObjectName(QStringLiteral("lblCim"));
    QFont titleFont = lblCim->font();
    titleFont.setBold(true);
    lblCim->setFont(titleFont);
    auto *ident = new QHBoxLayout;
    ident->addWidget(imgKonyvelve);
    ident->addWidget(lblSzam);
    ident->addSpacing(12);
    ident->addWidget(lblCim, 1);
    // The number row spans all four grid columns above the partner, date and price cells.
    head->addLayout(ident, 0, 0, 1, 4);

    head->addWidget(new QLabel(QStringLiteral("ügyfél")), 1, 0);
    edUgyfel = new QLineEdit;
    edUgyfel->setObjectName(QStringLiteral("edUgyfel"));
    edUgyfel->setReadOnly(true);    // the store hook writes the name from the partner
    edUgyfel->setFocusPolicy(Qt::NoFocus);
    btnUgyfel = new QPushButton(QStringLiteral("Kiválaszt"));
    btnUgyfel->setObjectName(QStringLiteral("btnUgyfel"));
    // Not auto-default, so Enter in the dialog does not press the partner button.
    btnUgyfel->setAutoDefault(false);
    connect(btnUgyfel, &QPushButton::clicked, this, &DocumentEditor::choosePartner);
    auto *partnerRow = new QHBoxLayout;
    partnerRow->addWidget(edUgyfel, 1);
    partnerRow->addWidget(btnUgyfel);
    head->addLayout(partnerRow, 1, 1);

    head->addWidget(new QLabel(QStringLiteral("dátum")), 2, 0);
    edDatum = new QDateEdit;
    edDatum->setObjectName(QStringLiteral("edDatum"));
    edDatum->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(edDatum);
    chkStorno = new QCheckBox(QStringLiteral("sztornó"));
    chkStorno->setObjectName(QStringLiteral("chkStorno"));
    chkKonyvelve = new QCheckBox(QStringLiteral("könyvelve"));
    chkKonyvelve->setObjectName(QStringLiteral("chkKonyvelve"));
    // Both flags are display only; showHeader sets them from the document.
    setCheckReadOnly(chkStorno, true);
    setCheckReadOnly(chkKonyvelve, true);
    dateRow->addSpacing(12);
    dateRow->addWidget(chkStorno);
    dateRow->addWidget(chkKonyvelve);
    dateRow->addStretch(1);
    head->addLayout(dateRow, 2, 1);

    grpAr = new QGroupBox(msg::kPriceCaption);

    grpAr->setObjectName(QStringLiteral("grpAr"));
    auto *arLay = new QGridLayout(grpAr);
    lblOsszar = new QLabel;
    lblOsszar->setObjectName(QStringLiteral("lblOsszar"));
    lblOsszar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblOsszar->setMinimumWidth(110);
    lblOsszar->setFont(titleFont);
    lblTetel = new QLabel;
    lblTetel->setObjectName(QStringLiteral("lblTetel"));
    lblTetel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    arLay->addWidget(lblOsszar, 0, 0, 1, 2);
    arLay->addWidget(new QLabel(QStringLiteral("tételek száma")), 1, 0);
    arLay->addWidget(lblTetel, 1, 1);
    // The price box spans grid rows 1 and 2 in column 2, beside the partner and date rows.
    head->addWidget(grpAr, 1, 2, 2, 1);
    // A push button: a tool button would show the action's icon text, which drops the dots.
    auto *btnReszletek = new QPushButton(QStringLiteral("..."));
    btnReszletek->setToolTip(aReszletek->toolTip());
    btnReszletek->setAutoDefault(false);
    btnReszletek->setFixedWidth(32);
    connect(btnReszletek, &QPushButton::clicked, aReszletek, &QAction::trigger);
    head->addWidget(btnReszletek, 1, 3, 2, 1, Qt::AlignTop);
    head->setColumnStretch(1, 1);
    root->addLayout(head);

    // Details panel, shown by "...".
    pnlReszletek = new QWidget;
    pnlReszletek->setObjectName(QStringLiteral("pnlReszletek"));
    auto *det = new QGridLayout(pnlReszletek);
    det->setContentsMargins(0, 0, 0, 0);
    det->addWidget(new QLabel(QStringLiteral("megjegyzés")), 0, 0, Qt::AlignTop);
    edMegjegyzes = new QPlainTextEdit;
    edMegjegyzes->setObjectName(QStringLiteral("edMegjegyzes"));
    edMegjegyzes->setMaximumHeight(64);
    // setPlainText emits textChanged again, but the text is then within the limit, so the handler
    // stops after one round; the cursor is moved to the end because setPlainText puts it back at
    // the start.
    connect(edMegjegyzes, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = edMegjegyzes->toPlainText();
        if (t.size() > kRemarkWidth) {
            edMegjegyzes->setPlainText(t.left(kRemarkWidth));
            edMegjegyzes->moveCursor(QTextCursor::End);
        }
    });
    det->addWidget(edMegjegyzes, 0, 1, 3, 1);
    det->addWidget(new QLabel(QStringLiteral("szállítási határidő")), 0, 2);
    edSzallhat = new QDateEdit;
    edSzallhat->setObjectName(QStringLiteral("edSzallhat"));
    edSzallhat->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edSzallhat->setCalendarPopup(true);
    det->addWidget(edSzallhat, 0, 3);
    det->addWidget(new QLabel(QStringLiteral("bizonylat")), 1, 2);
    edBizonylat = new QLineEdit;
    edBizonylat->setObjectName(QStringLiteral("edBizonylat"));
    limitToField(edBizonylat, QStringLiteral("mozgas"), QStringLiteral("bizonylat"));
    forceCase(edBizonylat);
    det->addWidget(edBizonylat, 1, 3);
    chkKassza = new QCheckBox(QStringLiteral("kasszába"));
    chkKassza->setObjectName(QStringLiteral("chkKassza"));
    det->addWidget(chkKassza, 2, 3);
    auto *detButtons = new QHBoxLayout;
    // These buttons mirror the toolbar actions, and applyReadOnly matches each button's visibility
    // to its action, since the buttons do not follow it on their own.
    for (QAction *a : {aNyomtatKep, aNyomtat, aKonyvelKilep, aBezar, aKonyvel}) {
        auto *b = new QToolButton;
        b->setDefaultAction(a);
        detButtons->addWidget(b);
    }
    detButtons->addStretch(1);
    det->addLayout(detButtons, 3, 0, 1, 4);
    det->setColumnStretch(1, 1);
    pnlReszletek->hide();
    root->addWidget(pnlReszletek);

    // Lines with the move bar beside them.
    lines = new ListView(lineListConfig(m_doc->mozgas()), this);
    lines->setObjectName(QStringLiteral("lines"));
    lines->searchBox()->hide();
    lines->setSearchMode(SearchMode::Off);
    // Column 0 (sor) is the key column, and setCurrentSor finds a line by the document id together
    // with sor.
    lines->model()->setKeyColumn(0);
    m_moveBar = new QToolBar;
    m_moveBar->setOrientation(Qt::Vertical);
    m_moveBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_moveBar->addActions({aFel, aLe});
    auto *mid = new QHBoxLayout;
    mid->addWidget(lines, 1);
    mid->addWidget(m_moveBar);
    root->addLayout(mid, 1);

    m_lineBar = new QToolBar;
    m_lineBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_lineBar->addActions({aUj, aSzerkeszt, aTorol, aMegjegyzes});
    root->addWidget(m_lineBar);

    pnlCikkszam = new QWidget;

    pnlCikkszam->setObjectName(QStringLiteral("pnlCikkszam"));
    auto *codeRow = new QHBoxLayout(pnlCikkszam);
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->addWidget(new QLabel(QStringLiteral("cikkszám")));
    edCikkszam = new QLineEdit;
    edCikkszam->setObjectName(QStringLiteral("edCikkszam"));
    limitToField(edCikkszam, QStringLiteral("mozgas_sorok"), QStringLiteral("cikkszam"));
    codeRow->addWidget(edCikkszam, 1);
    root->addWidget(pnlCikkszam);

    auto *status = new QHBoxLayout;
    status->setContentsMargins(2, 0, 2, 2);
    stSorok = new QLabel;
    stSorok->setObjectName(QStringLiteral("stSorok"));
    stSorok->setFrameShape(QFrame::StyledPanel);
    stSorok->setMinimumWidth(90);
    stMegjegyzes = new QLabel;
    stMegjegyzes->setObjectName(QStringLiteral("stMegjegyzes"));
    stMegjegyzes->setFrameShape(QFrame::StyledPanel);
    status->addWidget(stSorok);
    status->addWidget(stMegjegyzes, 1);
    root->addLayout(status);

    // The list's own requests go through trigger(), so on a posted document, where these actions
    // are disabled and hidden, the list's keys do nothing.
    connect(lines, &ListView::counterChanged, stSorok, &QLabel::setText);
    connect(lines, &ListView::currentRowChanged, this, [this] { showLineStatus(); });
    connect(lines, &ListView::newRequested, this, [this] { trigger(aUj); });
    connect(lines, &ListView::editRequested, this, [this] { trigger(aSzerkeszt); });
    connect(lines, &ListView::deleteRequested, this, [this] { trigger(aTorol); });
    connect(lines, &ListView::closeRequested, this, [this] { trigger(aBezar); });
    connect(lines, &ListView::rowDoubleClicked, this, [this] { trigger(aSzerkeszt); });
    // Accept in the list moves focus to the next control instead of closing the dialog.
    connect(lines, &ListView::acceptRequested, this, [this] { focusNextChild(); });
}

void DocumentEditor::trigger(QAction *a)
{
    // Only an action that is both enabled and visible runs, which keeps the list's shortcuts in
    // line with the state set by applyReadOnly.
    if (a->isEnabled() && a->isVisible()) a->trigger();
}

void DocumentEditor::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    // The setup below runs once, on the first show only.
    if (!m_firstShow) return;
    m_firstShow = false;
    // After the dialog conventions: Enter in the code box adds a line instead of moving on.
    edCikkszam->installEventFilter(this);
    // Column widths are applied once the list has its shown size.
    lines->applyColumnWidths();
    if (btnUgyfel->isEnabled() && btnUgyfel->isVisible()) btnUgyfel->setFocus();
    // The code box, when shown, takes focus last and so wins over the partner button.
    if (pnlCikkszam->isVisible()) edCikkszam->setFocus();
}

bool DocumentEditor::eventFilter(QObject *o, QEvent *e)
{
    // The plain Enter is consumed, so it adds a line and never reaches the dialog's default button
    // handling.
    if (o == edCikkszam && e->type() == QEvent::KeyPress && isPlainEnter(static_cast<QKeyEvent *>(e))) {
        codeBoxEnter();
        return true;
    }
    return MiraDialog::eventFilter(o, e);
}

void DocumentEditor::done(int r)
{
    // Header edits not stored by now are dropped with the window; lines were stored one by one.
    MiraDialog::done(r);
}

int DocumentEditor::currentSor() const
{
    const SqlListModel::Row r = lines->currentRecord();
    // 0 means no current line; the line commands check for it or pass it on to m_doc.
    return r.isValid() ? r.value(QStringLiteral("sor")).toInt() : 0;
}

void DocumentEditor::setCurrentSor(int sor)
{
    // A sor of 0 leaves the selection where it is.
    if (sor > 0) lines->locateKey(QVariantList{m_doc->mozgas(), sor});
}

void DocumentEditor::collectEdits()
{
    movements::HeaderEdits &h = m_doc->edits();
    h.datum = edDatum->date();
    h.megjegyzes = edMegjegyzes->toPlainText();
    // The document number text is always stored upper-case.
    h.bizonylat = edBizonylat->text().toUpper();
    h.cassaba = chkKassza->isChecked();
    h.szallhat = edSzallhat->date();
}

void DocumentEditor::showHeader()
{
    // The posted state is the read-only state; the picture, the tooltip and the check box all
    // follow it.
    const bool posted = m_doc->readOnly();
    imgKonyvelve->setPixmap(postedPicture(posted));
    imgKonyvelve->setToolTip(posted ? QStringLiteral("könyvelve") : QString());
    lblSzam->setText(m_doc->mozgazstr());
    lblCim->setText(m_doc->typeName());
    edUgyfel->setText(m_doc->partnerName());
    chkStorno->setChecked(m_doc->storno());
    chkKonyvelve->setChecked(posted);
    showTotals();
}

void DocumentEditor::showTotals()
{
    const movements::EditorTotals t = m_doc->totals();
    // With no lines, both totals show empty text rather than zero.
    lblOsszar->setText(t.hasLines ? FormatFloat(Beall().formatft, t.osszar) : QString());
    lblTetel->setText(t.hasLines ? QString::number(t.tetel) : QString());
}

void DocumentEditor::showLineStatus()
{
    stSorok->setText(lines->counterText());
    const SqlListModel::Row r = lines->currentRecord();
    // The remark comes from the extra megjegyzes field of the list source, which is not a visible
    // column.
    stMegjegyzes->setText(QStringLiteral("Megjegyzés: ") + (r.isValid() ? r.value(QStringLiteral("megjegyzes")).toString() : QString()));
}

void DocumentEditor::applyReadOnly()
{
    const bool ro = m_doc->readOnly();
    edBizonylat->setReadOnly(ro);
    // A posted document keeps the date its stock card rows carry.
    const bool dateEditable = Beall().datmodosit && !ro;
    // When the date cannot be edited, it also loses its arrows and its focus, so it reads as plain
    // text.
    edDatum->setReadOnly(!dateEditable);
    edDatum->setFocusPolicy(dateEditable ? Qt::StrongFocus : Qt::NoFocus);
    edDatum->setButtonSymbols(dateEditable ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
    // The partner button, the remark and the delivery date are both hidden and disabled on a
    // posted document.
    for (QWidget *w : {static_cast<QWidget *>(btnUgyfel), static_cast<QWidget *>(edMegjegyzes), static_cast<QWidget *>(edSzallhat)}) {
        w->setEnabled(!ro);
        w->setVisible(!ro);
    }
    for (QAction *a : {aKonyvel, aKonyvelKilep, aUj, aSzerkeszt, aTorol, aMegjegyzes, aFel, aLe}) {
        a->setEnabled(!ro);
        a->setVisible(!ro);
    }
    const DocumentPrintHooks &hooks = documentPrintHooks();
    // The printouts come with the report windows; until they register, the buttons stay disabled.
    aNyomtat->setVisible(ro);
    aNyomtat->setEnabled(ro && bool(hooks.print));
    aNyomtatKep->setVisible(ro);
    aNyomtatKep->setEnabled(ro && bool(hooks.preview));
    aCetli->setVisible(ro);
    aCetli->setEnabled(ro && bool(hooks.chit));
    aVKod->setEnabled(bool(hooks.labels));
    // The detail panel's buttons do not follow their actions' visibility, so it is copied here by
    // hand.
    for (QToolButton *b : pnlReszletek->findChildren<QToolButton *>())
        if (b->defaultAction()) b->setVisible(b->defaultAction()->isVisible());
    pnlCikkszam->setVisible(!ro);
    m_moveBar->setVisible(!ro);   // all their actions are tag 1
    m_lineBar->setVisible(!ro);
    // kasszába is locked when the kellkassza setting is on or the document is posted.
    setCheckReadOnly(chkKassza, Beall().kellkassza || ro);
    // Checked only while still enabled, so a button disabled by the posted state is never turned
    // back on; types without a partner kind get a disabled button.
    if (btnUgyfel->isEnabled()) btnUgyfel->setEnabled(m_doc->traits().partner != movements::PartnerKind::None);
}

// A database error during refresh is shown to the user and not passed on, and the line sor is then
// selected again.
void DocumentEditor::refreshLines(int sor)
{
    try {
        lines->refresh();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    setCurrentSor(sor);
    showLineStatus();
}

void DocumentEditor::newLines()
{
    if (m_doc->readOnly()) return;
    collectEdits();
    // m_doc calls back with a line number whenever the list should show that line, and the totals
    // are redrawn at the same time; the refresh afterwards keeps the current line.
    m_doc->newLines(currentSor(), [this](int sor) {
        refreshLines(sor);
        showTotals();
    });
    refreshLines(currentSor());
    showHeader();
}

void DocumentEditor::codeBoxEnter()
{
    if (m_doc->readOnly()) return;
    collectEdits();
    // A result of 0 or less means no line was added, so the current line stays selected.
    const int sor = m_doc->addFromCodeBox(edCikkszam->text());
    refreshLines(sor > 0 ? sor : currentSor());
    showHeader();
    // Selecting the text lets the next scan or typed code replace it.
    edCikkszam->selectAll();
    edCikkszam->setFocus();
}

void DocumentEditor::modifyLine()
{
    if (m_doc->readOnly()) return;
    collectEdits();
    const int sor = currentSor();
    m_doc->modifyLine(sor);
    refreshLines(sor);
    showHeader();
}

void DocumentEditor::deleteLine()
{
    if (m_doc->readOnly()) return;
    const int sor = currentSor();
    // Without a current line, nothing is deleted and the header edits are not collected.
    if (sor == 0) return;
    collectEdits();
    // The row position is taken before the delete so that the cursor can stay at the same place.
    const int row = lines->currentRow();
    m_doc->deleteLine(sor);
    try {
        lines->refresh();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    // The same row index is kept, limited to the last row: deleting row 4 of 5 leaves 4 rows, and
    // min(4, 3) = 3.
    lines->setCurrentRow(std::min(row, lines->model()->rowCount() - 1));
    showLineStatus();
    showHeader();
}

void DocumentEditor::moveLine(bool up)
{
    if (m_doc->readOnly()) return;
    const int sor = currentSor();
    // A result of 0 or less means nothing moved, for example the first line moved up, and then the
    // list is left as it is.
    const int moved = up ? m_doc->moveUp(sor) : m_doc->moveDown(sor);
    if (moved > 0) refreshLines(moved);
}

void DocumentEditor::lineRemark()
{
    if (m_doc->readOnly()) return;
    const int sor = currentSor();
    // The list is refreshed only when the remark was actually changed.
    if (m_doc->editRemark(sor)) refreshLines(sor);
}

void DocumentEditor::post()
{
    collectEdits();
    m_doc->post();
    showHeader();
    // After posting, applyReadOnly swaps the editing actions for the print actions.
    applyReadOnly();
}

void DocumentEditor::saveAndPost()
{
    collectEdits();
    if (m_doc->saveAndPost()) {
        // Accepted makes OpenDocument return true.
        accept();
        return;
    }
    showHeader();
    applyReadOnly();
}

void DocumentEditor::choosePartner()
{
    if (m_doc->choosePartner()) edUgyfel->setText(m_doc->partnerName());
    edUgyfel->setFocus();
}

void DocumentEditor::printing(int which)
{
    collectEdits();
    // Nothing prints unless the header is stored; the header is redrawn either way, because
    // storing may change it.
    const bool stored = m_doc->storeHeaderChecked();
    showHeader();
    if (!stored) return;
    const DocumentPrintHooks &hooks = documentPrintHooks();
    const int id = m_doc->mozgas();
    switch (which) {
    case PrintDocument:
        // A pld() above 0 is passed as alreadyPrinted.
        if (hooks.print) hooks.print(this, id, m_doc->type(), m_doc->pld() > 0, m_doc->storno());
        break;
    case PreviewDocument:
        if (hooks.preview) hooks.preview(this, id, m_doc->type(), m_doc->storno());
        break;
    case PrintChit:
        if (hooks.chit) hooks.chit(this, id);
        break;
    case PrintLabels:
        if (hooks.labels) hooks.labels(this, id);
        break;
    }
    // Redrawn again, because the hook may have changed what the header shows.
    showHeader();
}

bool OpenDocument(QWidget *parent, const QString &type, int mozgas, int partner, int *documentId)
{
    // The dialog is owned here and destroyed when this function returns after exec.
    std::unique_ptr<DocumentEditor> w;
    try {
        w = std::make_unique<DocumentEditor>(type, mozgas, partner, parent);
    } catch (const DbError &e) {
        ui().error(e.message());
        if (documentId) *documentId = -1;
        return false;
    }
    if (documentId) *documentId = w->document().mozgas();
    return w->exec() == QDialog::Accepted;
}

int NewDocumentFlow(QWidget *parent, const QString &type)
{
    // -1 means no partner; it is used when the type needs none.
    int partner = -1;
    const movements::DocTypeTraits &traits = movements::docType(type);
    if (traits.needsPartner) {
        partner = ui().pickCustomer(traits.partner == movements::PartnerKind::Customer);
        // A cancelled picker returns below 0, and then no editor is opened.
        if (partner < 0) return -1;
    }
    int id = -1;
    // The result is ignored; the new document's id comes back through id.
    OpenDocument(parent, type, -1, partner, &id);
    return id;
}
