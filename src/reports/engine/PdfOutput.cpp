/*
 * Writes report pages into one PDF through a QSaveFile: the constructor refuses unsuitable targets
 * and opens the file, add() paints the pages of one or more runs in order, and commit() closes the
 * painter and writer before renaming the file into place. m_first carries across add() calls, so
 * later runs continue the same file with a new page. Without commit() the file is discarded.
 */
#include "reports/engine/PdfOutput.h"

#include "store/OutputTarget.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace reports {

namespace {
constexpr int kPdfDpi = 600;

// Zero margins make the painter's origin the corner of the paper, in the run's own page size and
// orientation.
QPageLayout layoutOf(const ReportRun &run)
{
    const PageSetup &p = run.definition().page;
    return QPageLayout(QPageSize(p.size == PageSize::A5 ? QPageSize::A5 : QPageSize::A4),
                       p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}
} // namespace

PdfDocument::PdfDocument(const QString &path, const QString &title) : m_file(path)
{
    if (const QString refused = store::refusedTarget(path); !refused.isEmpty()) throw ReportError(refused);
    if (!m_file.open(QIODevice::WriteOnly)) throw ReportError(store::writeFailure(path, m_file.errorString()));
    m_writer = std::make_unique<QPdfWriter>(&m_file);
    m_writer->setResolution(kPdfDpi);
    m_writer->setCreator(QStringLiteral("QTX Mirabox"));
    m_writer->setTitle(title);
}

// The painter is ended and freed before the writer it draws on.
PdfDocument::~PdfDocument()
{
    if (m_painter && m_painter->isActive()) m_painter->end();
    m_painter.reset();
    m_writer.reset();
    // An uncommitted QSaveFile discards its temporary file.
}

void PdfDocument::add(ReportRun &run, const std::function<bool(int page)> &progress)
{
    bool stopped = false;
    run.forEachPage([&](const PageContent &page) {
        if (m_first) {
            // The layout must be set before begin(), because begin() starts the first page.
            m_writer->setPageLayout(layoutOf(run));
            m_painter = std::make_unique<QPainter>();
            if (!m_painter->begin(m_writer.get())) throw ReportError(QStringLiteral("A PDF nem írható"));
            m_first = false;
        } else {
            m_writer->setPageLayout(layoutOf(run));
            m_writer->newPage();
        }
        // 600 dpi divided by 25.4 mm gives about 23.6 device pixels per millimetre.
        ReportRun::paint(*m_painter, page, kPdfDpi / 25.4);
        if (progress && !progress(page.number)) stopped = true;
        return !stopped;
    });
    if (stopped) throw ReportError(QStringLiteral("Megszakítva"));
}

void PdfDocument::commit()
{
    if (m_painter) m_painter->end();
    m_painter.reset();
    m_writer.reset();
    // The writer is released first so that all PDF data reaches the file before the rename.
    if (!m_file.commit()) throw ReportError(store::writeFailure(m_file.fileName(), m_file.errorString()));
}

void WritePdf(ReportRun &run, const QString &path, const std::function<bool(int page)> &progress)
{
    PdfDocument doc(path, run.definition().title);
    doc.add(run, progress);
    doc.commit();
}

} // namespace reports
