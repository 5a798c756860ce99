/*
 * Renders label templates to a PDF file or a system printer. The open call loads a template,
 * setText and setTextByNumber fill its objects, and each print call paints the label once per copy
 * into an Output document that stays open across jobs. finish closes that document, and it runs on
 * its own when the target changes or the engine is destroyed. The geometry is kept in millimetres
 * and turned into device pixels only at paint time.
 */
#include "LabelEngine.h"
#include "LabelTemplate.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <zint.h>

namespace tagjet {
namespace {

// Millimetres to the device's pixels.
struct Mm {
    double px;
    // Scales every coordinate by the same factor: at 600 dpi the factor is 600 / 25.4, about
    // 23.62, so a 54 mm wide box becomes about 1275.6 pixels.
    QRectF operator()(const QRectF &r) const { return QRectF(r.x() * px, r.y() * px, r.width() * px, r.height() * px); }
};

void drawText(QPainter &p, const LabelObject &o, const QRectF &box)
{
    QFont f(o.font);
    f.setBold(o.bold);
    const int flags = o.align | Qt::AlignTop | Qt::TextWordWrap;
    // A long name is drawn smaller rather than cut off.
    for (double size = o.size > 0 ? o.size : 8;; size -= 0.5) {
        f.setPointSizeF(size);
        const QRectF need = QFontMetricsF(f, p.device()).boundingRect(box, flags, o.text);
        // The font shrinks by half a point from the object's size until the wrapped text fits with
        // half a pixel to spare, stopping at 4 points even if it still overflows; a size of 9
        // tries 9, 8.5, 8, ...
        if (size <= 4 || need.height() <= box.height() + 0.5) break;
    }
    p.setFont(f);
    p.drawText(box, flags, o.text);
}

void drawBarcode(QPainter &p, const LabelObject &o, const QRectF &box)
{
    if (o.text.isEmpty()) return;
    // EAN-13 is used only when the text passes the check-digit test, even when "ean13" is asked
    // for; otherwise it is Code 128.
    const bool ean = o.symbology == QLatin1String("ean13") || (o.symbology == QLatin1String("auto") && isEan13(o.text));
    zint_symbol *s = ZBarcode_Create();
    s->symbology = ean && isEan13(o.text) ? BARCODE_EANX : BARCODE_CODE128;
    s->input_mode = UNICODE_MODE;
    // EAN-13 digits sit between its guard bars, as zint lays them out; a Code 128 code is written
    // under the bars by us, in a size that reads well on a small label.
    const bool ownText = o.showText && s->symbology == BARCODE_CODE128;
    s->show_hrt = o.showText && !ownText ? 1 : 0;
    QRectF bars = box;
    // When the digits are drawn here, the bars take the top 78% of the box and the digits the
    // remaining 22% band.
    if (ownText) bars.setHeight(box.height() * 0.78);
    s->whitespace_width = 10;   // the quiet zones a scanner needs on both sides
    const QByteArray data = o.text.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(s, reinterpret_cast<const unsigned char *>(data.constData()),
                                                     int(data.size()), 0);
    // Warnings below ZINT_ERROR still draw the symbol; a real error or an empty vector falls back
    // to the text drawn as plain text.
    if (rc >= ZINT_ERROR || !s->vector || s->vector->width <= 0 || s->vector->height <= 0) {
        // A code the symbology cannot hold is at least readable by eye.
        ZBarcode_Delete(s);
        LabelObject plain = o;
        plain.kind = LabelObject::Text;
        drawText(p, plain, box);
        return;
    }
    if (ownText) {
        QFont f(QStringLiteral("DejaVu Sans"));
        const QRectF band(box.x(), bars.bottom(), box.width(), box.height() - bars.height());
        // The digits start at 85% of the band height and shrink in proportion when wider than the
        // box: a band of 62.4 pixels gives 53 pixels.
        int pixels = std::max(1, int(band.height() * 0.85));
        f.setPixelSize(pixels);
        const double w = QFontMetricsF(f, p.device()).horizontalAdvance(o.text);
        if (w > box.width()) f.setPixelSize(std::max(1, int(pixels * box.width() / w)));
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(band, Qt::AlignHCenter | Qt::AlignBottom, o.text);
    }
    // Width and height scale separately, so the symbol is stretched to fill the bars rectangle
    // exactly.
    const double sx = bars.width() / s->vector->width, sy = bars.height() / s->vector->height;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
        p.drawRect(QRectF(bars.x() + r->x * sx, bars.y() + r->y * sy, r->width * sx, r->height * sy));
    p.setPen(Qt::black);
    for (zint_vector_string *t = s->vector->strings; t; t = t->next) {
        // The digits follow the stretched height, but never grow wider than the symbol.
        QFont f(QStringLiteral("DejaVu Sans"));
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(t->text), t->length);
        int pixels = std::max(1, int(t->fsize * sy));
        f.setPixelSize(pixels);
        double w = QFontMetricsF(f, p.device()).horizontalAdvance(text);
        if (w > box.width() && w > 0) {
            pixels = std::max(1, int(pixels * box.width() / w));
            f.setPixelSize(pixels);
            w = QFontMetricsF(f, p.device()).horizontalAdvance(text);
        }
        p.setFont(f);
        double x = bars.x() + t->x * sx;
        // An halign of 0 centres the string on its x and 2 ends it there; other values start it at
        // x.
        if (t->halign == 0) x -= w / 2;
        else if (t->halign == 2) x -= w;
        p.drawText(QPointF(x, bars.y() + t->y * sy), text);
    }
    p.restore();
    // The symbol is freed on both paths: here after drawing, and before the fallback above.
    ZBarcode_Delete(s);
}

// One document being written: a PDF file or a printer job, open from its first page to finish().
struct Output {
    QString target;
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<QPagedPaintDevice> device;
    QPainter painter;
    QPageLayout layout;
};

class RenderEngine : public LabelEngine {
public:
    ~RenderEngine() override { finish(); }

    bool selectPrinter(const QString &name) override
    {
        m_printer = name;
        return true;
    }

    bool open(const QString &labelFile) override
    {
        // A failed load clears m_loaded, and setText, setTextByNumber and print then fail until a
        // file loads.
        m_loaded = readLabelTemplate(labelFile, m_label);
        return m_loaded;
    }

    bool setText(const QString &object, const QString &text) override
    {
        LabelObject *o = m_loaded ? m_label.find(object) : nullptr;
        if (o) o->text = text;
        return o != nullptr;
    }

    bool setTextByNumber(qint32 number, const QString &text) override
    {
        // Numbers are 1-based and count text and barcode objects alike, in file order.
        if (!m_loaded || number < 1 || number > m_label.objects.size()) return false;
        m_label.objects[number - 1].text = text;
        return true;
    }

    bool print(qint32 copies, bool, qint32) override
    {
        if (!m_loaded || copies <= 0) return false;
        const QSizeF size = m_label.size;
        // The page size is always given short side first, and the orientation turns it: a 54 by 25
        // label becomes a 25 by 54 page laid out in landscape.
        const QPageSize page(QSizeF(std::min(size.width(), size.height()), std::max(size.width(), size.height())),
                             QPageSize::Millimeter, QStringLiteral("Címke"), QPageSize::ExactMatch);
        const QPageLayout layout(page, size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                 QMarginsF(0, 0, 0, 0));
        // A job for another printer or PDF closes the open document first, so each target gets its
        // own output.
        if (m_out && m_out->target != m_printer) finish();
        bool first = false;
        if (!m_out) {
            if (!begin(layout)) return false;
            first = true;
        }
        QPagedPaintDevice &device = *m_out->device;
        for (qint32 i = 0; i < copies; ++i) {
            // begin already provides the first page, so newPage runs only before later copies.
            // Three copies in a new document paint, add a page, paint, add a page, and paint.
            if (!first || i > 0) {
                // A label of another size starts its own page size.
                if (!(m_out->layout == layout)) {
                    device.setPageLayout(layout);
                    m_out->layout = layout;
                }
                if (!device.newPage()) return false;
            }
            paint(m_out->painter, device);
        }
        return true;
    }

    bool finish() override
    {
        if (!m_out) return true;
        std::unique_ptr<Output> out = std::move(m_out);
        // m_out is cleared first, so a second finish returns true, and a failed end or commit
        // still leaves no document open.
        bool ok = out->painter.end();
        out->device.reset();
        // Only a PDF output has a save file; its commit renames the finished file into place, and
        // a printer job has nothing to commit.
        if (out->file) ok = ok && out->file->commit();
        return ok;
    }

private:
    bool begin(const QPageLayout &layout)
    {
        auto out = std::make_unique<Output>();
        out->target = m_printer;
        out->layout = layout;
        if (m_printer.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            // Written beside the target and renamed into place when whole.
            out->file = std::make_unique<QSaveFile>(m_printer);
            // On any early failure, out is dropped without commit and m_out stays empty, so the
            // next print tries again.
            if (!out->file->open(QIODevice::WriteOnly)) return false;
            auto pdf = std::make_unique<QPdfWriter>(out->file.get());
            pdf->setResolution(600);
            pdf->setCreator(QStringLiteral("tagjet"));
            pdf->setPageLayout(layout);
            out->device = std::move(pdf);
        } else {
            // An empty printer name means the system default; an unknown name fails the print.
            const QPrinterInfo info = m_printer.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(m_printer);
            if (info.isNull()) return false;
            auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
            printer->setDocName(QStringLiteral("tagjet"));
            printer->setFullPage(true);
            printer->setPageLayout(layout);
            out->device = std::move(printer);
        }
        if (!out->painter.begin(out->device.get())) return false;
        out->painter.setRenderHint(QPainter::Antialiasing, false);     // crisp bar edges
        out->painter.setRenderHint(QPainter::TextAntialiasing, true);
        m_out = std::move(out);
        return true;
    }

    void paint(QPainter &p, const QPagedPaintDevice &device) const
    {
        // The scale comes from the device's logical resolution, so the same template gives the
        // same millimetre sizes on a PDF and on a printer.
        const Mm mm{device.logicalDpiX() / 25.4};
        for (const LabelObject &o : m_label.objects) {
            if (o.kind == LabelObject::Barcode) drawBarcode(p, o, mm(o.rect));
            else drawText(p, o, mm(o.rect));
        }
    }

    QString m_printer;
    LabelTemplate m_label;
    bool m_loaded = false;
    std::unique_ptr<Output> m_out;
};

} // namespace

std::unique_ptr<LabelEngine> createRenderEngine() { return std::make_unique<RenderEngine>(); }

} // namespace tagjet
