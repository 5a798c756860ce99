/*
 * Hosts the export windows and the row sources they read. gridRowSource and tableRowSource turn a
 * list window's model into a QueryRowSource that runs the list's stream statement with its own
 * select list and the model's binds. The HTML and delimited dialogs hand such a source to
 * writeGridHtml, writeXlsx or writeDelimited, disable their buttons while writing and show
 * progress through Painter, a throttled event pump. Finished files go to the shared exportShell
 * handlers, and every failure is shown as "Hiba: " plus the reason, with exportWarning text after
 * a good write.
 */
#include "reports/ui/ExportDialogs.h"

#include "base/Interaction.h"
#include "comm/DesktopMail.h"
#include "reports/export/DelimitedExport.h"
#include "reports/export/XlsxExport.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "store/SettingsChange.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace reports;

// A function-local static built on first use; it defaults to the desktop file association and the
// desktop mail program, and callers may overwrite either handler through the returned reference,
// which is why each use checks the handler before calling it.
ExportShell &exportShell()
{
    static ExportShell shell{
        [](const QString &file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); },
        [](const QString &subject, const QString &text, const QString &file) {
            // The first field of the mail request is passed empty; subject, text and the written
            // file fill the rest.
            comm::openDesktopMail({QString(), subject, text, file});
        },
    };
    return shell;
}

namespace {

// Lets the window repaint (and, when asked, take clicks) during a long export without paying
// for an event round on every row.
class Painter {
public:
    // With userInput false, clicks and keys are held back during the pump; the delimited export
    // passes true so its Megállít button can be pressed mid-write.
    explicit Painter(bool userInput) : m_flags(userInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents)
    {
        m_timer.start();
    }
    void operator()()
    {
        // Calls within 40 ms of the last round return at once, so a step callback fired on every
        // row costs only a timer read; for example 2 seconds of writing gives about 50 event
        // rounds.
        if (m_timer.elapsed() < 40) return;
        QCoreApplication::processEvents(m_flags);
        m_timer.restart();
    }

private:
    QEventLoop::ProcessEventsFlags m_flags;
    QElapsedTimer m_timer;
};

void showProgress(QProgressBar *bar, int done, int total)
{
    // The range is reset only when the total changes, and a zero or negative total leaves the bar
    // at 0; done is capped at total, so 120 of 100 shows 100.
    if (total > 0 && bar->maximum() != total) bar->setRange(0, total);
    bar->setValue(total > 0 ? std::min(done, total) : 0);
}

void warnIfNeeded(const ExportResult &r)
{
    const QString w = exportWarning(r);
    // A warning box appears only when exportWarning returns text.
    if (!w.isEmpty()) ui().warning(w);
}

// Maps the schema type of table.field to an export kind; an unknown table or field gives fallback,
// AutoIncrement counts as Integer, and Text reaches the Text return after the switch.
FieldKind schemaKind(const QString &table, const QString &field, FieldKind fallback)
{
    const store::TableDef *t = store::tableDef(table);
    const store::FieldDef *f = t ? t->field(field) : nullptr;
    if (!f) return fallback;
    switch (f->type) {
    case store::FieldType::Integer:
    case store::FieldType::AutoIncrement: return FieldKind::Integer;
    case store::FieldType::Float: return FieldKind::Float;
    case store::FieldType::Date: return FieldKind::Date;
    case store::FieldType::DateTime: return FieldKind::DateTime;
    case store::FieldType::Memo: return FieldKind::Memo;
    case store::FieldType::Text: break;
    }
    return FieldKind::Text;
}

// The name goes in as it is, with no quoting or escaping.
QString quoted(const QString &name) { return QStringLiteral(" AS ") + name; }

} // namespace

// Walks the model's columns in order and skips hidden ones, so the export columns follow the
// visible grid; each bound column adds exactly one select item aliased to its field name.
std::unique_ptr<RowSource> gridRowSource(const ListView *list)
{
    const SqlListModel *m = list->model();
    const QString table = m->source().table;
    const QTableView *grid = list->grid();
    const int gridWidth = grid->width();
    // Widths become percentages of the grid only when the grid is shown and has a width; otherwise
    // the model's share is used. Example: a 150-pixel column in a 600-pixel grid gives 25.
    const bool laidOut = grid->isVisible() && gridWidth > 0;
    QList<ExportColumn> cols;
    QStringList select;
    for (int i = 0; i < m->columns().size(); ++i) {
        if (grid->isColumnHidden(i)) continue;
        const ListColumn &lc = m->columns()[i];
        ExportColumn c;
        c.label = lc.heading;
        c.width = laidOut ? grid->columnWidth(i) * 100.0 / gridWidth : lc.share;
        // A column that reads a constant NULL shows no field of the data.
        const bool bound = lc.expr.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0;
        // A NULL column still becomes an export column, but with no field and no select item.
        if (bound) {
            c.field = lc.field;
            // Plain columns read table.field, computed ones wrap their expression in parentheses;
            // both are aliased, e.g. items.code AS code or (price*qty) AS total.
            select << (lc.expr.isEmpty() ? table + u'.' + lc.field : u'(' + lc.expr + u')') + quoted(lc.field);
        }
        switch (lc.kind) {
        // Only text columns reading a plain field take the schema's kind, so a date or memo field
        // keeps its type; a computed text column stays Text.
        case ColumnKind::Text: c.kind = lc.expr.isEmpty() ? schemaKind(table, lc.field, FieldKind::Text) : FieldKind::Text; break;
        case ColumnKind::Integer: c.kind = FieldKind::Integer; break;
        // Quantity and money columns take their pictures from the settings' formatdb and formatft.
        case ColumnKind::Quantity: c.kind = FieldKind::Float; c.picture = Beall().formatdb; break;
        case ColumnKind::Money: c.kind = FieldKind::Float; c.picture = Beall().formatft; break;
        case ColumnKind::Picture:
            // Picture columns are Integer only when the schema says so; anything else, including
            // an unknown field, is Float.
            c.kind = schemaKind(table, lc.field, FieldKind::Float) == FieldKind::Integer ? FieldKind::Integer : FieldKind::Float;
            c.picture = lc.picture;
            break;
        case ColumnKind::Date: c.kind = FieldKind::Date; break;
        }
        const bool number = lc.kind == ColumnKind::Integer || lc.kind == ColumnKind::Quantity
                            || lc.kind == ColumnKind::Money || lc.kind == ColumnKind::Picture;
        c.align = number ? FieldAlign::Right : FieldAlign::Left;
        cols << c;
    }
    // With no bound column the select list would be empty, so a constant column keeps the
    // statement valid.
    if (select.isEmpty()) select << QStringLiteral("1 AS nincs_mezo");
    auto src = std::make_unique<QueryRowSource>(store::db(), m->streamStatement(select.join(QStringLiteral(", "))),
                                                m->source().binds, cols);
    // Only a positive row count of the model is handed over as the known count.
    if (m->rowCount() > 0) src->setKnownCount(m->rowCount());
    return src;
}

// Headings become labels only for columns reading a plain field; tableColumns then gives the
// table's fields, each selected as table.field under its own name.
std::unique_ptr<RowSource> tableRowSource(const ListView *list)
{
    const SqlListModel *m = list->model();
    const QString table = m->source().table;
    QHash<QString, QString> labels;
    for (const ListColumn &lc : m->columns())
        if (lc.expr.isEmpty()) labels.insert(lc.field, lc.heading);
    const QList<ExportColumn> cols = tableColumns(table, labels);
    QStringList select;
    for (const ExportColumn &c : cols) select << table + u'.' + c.field + quoted(c.field);
    auto src = std::make_unique<QueryRowSource>(store::db(), m->streamStatement(select.join(QStringLiteral(", "))),
                                                m->source().binds, cols);
    if (m->rowCount() > 0) src->setKnownCount(m->rowCount());
    return src;
}

// ------------------------------------------------------------------ HTML export

HtmlExportDialog::HtmlExportDialog(RowSource &source, const QString &title, const QString &subtitle,
                                   const QString &totals, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_HtmlExport"), parent), m_source(source)
{
    setWindowTitle(QStringLiteral("HTML export"));
    m_request.title = title;
    m_request.subtitle = subtitle;
    m_request.totals = totals;

    // The last used HTML folder comes first, then the work folder; the file name is derived from
    // the title.
    QString folder = Beall().htmlPath;
    if (folder.isEmpty()) folder = Beall().workFolder;
    edPath = new QLineEdit(QDir(folder).filePath(htmlFileName(title)), this);
    edPath->setObjectName(QStringLiteral("edPath"));
    edPath->setMinimumWidth(360);
    btnBrowse = new QToolButton(this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));
    cbOpen = new QCheckBox(QStringLiteral("Mentés után megnyitás"), this);
    cbOpen->setObjectName(QStringLiteral("cbOpen"));
    cbOpen->setChecked(true);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Mégsem"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnMail = new QPushButton(QStringLiteral("E-Mail"), this);
    btnMail->setObjectName(QStringLiteral("btnMail"));
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    // A 0..1 range at 0 shows an empty bar until the first step sets the real total.
    progress->setRange(0, 1);
    progress->setValue(0);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Mentés helye"), this));
    auto *row = new QHBoxLayout;
    row->addWidget(edPath, 1);
    row->addWidget(btnBrowse);
    lay->addLayout(row);
    lay->addWidget(cbOpen);
    lay->addWidget(progress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnMail);
    lay->addLayout(buttons);

    connect(btnBrowse, &QToolButton::clicked, this, &HtmlExportDialog::browse);
    connect(btnOk, &QPushButton::clicked, this, &HtmlExportDialog::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnMail, &QPushButton::clicked, this, &HtmlExportDialog::mail);
}

void HtmlExportDialog::browse()
{
    QString file = ui().saveFileName(QStringLiteral("Mentés helye"), QStringLiteral("HTML dokumentum (*.htm *.html)"),
                                     edPath->text());
    if (file.isEmpty()) return;
    // A name typed without a suffix gets .htm; any existing suffix is kept.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".htm");
    edPath->setText(file);
}

bool HtmlExportDialog::write()
{
    // Checked on the trimmed text, so a path of blanks is refused like an empty one.
    if (edPath->text().trimmed().isEmpty()) {
        ui().error(QStringLiteral("Hiba: nincs megadva a mentés helye."));
        return false;
    }
    // A relative name is resolved against the current working directory.
    const QString path = QFileInfo(edPath->text().trimmed()).absoluteFilePath();
    // All three buttons are off while writing, so neither a second write nor a close can start
    // from an event pumped by Painter.
    for (QWidget *w : {static_cast<QWidget *>(btnOk), static_cast<QWidget *>(btnCancel), static_cast<QWidget *>(btnMail)})
        w->setEnabled(false);
    Painter paint(false);
    ExportProgress p;
    p.every = 10;
    p.step = [&](int done, int total) {
        showProgress(progress, done, total);
        paint();
    };
    const ExportResult r = writeGridHtml(m_source, path, m_request, p);
    // Buttons come back on both outcomes, before the result is looked at.
    for (QWidget *w : {static_cast<QWidget *>(btnOk), static_cast<QWidget *>(btnCancel), static_cast<QWidget *>(btnMail)})
        w->setEnabled(true);
    if (!r.ok) {
        ui().error(QStringLiteral("Hiba: ") + r.error);
        return false;
    }
    warnIfNeeded(r);
    // Only after a successful write is the file's folder stored as the session's HTML folder, so
    // the next dialog starts there.
    store::changeSessionValues([&path](TBeall &b) { b.htmlPath = QFileInfo(path).absolutePath(); });
    // The absolute path replaces the typed text, so save and mail hand on exactly the file
    // written.
    edPath->setText(path);
    return true;
}

bool HtmlExportDialog::save()
{
    if (!write()) return false;
    // Opening is skipped when the box is unticked or no open handler is set; after a good write
    // the dialog closes either way.
    if (cbOpen->isChecked() && exportShell().open) exportShell().open(edPath->text());
    accept();
    return true;
}

bool HtmlExportDialog::mail()
{
    // Unticking keeps a later OK in this still-open window from opening the mailed file.
    cbOpen->setChecked(false);
    if (!write()) return false;
    if (exportShell().mail) exportShell().mail(QStringLiteral("Html küldés"), QStringLiteral("Html küldés"), edPath->text());
    return true;
}

void ExportGridHtml(QWidget *parent, RowSource &source, const QString &title, const QString &subtitle,
                    const QString &totals)
{
    // Runs modally; the outcome is not reported back.
    HtmlExportDialog d(source, title, subtitle, totals, parent);
    d.exec();
}

// ------------------------------------------------------------------ delimited export

QChar DelimitedExportDialog::delimiterOf(int choice)
{
    static const QChar kDelimiters[] = {u';', u'\t', u',', u'|'};
    // Choices outside 0..3 are clamped: -1, when nothing is checked, gives ';' and 7 gives '|'.
    // The order matches the radio buttons.
    return kDelimiters[std::clamp(choice, 0, 3)];
}

QString DelimitedExportDialog::qualifierOf(int choice)
{
    // 0 is a double quote, 1 an apostrophe; 2 (Semmi) or any other id means no qualifier.
    switch (choice) {
    case 0: return QStringLiteral("\"");
    case 1: return QStringLiteral("'");
    default: return {};
    }
}

DelimitedExportDialog::DelimitedExportDialog(RowSource &source, const QString &suggestedName, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_Export"), parent), m_source(source)
{
    setWindowTitle(QStringLiteral("Határolt szöveg export"));

    lstFields = new QListWidget(this);
    lstFields->setObjectName(QStringLiteral("lstFields"));
    for (const ExportColumn &c : source.columns()) {
        // Each item shows the label, or the field when the label is empty, and starts ticked; item
        // order matches source.columns(), which ticked() relies on.
        auto *item = new QListWidgetItem(c.label.isEmpty() ? c.field : c.label, lstFields);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    btnAll = new QPushButton(QStringLiteral("összes"), this);
    btnAll->setObjectName(QStringLiteral("btnAll"));
    btnNone = new QPushButton(QStringLiteral("egyik sem"), this);
    btnNone->setObjectName(QStringLiteral("btnNone"));
    // Without a suggestion the default is File001.csv in the documents folder, or in the home
    // folder when there is no documents location.
    QString name = suggestedName;
    if (name.isEmpty()) {
        QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (docs.isEmpty()) docs = QDir::homePath();
        name = QDir(docs).filePath(QStringLiteral("File001.csv"));
    }
    edFile = new QLineEdit(name, this);
    edFile->setObjectName(QStringLiteral("edFile"));
    edFile->setMinimumWidth(300);
    btnBrowse = new QToolButton(this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));

    // Builds a titled box of radio buttons whose ids are their positions, so checkedId() feeds
    // delimiterOf and qualifierOf directly; preset picks the checked one and group is filled in
    // through the reference.
    auto radioGroup = [this](const QString &title, const QStringList &captions, int preset, QButtonGroup *&group) {
        auto *box = new QGroupBox(title, this);
        auto *l = new QVBoxLayout(box);
        group = new QButtonGroup(box);
        for (int i = 0; i < captions.size(); ++i) {
            auto *r = new QRadioButton(captions[i], box);
            group->addButton(r, i);
            l->addWidget(r);
            r->setChecked(i == preset);
        }
        return box;
    };
    // Semicolon and no qualifier (index 2) are the presets.
    QGroupBox *delimiters = radioGroup(QStringLiteral("Határoló karakter"),
                                       {QStringLiteral("Pontosvessző (;)"), QStringLiteral("Tabulátor"),
                                        QStringLiteral("Vessző (,)"), QStringLiteral("Cső (|)")},
                                       0, grpDelimiter);
    QGroupBox *qualifiers = radioGroup(QStringLiteral("Szövegjelölő"),
                                       {QStringLiteral("Idézőjel (\")"), QStringLiteral("Aposztróf (')"),
                                        QStringLiteral("Semmi")},
                                       2, grpQualifier);
    grpDelimiter->setObjectName(QStringLiteral("grpDelimiter"));
    grpQualifier->setObjectName(QStringLiteral("grpQualifier"));
    cbFieldNames = new QCheckBox(QStringLiteral("Eredeti mezőneveket használja (nem a megjelenített neveket)"), this);
    cbFieldNames->setObjectName(QStringLiteral("cbFieldNames"));
    cbNoHeader = new QCheckBox(QStringLiteral("Fejléc nem kell (az első sorban)"), this);
    cbNoHeader->setObjectName(QStringLiteral("cbNoHeader"));
    cbMemo = new QCheckBox(QStringLiteral("Többsoros mezőket is kiírja (egy sorba cső karakter választással)"), this);
    cbMemo->setObjectName(QStringLiteral("cbMemo"));
    cbOpen = new QCheckBox(QStringLiteral("Export után megnyitás"), this);
    cbOpen->setObjectName(QStringLiteral("cbOpen"));
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setRange(0, 1);
    progress->setValue(0);
    btnStart = new QPushButton(QStringLiteral("Export indítás"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setDefault(true);
    btnStop = new QPushButton(QStringLiteral("Megállít"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    // Stop is enabled only while a delimited write runs.
    btnStop->setEnabled(false);
    btnClose = new QPushButton(QStringLiteral("Bezár"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *left = new QVBoxLayout;
    left->addWidget(lstFields, 1);
    auto *tick = new QHBoxLayout;
    tick->addWidget(btnAll);
    tick->addWidget(btnNone);
    left->addLayout(tick);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Filenév"), this));
    auto *file = new QHBoxLayout;
    file->addWidget(edFile, 1);
    file->addWidget(btnBrowse);
    right->addLayout(file);
    auto *groups = new QHBoxLayout;
    groups->addWidget(delimiters);
    groups->addWidget(qualifiers);
    right->addLayout(groups);
    for (QCheckBox *c : {cbFieldNames, cbNoHeader, cbMemo, cbOpen}) right->addWidget(c);
    right->addStretch();
    right->addWidget(progress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnStop);
    buttons->addWidget(btnClose);
    right->addLayout(buttons);

    auto *lay = new QHBoxLayout(this);
    lay->addLayout(left);
    lay->addLayout(right, 1);

    connect(btnAll, &QPushButton::clicked, this, [this] { setAllTicked(true); });
    connect(btnNone, &QPushButton::clicked, this, [this] { setAllTicked(false); });
    connect(btnBrowse, &QToolButton::clicked, this, &DelimitedExportDialog::browse);
    connect(btnStart, &QPushButton::clicked, this, &DelimitedExportDialog::runExport);
    connect(btnStop, &QPushButton::clicked, this, &DelimitedExportDialog::stop);
    connect(btnClose, &QPushButton::clicked, this, &DelimitedExportDialog::reject);
}

void DelimitedExportDialog::setAllTicked(bool on)
{
    for (int i = 0; i < lstFields->count(); ++i) lstFields->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QList<bool> DelimitedExportDialog::ticked() const
{
    QList<bool> out;
    // One flag per list item, in list order.
    for (int i = 0; i < lstFields->count(); ++i) out << (lstFields->item(i)->checkState() == Qt::Checked);
    return out;
}

static const QString kFileFilter = QStringLiteral(
    "CSV állományok (*.csv);;Text állományok (*.txt);;Excel munkalap (*.xls);;Minden állomány (*)");

void DelimitedExportDialog::browse()
{
    QString file = ui().saveFileName(QStringLiteral("Filenév"), kFileFilter, edFile->text());
    if (file.isEmpty()) return;
    // A name without a suffix gets .csv.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".csv");
    edFile->setText(file);
}

void DelimitedExportDialog::reject()
{
    // Closing during an export stops it first; the rows written so far are kept.
    if (m_exporting) {
        // Escape, the title-bar close and Bezár all arrive here; the dialog stays open, and a
        // delimited write sees m_stop through stopRequested, while an Excel write never checks it.
        m_stop = true;
        return;
    }
    MiraDialog::reject();
}

bool DelimitedExportDialog::runExport()
{
    // A second start arriving through the pumped user events is refused.
    if (m_exporting) return false;
    QString name = edFile->text().trimmed();
    // An empty name asks for one starting in the documents folder; cancelling writes nothing and
    // returns false.
    if (name.isEmpty()) {
        name = ui().saveFileName(QStringLiteral("Filenév"), kFileFilter,
                                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        if (name.isEmpty()) return false;
        if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".csv");
    }
    name = QFileInfo(name).absoluteFilePath();
    edFile->setText(name);

    // Set before the buttons go off and the pumping starts, so reject sees it.
    m_exporting = true;
    m_stop = false;
    for (QWidget *w : {static_cast<QWidget *>(btnStart), static_cast<QWidget *>(btnClose), static_cast<QWidget *>(btnBrowse)})
        w->setEnabled(false);
    progress->setRange(0, 1);
    progress->setValue(0);
    Painter paint(true);
    ExportProgress p;
    p.step = [&](int done, int total) {
        showProgress(progress, done, total);
        paint();
    };

    ExportResult r;
    // The Excel branch uses only xlsxFileName(name) and the tick list: delimiter, qualifier and
    // the check boxes apply only to delimited text, and it cannot be stopped.
    const bool excel = isExcelName(name);
    if (excel) {
        r = writeXlsx(m_source, xlsxFileName(name), ticked(), p);
    } else {
        btnStop->setEnabled(true);
        // Stop is polled through this lambda, reading m_stop as set by Megállít or reject.
        p.stopRequested = [this] { return m_stop; };
        DelimitedOptions o;
        o.delimiter = delimiterOf(grpDelimiter->checkedId());
        o.qualifier = qualifierOf(grpQualifier->checkedId());
        o.fieldNames = cbFieldNames->isChecked();
        o.noHeader = cbNoHeader->isChecked();
        o.memoText = cbMemo->isChecked();
        o.ticked = ticked();
        r = writeDelimited(m_source, name, o, p);
        btnStop->setEnabled(false);
    }
    // Buttons return and m_exporting is cleared before the result is handled, on success and
    // failure alike.
    for (QWidget *w : {static_cast<QWidget *>(btnStart), static_cast<QWidget *>(btnClose), static_cast<QWidget *>(btnBrowse)})
        w->setEnabled(true);
    m_exporting = false;

    if (!r.ok) {
        ui().error(QStringLiteral("Hiba: ") + r.error);
        return false;
    }
    m_rows = r.rows;
    if (exported) exported(r.rows);
    // r.file, not name, is shown and opened, since the writer may change the name, as xlsxFileName
    // can.
    edFile->setText(r.file);
    // Only delimited text gets the finished message.
    if (!excel) ui().info(r.file + QStringLiteral(" file kész."));
    warnIfNeeded(r);
    // With "Export után megnyitás" ticked the file is opened and the dialog closes; otherwise it
    // stays for another export.
    if (cbOpen->isChecked()) {
        if (exportShell().open) exportShell().open(r.file);
        accept();
    }
    return true;
}

void ExportDelimited(QWidget *parent, RowSource &source, const QString &suggestedName, ListView *list)
{
    DelimitedExportDialog d(source, suggestedName, parent);
    if (list)
        d.exported = [list](int rows) {
            if (rows > 0) list->setCurrentRow(rows - 1);
        };
    d.exec();
}

// ------------------------------------------------------------------ template export

bool ExportTemplateHtml(RowSource &source, const TemplatePaths &paths)
{
    // A missing template stops it before anything is written.
    if (!templatesExist(paths)) {
        ui().error(QStringLiteral("Forrás állomány nem található"));
        return false;
    }
    const ExportResult r = writeTemplateHtml(source, paths);
    if (!r.ok) {
        ui().error(QStringLiteral("Hiba: ") + r.error);
        return false;
    }
    warnIfNeeded(r);
    return true;
}

void ExportItemTemplates(const ListView *itemList)
{
    // A null list does nothing.
    if (!itemList) return;
    const TemplatePaths paths = TemplatePaths::inFolder(QDir(Beall().programFiles()).filePath(QStringLiteral("Html")));
    // A DbError from building or reading the source ends in an error box instead of leaving the
    // function.
    try {
        std::unique_ptr<RowSource> source = tableRowSource(itemList);
        // index is opened only when writing succeeded and an open handler is set.
        if (ExportTemplateHtml(*source, paths) && exportShell().open) exportShell().open(paths.out);
    } catch (const DbError &e) {
        ui().error(QStringLiteral("Hiba: ") + e.message());
    }
}
