/*
 * Builds the chart dialogs: a monthly revenue bar chart with an average line, and pie charts of
 * revenue or stock value per category. ChartWindow holds the chart, its view and a row of buttons.
 * Each subclass fills m_chart, sets m_empty and m_emptyText, adds its buttons and then calls
 * finishLayout last. Printing and saving both go through render, which draws the chart scene into
 * an image of a chosen size. The Open functions read the data first and, on a DbError, show the
 * message and open no window; otherwise they run the window modally.
 */
#include "reports/ui/ChartWindows.h"

#include "base/Interaction.h"
#include "base/NumberFormat.h"
#include "reports/engine/PdfOutput.h"
#include "reports/export/ExportSource.h"
#include "reports/ui/ExportDialogs.h"
#include "reports/ui/ReportOutput.h"
#include "store/OutputTarget.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/LanguageHook.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QValueAxis>
#include <QVBoxLayout>

using namespace reports;

namespace {

// The category rows as an export reads them.
class CategoryRows : public RowSource {
public:
    // Column 0 is the category text and column 1 the float total, aligned right; value() picks
    // between them by that index.
    explicit CategoryRows(QList<CategoryValue> v) : m_values(std::move(v))
    {
        m_columns = {{QStringLiteral("kategoria"), QStringLiteral("kategoria"), FieldKind::Text},
                     {QStringLiteral("osszar"), QStringLiteral("osszar"), FieldKind::Float, QString(), FieldAlign::Right}};
    }
    const QList<ExportColumn> &columns() const override { return m_columns; }
    int count() override { return int(m_values.size()); }
    // Resetting to -1 makes the first next() land on row 0. value() indexes m_values directly, so
    // it may only be called after next() has returned true.
    void start() override { m_row = -1; }
    // With two values, next() returns true for rows 0 and 1 and false on the third call.
    bool next() override { return ++m_row < m_values.size(); }
    QVariant value(int column) const override
    {
        return column == 0 ? QVariant(m_values[m_row].kategoria) : QVariant(m_values[m_row].osszar);
    }

private:
    QList<CategoryValue> m_values;
    QList<ExportColumn> m_columns;
    int m_row = -1;
};

} // namespace

// ---- frame ---------------------------------------------------------------------------------------

ChartWindow::ChartWindow(const QString &name, const QString &title, QWidget *parent)
    : MiraDialog(name, parent, PlacementMode::Full, false), m_chart(new QChart), m_view(new QChartView(m_chart, this)),
      m_buttons(new QHBoxLayout)
{
    setWindowTitle(title);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_chart->legend()->setVisible(true);
    resize(760, 520);
}

void ChartWindow::addButton(const QString &caption, std::function<void()> run)
{
    auto *b = new QPushButton(caption, this);
    // With auto-default off, pressing Enter in the dialog does not trigger whichever button was
    // added first.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [run = std::move(run)] { run(); });
    m_buttons->addWidget(b);
}

// It must run once, after the subclass has added its buttons. It appends Bezár last and puts the
// stretch at index 0, so the buttons sit at the right in the order they were added.
void ChartWindow::finishLayout()
{
    // An empty chart says so in its title instead of showing a blank area.
    if (m_empty) {
        m_chart->setTitle(emptyText());
        QFont f = m_chart->titleFont();
        f.setPointSize(14);
        f.setBold(true);
        m_chart->setTitleFont(f);
        m_chart->legend()->setVisible(false);
    }
    addButton(QStringLiteral("Bezár"), [this] { reject(); });
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_view, 1);
    m_buttons->insertStretch(0);
    lay->addLayout(m_buttons);
}

// The chart is resized to the target size so its layout fills the image, and only the region
// starting at the origin is rendered. The saved geometry is restored afterwards so the on-screen
// view is not left at the export size.
QImage ChartWindow::render(const QSize &size) const
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::white);
    const QRectF keep = m_chart->geometry();
    m_chart->resize(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    m_chart->scene()->render(&p, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    p.end();
    m_chart->setGeometry(keep);
    return img;
}

bool ChartWindow::saveTo(const QString &file) const
{
    // The suffix picks the format. "pdf" goes to a landscape A4 page; any other suffix is passed
    // upper-cased to QImage::save as the format name, and an empty suffix means PNG.
    const QString suffix = QFileInfo(file).suffix().toLower();
    // Written beside its name and renamed into place, as every file for a user.
    if (const QString refused = store::refusedTarget(file); !refused.isEmpty()) {
        ui().error(refused);
        return false;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        ui().error(store::writeFailure(file, out.errorString()));
        return false;
    }
    bool ok = true;
    if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(&out);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter p(&pdf);
        const QRect r = p.viewport();
        // The image height follows the page's aspect ratio. For example, a 1000×700 viewport gives
        // a 1400×980 image. std::max(1, …) keeps a zero-width viewport from dividing by zero.
        const QImage img = render(QSize(1400, 1400 * r.height() / std::max(1, r.width())));
        p.drawImage(r, img);
        ok = p.end();
    } else {
        ok = render(QSize(1200, 800)).save(&out, suffix.isEmpty() ? "PNG" : suffix.toUpper().toLatin1().constData());
    }
    // When ok is false, commit is never reached, so QSaveFile discards the partly written file
    // instead of replacing the target.
    if (!ok || !out.commit()) {
        ui().error(store::writeFailure(file, out.errorString()));
        return false;
    }
    return true;
}

void ChartWindow::print()
{
    // The printer comes from the printerEgyeb setting. An empty printer name means no usable
    // printer, and printing stops with an error.
    const QString name = QPrinterInfo::printerInfo(ResolvePrinter(Beall().printerEgyeb)).printerName();
    if (name.isEmpty()) {
        ui().error(QStringLiteral("Hiba: nincs nyomtató"));
        return;
    }
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter p;
    if (!p.begin(&printer)) {
        ui().error(QStringLiteral("Hiba: a nyomtatás nem indítható: ") + name);
        return;
    }
    const QRect r = p.viewport();
    // The same aspect-ratio rendering as the PDF path, scaled into the high-resolution landscape
    // viewport.
    p.drawImage(r, render(QSize(1400, 1400 * r.height() / std::max(1, r.width()))));
    p.end();
}

void ChartWindow::save()
{
    QString file = ui().saveFileName(QStringLiteral("Mentés"), QStringLiteral("Képfájlok (*.png *.bmp);;PDF dokumentum (*.pdf)"));
    if (file.isEmpty()) return;
    // A name without an extension gets .png, so saveTo chooses PNG and the file carries an
    // extension.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".png");
    saveTo(file);
}

// ---- monthly revenue -----------------------------------------------------------------------------

RevenueChartWindow::RevenueChartWindow(const QString &fromMonth, const QString &toMonth, const QList<MonthValue> &months,
                                       QWidget *parent)
    : ChartWindow(QStringLiteral("frm_ChArbev"), QStringLiteral("Árbevétel alakulása"), parent), m_from(fromMonth), m_to(toMonth)
{
    // With no months, finishLayout replaces the chart with this text in a bold title and hides the
    // legend.
    m_empty = months.isEmpty();
    m_emptyText = QStringLiteral("Nincs árbevétel a megadott időszakban");
    auto *set = new QBarSet(QStringLiteral("Árbevétel"));
    set->setColor(Qt::blue);
    QStringList labels;
    double sum = 0;
    for (const MonthValue &m : months) {
        *set << m.netto;
        labels << m.idoszak;
        sum += m.netto;
    }
    auto *bars = new QBarSeries;
    bars->append(set);
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    bars->setLabelsFormat(QStringLiteral("@value"));
    auto *average = new QLineSeries;
    average->setName(QStringLiteral("Átlag"));
    average->setPen(QPen(Qt::red, 2));
    // The average is a flat line with one point per bar index. Net values 100, 200 and 300 give
    // 200 at x = 0, 1 and 2. With no months, the line has no points.
    const double avg = months.isEmpty() ? 0 : sum / months.size();
    for (int i = 0; i < months.size(); ++i) average->append(i, avg);
    m_chart->addSeries(bars);
    m_chart->addSeries(average);
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    auto *y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    average->attachAxis(x);
    average->attachAxis(y);
    if (!months.isEmpty()) {
        // lo and hi start at 0, so the axis always includes zero and negative months extend it
        // downward. The top is 10% above the maximum plus 1, so all-zero data still gets the range
        // 0..1. A maximum of 500 gives 551 before applyNiceNumbers rounds it.
        double lo = 0, hi = 0;
        for (const MonthValue &m : months) lo = std::min(lo, m.netto), hi = std::max(hi, m.netto);
        y->setRange(lo, hi * 1.1 + 1);
        y->applyNiceNumbers();
    }
    addButton(QStringLiteral("Nyomtat"), [this] { print(); });
    addButton(QStringLiteral("Mentés"), [this] { save(); });
    addButton(QStringLiteral("Adatexport"), [this] { exportRows(); });
    addButton(QStringLiteral("Lista"), [this] { printList(); });
    finishLayout();
}

void RevenueChartWindow::exportRows()
{
    try {
        // The export queries the monthly rows again for the stored period instead of using the
        // chart values. A database error is shown and nothing is written.
        QueryRowSource rows(store::db(), MonthlyRowsSql(), MonthlyRowsBinds(m_from, m_to));
        ExportDelimited(this, rows, QStringLiteral("Árbevétel.csv"));
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

// "Lista" runs the revenue report for the same range of months.
void RevenueChartWindow::printList() { RunReport(this, RevenueReport(m_from, m_to)); }

// ---- category pies -------------------------------------------------------------------------------

CategoryPieWindow::CategoryPieWindow(bool revenue, const QList<CategoryValue> &values, QWidget *parent)
    : ChartWindow(revenue ? QStringLiteral("frm_ChArbevKat") : QStringLiteral("frm_ChKeszletKat"),
                  revenue ? QStringLiteral("Bevételek megoszlása") : QStringLiteral("Készletérték megoszlása"), parent),
      m_values(values)
{
    double total = 0;
    for (const CategoryValue &v : values) total += v.osszar;
    // A zero total also counts as empty, because the slices would have no size and the shares
    // could not be computed.
    m_empty = values.isEmpty() || total == 0;
    m_emptyText = revenue ? QStringLiteral("Nincs bevétel a megadott időszakban") : QStringLiteral("Nincs készletérték");
    auto *pie = new QPieSeries;
    for (const CategoryValue &v : values) {
        QPieSlice *s = pie->append(v.kategoria, v.osszar);
        s->setLabel(FormatFloat(QStringLiteral("### ### ##0"), v.osszar));
        s->setLabelVisible(true);
    }
    m_chart->addSeries(pie);
    // The legend shows each category with its share.
    const QList<QLegendMarker *> markers = m_chart->legend()->markers(pie);
    // The markers follow the slices in append order. Each label shows the category and its share
    // with one decimal; 250 of 1000 gives "25.0%". The total check keeps a zero total from
    // dividing by zero.
    for (int i = 0; i < markers.size() && i < values.size(); ++i)
        markers[i]->setLabel(QStringLiteral("%1 %2%").arg(values[i].kategoria,
                                                          FormatFloat(QStringLiteral("##0.0"), total ? 100 * values[i].osszar / total : 0)));
    m_chart->legend()->setAlignment(Qt::AlignRight);
    addButton(QStringLiteral("Nyomtat"), [this] { print(); });
    addButton(QStringLiteral("Mentés"), [this] { save(); });
    addButton(QStringLiteral("Adatexport"), [this] { exportRows(); });
    finishLayout();
}

void CategoryPieWindow::exportRows()
{
    // The export uses the values the chart was built from, not a new query.
    CategoryRows rows(m_values);
    ExportDelimited(this, rows, QStringLiteral("megoszlás.csv"));
}

void OpenRevenueChart(QWidget *parent, const QString &fromMonth, const QString &toMonth)
{
    QList<MonthValue> months;
    try {
        months = MonthlyRevenue(store::db(), fromMonth, toMonth);
    } catch (const DbError &e) {
        ui().error(e.message());
        return;
    }
    RevenueChartWindow w(fromMonth, toMonth, months, parent);
    LanguageHook(&w);
    w.exec();
}

void OpenCategoryPie(QWidget *parent, bool revenue, const QDate &from, const QDate &to)
{
    QList<CategoryValue> values;
    try {
        // Only the revenue pie uses the period; the stock-value pie ignores from and to.
        values = revenue ? CategoryRevenue(store::db(), from, to) : CategoryStockValue(store::db());
    } catch (const DbError &e) {
        ui().error(e.message());
        return;
    }
    CategoryPieWindow w(revenue, values, parent);
    LanguageHook(&w);
    w.exec();
}
