/*
 * Starts the windows' printouts by building a report definition and handing it to the output
 * layer: documents and chits go straight to PrintReport or PreviewReport, while the cash reports
 * and grids go through RunReport. Any DbError or ReportError raised inside a printout is caught by
 * guarded, shown once through ui(), and turned into a false result. PrintGrid reads the rows from
 * the list's own lazy model through ListReportRows, so the printout holds the rows and visible
 * columns the list itself has.
 */
#include "reports/ui/ReportActions.h"

#include "base/Interaction.h"
#include "reports/CashReport.h"
#include "reports/DocumentReports.h"
#include "reports/GridReport.h"
#include "reports/engine/PdfOutput.h"
#include "reports/ui/DateDialogs.h"
#include "reports/ui/ReportOutput.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QHeaderView>
#include <QTableView>

namespace reports {

namespace {

// The rows of a list as its lazy model reads them, a block at a time.
class ListReportRows : public ReportRows {
public:
    // The model's column order becomes the field order of every row. fieldIndex builds the
    // name-to-position map once, and every Row made here shares it.
    explicit ListReportRows(SqlListModel *model) : m_model(model)
    {
        for (const ListColumn &c : model->columns()) m_fields << c.field;
        m_names = fieldIndex(m_fields);
    }
    bool row(qint64 i, Row &out) override
    {
        // An index out of range, negative ones included, ends the rows: false tells the reader
        // there is no such row.
        if (i < 0 || i >= m_model->rowCount()) return false;
        const SqlListModel::Row r = m_model->record(int(i));
        QVector<QVariant> values;
        values.reserve(m_fields.size());
        // Values are read by field name in m_fields order, so position n of a row matches column n
        // of the model.
        for (const QString &f : m_fields) values << r.value(f);
        out = Row(m_names, std::move(values));
        return true;
    }

private:
    SqlListModel *m_model;
    QStringList m_fields;
    std::shared_ptr<const QHash<QString, int>> m_names;
};

// Runs f and turns the two error types into a message box and a false return; any other exception
// passes through. DbError messages are shown as they are, ReportError ones get the "Hiba: "
// prefix.
template <typename F>
bool guarded(F &&f)
{
    try {
        f();
        return true;
    } catch (const DbError &e) {
        ui().error(e.message());
    } catch (const ReportError &e) {
        ui().error(QStringLiteral("Hiba: ") + e.message());
    }
    return false;
}

} // namespace

bool PrintDocument(QWidget *, int mozgas, bool reprint, bool storno)
{
    return guarded([&] {
        // Resolved once before any copy, so every copy goes to the same printer: the remembered
        // one if it is installed, else the default.
        const QString printer = ResolvePrinter(Beall().printerSzallLev);
        // PrintDocumentCopies decides how many copies there are; each copy is printed through the
        // callback with the run it is given.
        PrintDocumentCopies(store::db(), Beall(), mozgas, reprint, storno, [&](ReportRun &run) { PrintReport(run, printer); });
    });
}

void PreviewDocument(QWidget *parent, int mozgas, bool reprint, bool storno)
{
    guarded([&] {
        ReportRun run(DocumentForm(Beall(), mozgas, reprint, storno), store::db(), Beall());
        // The preview's print button resolves the remembered delivery-note printer itself.
        PreviewReport(parent, run, Beall().printerSzallLev);
    });
}

bool PrintChit(QWidget *, int mozgas)
{
    return guarded([&] {
        ReportRun run(DocumentChit(mozgas), store::db(), Beall());
        // An empty name makes ResolvePrinter pick the default printer.
        PrintReport(run, QString());
    });
}

void PrintDocumentFromList(QWidget *parent, int mozgas, bool preview)
{
    DocumentState st;
    // A failed lookup and a missing document both end here with one message; st is read only after
    // a successful read.
    if (!guarded([&] {
            if (!ReadDocumentState(store::db(), mozgas, st)) throw DbError(QStringLiteral("A bizonylat nem található"));
        }))
        return;
    if (!st.posted) {
        ui().error(QStringLiteral("A bizonylat még nincs könyvelve"));
        return;
    }
    // A preview never counts as a reprint; a print is one when the stored pld is above zero.
    if (preview) PreviewDocument(parent, mozgas, false, st.storno);
    else PrintDocument(parent, mozgas, st.pld > 0, st.storno);
}

void PrintCashBox(QWidget *parent, const QDate &filterDay)
{
    RunOptions o;
    // Short form: the output choice has no printer list, so the remembered report printer is kept.
    o.shortForm = true;
    RunReport(parent, CashReport(filterDay, false), o);
}

void PrintDailyCash(QWidget *parent)
{
    QDate day = QDate::currentDate();
    // Cancelling the date dialog prints nothing.
    if (!Datumbe(parent, day)) return;
    RunReport(parent, CashReport(day, true));
}

void PrintGrid(QWidget *parent, ListView *list, bool printNow, bool portrait, const QString &subtitle,
               const QString &totalField, double fontSize, const QString &title)
{
    if (!list) return;
    GridPrint g;
    g.title = title;
    g.subtitle = subtitle;
    g.portrait = portrait;
    g.fontSize = fontSize;
    g.totalField = totalField;
    const QList<ListColumn> &cols = list->model()->columns();
    for (int i = 0; i < cols.size(); ++i) {
        // Hidden columns are left out, and the visible ones keep their on-screen widths; gridWidth
        // is their sum, e.g. widths 80 and 120 give 200.
        if (list->grid()->isColumnHidden(i)) continue;
        const ListColumn &c = cols[i];
        GridColumn gc;
        gc.field = c.field;
        gc.heading = c.heading;
        // At least 1, so no printed column has zero width.
        gc.width = std::max(1, list->grid()->columnWidth(i));
        // Picture columns are right-aligned like numbers and use their own picture; quantities and
        // money take the fixed formats.
        const bool number = c.kind == ColumnKind::Integer || c.kind == ColumnKind::Quantity || c.kind == ColumnKind::Money
                            || c.kind == ColumnKind::Picture;
        gc.align = number ? Align::Right : Align::Left;
        gc.picture = c.kind == ColumnKind::Quantity ? kFormatDb
                     : c.kind == ColumnKind::Money  ? kFormatFt
                     : c.kind == ColumnKind::Picture ? c.picture
                                                     : QString();
        gc.date = c.kind == ColumnKind::Date;
        g.columns << gc;
        g.gridWidth += gc.width;
    }
    ReportDefinition def = GridReport(g);
    SqlListModel *model = list->model();
    // The rows come from the list's model rather than a new query, so the printout shows the rows
    // the list holds; the model must live as long as the run.
    def.source = [model] { return std::make_unique<ListReportRows>(model); };
    RunOptions o;
    // No choice dialog: printNow selects Print, otherwise Preview.
    o.ask = false;
    o.output = printNow ? Output::Print : Output::Preview;
    RunReport(parent, def, o);
}

} // namespace reports
