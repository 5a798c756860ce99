/*
 * Shows a ReportRun page by page in a modal window. Only the requested page is drawn, while a
 * zero-interval timer lays out the remaining pages in short slices. The shared run supplies the
 * pages, the known page count and completion. m_failed stops both counting and page display after
 * the first database error. The print and PDF buttons send the same run to PrintReport and
 * SaveReportPdf, and the fitted zoom levels are redrawn whenever the scroll area's viewport
 * changes size.
 */
#include "reports/ui/ReportPreview.h"

#include "base/Interaction.h"
#include "reports/engine/PdfOutput.h"
#include "reports/ui/ReportOutput.h"
#include "store/Sql.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// ---- preview window ----------------------------------------------------------------------------

using namespace reports;

ReportPreview::ReportPreview(ReportRun &run, const QString &printerName, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_Preview"), parent, PlacementMode::Full, false), m_run(run), m_printer(printerName)
{
    setWindowTitle(QStringLiteral("Nyomtatási kép - ") + run.definition().title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(820, 900);
    auto *bar = new QToolBar(this);
    // Adds a toolbar action with its object name and shortcut and returns it for the
    // enable/disable calls in showPage.
    auto act = [&](const char *name, const QString &text, const QKeySequence &key) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        return a;
    };
    aFirst = act("aFirst", QStringLiteral("Első"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    aPrev = act("aPrev", QStringLiteral("Előző"), QKeySequence(Qt::Key_PageUp));
    lblPage = new QLabel(this);
    lblPage->setMinimumWidth(90);
    lblPage->setAlignment(Qt::AlignCenter);
    bar->addWidget(lblPage);
    aNext = act("aNext", QStringLiteral("Következő"), QKeySequence(Qt::Key_PageDown));
    aLast = act("aLast", QStringLiteral("Utolsó"), QKeySequence(Qt::CTRL | Qt::Key_End));
    bar->addSeparator();
    cbZoom = new QComboBox(this);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    // The order matters: showPage reads 0 as page width, 1 as whole page and 3 as 150%, and treats
    // anything else (2) as 100%. eventFilter redraws on resize only for 0 and 1.
    cbZoom->addItems({QStringLiteral("Oldalszélesség"), QStringLiteral("Teljes oldal"), QStringLiteral("100%"),
                      QStringLiteral("150%")});
    bar->addWidget(cbZoom);
    bar->addSeparator();
    aPrint = act("aPrint", QStringLiteral("Nyomtatás"), QKeySequence(Qt::CTRL | Qt::Key_P));
    aPdf = act("aPdf", QStringLiteral("PDF"), QKeySequence());
    aClose = act("aClose", QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape));

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The page is a pixmap in a label inside the scroll area; the label is resized to the pixmap,
    // so scroll bars appear when the page is larger than the view.
    view = new QLabel;
    view->setObjectName(QStringLiteral("pageView"));
    m_scroll->setWidget(view);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(bar);
    lay->addWidget(m_scroll, 1);

    connect(aFirst, &QAction::triggered, this, [this] { showPage(0); });
    // showPage ignores negative and non-existent pages, so Prev on the first page or Next past the
    // end changes nothing.
    connect(aPrev, &QAction::triggered, this, [this] { showPage(m_page - 1); });
    connect(aNext, &QAction::triggered, this, [this] { showPage(m_page + 1); });
    connect(aLast, &QAction::triggered, this, [this] {
        // The last page needs every page counted; the window keeps painting meanwhile.
        while (!m_failed && !m_run.complete()) {
            countSome();
            // User input is excluded, so no other toolbar action runs while this loop counts.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // With no pages at all the index is -1, and showPage leaves the view as it is.
        showPage(m_run.pagesKnown() - 1);
    });
    // Any zoom change redraws the current page at the new scale.
    connect(cbZoom, &QComboBox::currentIndexChanged, this, [this] { render(); });
    // The fitted zooms follow the viewport, not the window: the scroll area lays out its viewport
    // after the window's own resize (on first show too), and a scroll bar coming or going changes
    // the width again. Deferred, so the page is drawn once the layout has settled.
    m_scroll->viewport()->installEventFilter(this);
    connect(aPrint, &QAction::triggered, this, [this] {
        try {
            // Errors are shown here, and the preview stays open after a failed print.
            PrintReport(m_run, m_printer);
        } catch (const ReportError &e) {
            ui().error(QStringLiteral("Hiba: ") + e.message());
        } catch (const DbError &e) {
            ui().error(e.message());
        }
    });
    connect(aPdf, &QAction::triggered, this, [this] { SaveReportPdf(this, m_run); });
    connect(aClose, &QAction::triggered, this, &QDialog::reject);

    // Interval 0: countSome runs whenever the event loop is free, until the run is complete or has
    // failed.
    m_counter = new QTimer(this);
    m_counter->setInterval(0);
    connect(m_counter, &QTimer::timeout, this, &ReportPreview::countSome);
    // Page 1 is drawn before counting starts, so it appears without waiting for the total.
    showPage(0);
    m_counter->start();
}

bool ReportPreview::counting() const { return !m_run.complete() && !m_failed; }

QString ReportPreview::pageText() const
{
    // E.g. on page 3 with 12 pages known and counting still going on: "3 / 12+".
    return QStringLiteral("%1 / %2%3").arg(m_page + 1).arg(m_run.pagesKnown()).arg(counting() ? QStringLiteral("+") : QString());
}

// After a failure the window stays open, but no further page is counted or shown.
void ReportPreview::fail(const QString &message)
{
    m_failed = true;
    m_counter->stop();
    ui().error(message);
}

void ReportPreview::countSome()
{
    if (m_failed) return;
    QElapsedTimer t;
    t.start();
    try {
        // Lays out pages for about 30 ms per call so the window stays responsive; layoutNext
        // returning false ends the slice early.
        while (t.elapsed() < 30 && m_run.layoutNext()) {}
    } catch (const DbError &e) {
        fail(e.message());
    }
    // The timer stops as soon as every page is known.
    if (m_run.complete()) m_counter->stop();
    lblPage->setText(pageText());
}

void ReportPreview::showPage(int k)
{
    if (k < 0 || m_failed) return;
    PageContent page;
    try {
        // A page that does not exist leaves m_page and the view unchanged.
        if (!m_run.page(k, page)) return;
    } catch (const DbError &e) {
        fail(e.message());
        return;
    }
    m_page = k;
    const QSizeF mm = m_run.pageSize();
    // 20 px are kept free for margins and scroll bars; a floor of 200 px keeps the page usable in
    // a tiny viewport.
    const int viewportW = std::max(200, m_scroll->viewport()->width() - 20);
    const int viewportH = std::max(200, m_scroll->viewport()->height() - 20);
    // The default is 100%, i.e. 96 dpi or about 3.78 px per mm. For page width, e.g. an 800 px
    // viewport and a 210 mm page give (800-20)/210 ≈ 3.71 px per mm.
    double dpm = 96 / 25.4;
    switch (cbZoom->currentIndex()) {
    case 0: dpm = viewportW / mm.width(); break;
    case 1: dpm = std::min(viewportW / mm.width(), viewportH / mm.height()); break;
    case 3: dpm = 1.5 * 96 / 25.4; break;
    default: break;
    }
    // The image is drawn in device pixels and then tagged with the ratio, so it stays sharp on
    // high-density screens; the dots-per-metre fields carry the same scale.
    const qreal ratio = devicePixelRatioF();
    QImage img(QSize(int(mm.width() * dpm * ratio), int(mm.height() * dpm * ratio)), QImage::Format_RGB32);
    img.setDotsPerMeterX(int(dpm * ratio * 1000));
    img.setDotsPerMeterY(int(dpm * ratio * 1000));
    img.fill(Qt::white);
    {
        QPainter p(&img);
        ReportRun::paint(p, page, dpm * ratio);
    }
    img.setDevicePixelRatio(ratio);
    view->setPixmap(QPixmap::fromImage(img));
    view->resize(view->sizeHint());
    lblPage->setText(pageText());
    aPrev->setEnabled(k > 0);
    aFirst->setEnabled(k > 0);
    // Next stays enabled while counting, since another page may still appear; once the run is
    // complete, it is enabled only when a next page exists.
    aNext->setEnabled(!m_run.complete() || k + 1 < m_run.pagesKnown());
}

void ReportPreview::render() { showPage(m_page); }

bool ReportPreview::eventFilter(QObject *watched, QEvent *e)
{
    // Only the fitted zooms follow resizes. m_renderPending merges a burst of resize events into
    // one deferred redraw.
    if (e->type() == QEvent::Resize && watched == m_scroll->viewport() && cbZoom->currentIndex() <= 1 && !m_renderPending) {
        m_renderPending = true;
        QTimer::singleShot(0, this, [this] {
            m_renderPending = false;
            render();
        });
    }
    return MiraDialog::eventFilter(watched, e);
}
