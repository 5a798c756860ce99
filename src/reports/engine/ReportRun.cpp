/*
 * Lays out report pages from a row source: rows become a queue of group header, detail, group
 * footer and summary events, and each page takes events until its columns are full. Each band it
 * places becomes texts, lines, boxes and images measured in millimetres. Running totals for each
 * group level and for the whole report live in a State, which is copied at the start of every page
 * as a checkpoint, so any page can be laid out again from its checkpoint. Text is measured on a
 * fixed reference image, so the layout does not depend on the output device; paint then scales the
 * page to a real device.
 */
#include "reports/engine/ReportRun.h"

#include "base/LanguageFile.h"

#include "base/NumberFormat.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QSqlRecord>

namespace reports {

namespace {

// The measuring resolution: 720 dpi is about 28.35 dots per millimetre, which kRefDotsPerMm uses
// to turn measurements back into millimetres.
constexpr double kRefDpi = 720.0;
constexpr double kRefDotsPerMm = kRefDpi / 25.4;
constexpr double kFooterFont = 7;
const QString kFontFamily = QStringLiteral("DejaVu Sans");
const QString kProduct = QStringLiteral("QTX Mirabox");
const QString kWebAddress = QStringLiteral("www.qtx-mirabox.hu");

// The device every measurement is made on, so a layout is the same on screen, paper and PDF.
const QImage &referenceDevice()
{
    // Built once, on first use; the one-pixel image serves only for its resolution.
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_Mono);
        i.setDotsPerMeterX(int(kRefDpi / 0.0254));
        i.setDotsPerMeterY(int(kRefDpi / 0.0254));
        return i;
    }();
    return img;
}

// Dates print as yyyy.MM.dd. A string with dashes at positions 4 and 7 is cut to its first 10
// characters and its dashes become dots; any other value prints as its text.
QString dateText(const QVariant &v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString(QStringLiteral("yyyy.MM.dd"));
    QString s = v.toString();
    if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-') {
        s.truncate(10);
        s.replace(u'-', u'.');
    }
    return s;
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A group's key function, when set, overrides its field; keys are compared with QVariant equality
// to tell when a group changes.
QVariant groupKey(const Group &g, const Row &r) { return g.key ? g.key(r) : r.value(g.field); }

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

} // namespace

// ---- definition helpers ------------------------------------------------------------------------

Element Element::label(const QString &text, double x, double y, double w)
{
    Element e;
    e.kind = Kind::Label;
    e.text = text;
    e.x = x, e.y = y, e.w = w;
    return e;
}

Element Element::field(const QString &field, double x, double y, double w)
{
    Element e;
    e.kind = Kind::Field;
    e.fieldName = field;
    e.x = x, e.y = y, e.w = w;
    return e;
}

Element Element::value(std::function<QString(const Row &)> f, double x, double y, double w)
{
    Element e;
    e.kind = Kind::Value;
    e.compute = std::move(f);
    e.x = x, e.y = y, e.w = w;
    return e;
}

Element Element::sum(const QString &field, double x, double y, double w)
{
    // Totals are field elements with a total kind, right-aligned; average and count are built from
    // sum, so they share that alignment.
    Element e = Element::field(field, x, y, w);
    e.kind = Kind::Total;
    e.total = TotalKind::Sum;
    e.align = Align::Right;
    return e;
}

Element Element::average(const QString &field, double x, double y, double w)
{
    Element e = sum(field, x, y, w);
    e.total = TotalKind::Average;
    return e;
}

Element Element::count(double x, double y, double w)
{
    // A count reads no field, so its empty name keeps it out of the summed fields the run
    // collects.
    Element e = sum(QString(), x, y, w);
    e.total = TotalKind::Count;
    return e;
}

Element Element::line(double x, double y, double w)
{
    Element e;
    e.kind = Kind::Line;
    e.x = x, e.y = y, e.w = w;
    return e;
}

Element Element::box(double x, double y, double w, double h)
{
    Element e;
    e.kind = Kind::Box;
    e.x = x, e.y = y, e.w = w, e.h = h;
    return e;
}

Element Element::imageAt(const QImage &image, double x, double y, double w, double h)
{
    Element e;
    e.kind = Kind::Image;
    e.image = image;
    e.x = x, e.y = y, e.w = w, e.h = h;
    return e;
}

void ReportDefinition::columnHeadings(const QList<ColumnHeading> &headings, double y, double size)
{
    for (const ColumnHeading &h : headings) {
        // Each heading becomes a small italic label in the page header, so it repeats on every
        // page.
        Element e = Element::label(h.text, h.x, y, h.w).size(size).italic();
        e.align = h.align;
        pageHeader << e;
    }
}

// ---- owner -------------------------------------------------------------------------------------

QString AddressLine(const QString &first, const QString &second, const QString &separator)
{
    // Both parts are trimmed, and the separator is used only when both are non-empty: " A " and
    // "B" with ", " give "A, B", while "" and "B" give "B".
    const QString a = first.trimmed(), b = second.trimmed();
    return a.isEmpty() || b.isEmpty() ? a + b : a + separator + b;
}

OwnerRecord ReadOwner(const QSqlDatabase &db)
{
    OwnerRecord o;
    // Only the first row is read. With no row the fields stay empty, but the two combined address
    // keys are still added as empty strings.
    QSqlQuery q = store::run(db, QStringLiteral("SELECT * FROM tulajdonos ORDER BY tulajdonos"));
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) o.fields.insert(r.fieldName(i).toLower(), q.value(i).toString());
    }
    // Postcode and town are joined with a space, then the street follows after a comma; each step
    // drops its separator when a part is empty.
    const auto addr = [&](const QString &irsz, const QString &varos, const QString &cim) {
        return AddressLine(AddressLine(o.value(irsz), o.value(varos), QStringLiteral(" ")), o.value(cim), QStringLiteral(", "));
    };
    o.fields.insert(QStringLiteral("irszvaros"), addr(QStringLiteral("irsz"), QStringLiteral("varos"), QStringLiteral("cim")));
    o.fields.insert(QStringLiteral("tirszvaros"), addr(QStringLiteral("tirsz"), QStringLiteral("tvaros"), QStringLiteral("tcim")));
    return o;
}

// ---- the run -----------------------------------------------------------------------------------

struct ReportRun::Event {
    // Header and Footer carry a group index as level; Detail and Summary carry the number of
    // groups, which is the whole-report level.
    enum Type { Header, Detail, Footer, Summary } type;
    int level;
    Row row;
};

struct ReportRun::State {
    // The position of the next row to ask the source for.
    qint64 nextRow = 0;
    // The last row read; it stays invalid until the first row, which is how nextEvent tells that
    // no group is open yet.
    Row prev;
    bool ended = false;
    // Events made from a row but not yet placed; one row yields several events, and a page may
    // stop in the middle of them.
    std::deque<Event> pending;
    // The current key of each group level, set when that level's header is queued.
    QVector<QVariant> groupKeys;
    QVector<double> sums;       // (groups + 1) x total fields; the last level is the whole report
    QVector<qint64> counts;     // per level
    int page = 0;
};

// Under "kiir" every report writes its printed labels into the language template as it is built,
// numbered in band order (page header, groups, detail, summary, page footer).
static void writeLanguageTexts(const ReportDefinition &d)
{
    // Nothing is written unless the language dump is on and the definition has a template.
    if (!base::languageDumpOn() || !d.languageTemplate) return;
    QList<base::ReportText> texts;
    const auto add = [&texts](const Band &b) {
        for (const Element &e : b.elements)
            if (e.kind == Element::Kind::Label && !e.text.isEmpty())
                texts << base::ReportText{QStringLiteral("QRLabel%1").arg(texts.size() + 1), base::ReportText::Label, e.text, 0};
    };
    add(d.pageHeader);
    for (const Group &g : d.groups) {
        add(g.header);
        add(g.footer);
    }
    add(d.detail);
    add(d.summary);
    add(d.pageFooter);
    base::ReportLanguageHook(d.id, d.title, texts);
}

ReportRun::ReportRun(ReportDefinition def, const QSqlDatabase &db, const TBeall &settings, const QDateTime &printedAt)
    : m_def(std::move(def)), m_formatDb(settings.formatdb), m_formatFt(settings.formatft), m_printedAt(printedAt)
{
    // The source is opened first, so a failing query throws before the owner record is read.
    m_source = m_def.source ? m_def.source() : std::make_unique<SqlReportRows>(db, m_def.sql, m_def.binds);
    m_owner = ReadOwner(db);
    writeLanguageTexts(m_def);

    // Fields named by totals in the group bands, the summary and the page footer are gathered
    // once, without case-insensitive duplicates; each one gets a column in the sums table.
    const auto collect = [this](const Band &b) {
        for (const Element &e : b.elements)
            if (e.kind == Element::Kind::Total && !e.fieldName.isEmpty() && !m_totalFields.contains(e.fieldName, Qt::CaseInsensitive))
                m_totalFields << e.fieldName;
    };
    for (const Group &g : m_def.groups) {
        collect(g.header);
        collect(g.footer);
    }
    collect(m_def.summary);
    collect(m_def.pageFooter);

    // The first checkpoint is the state before page one: no rows read, and zeroed sums and counts
    // for every group level plus the whole report.
    auto s = std::make_unique<State>();
    const int levels = int(m_def.groups.size()) + 1;
    s->groupKeys.resize(m_def.groups.size());
    s->sums.fill(0, levels * m_totalFields.size());
    s->counts.fill(0, levels);
    m_checkpoints.push_back(std::move(s));
}

ReportRun::~ReportRun() = default;

QSizeF ReportRun::pageSize() const
{
    // In millimetres: A5 is 148 by 210, and any other size is A4 at 210 by 297; landscape swaps
    // the two.
    QSizeF s = m_def.page.size == PageSize::A5 ? QSizeF(148, 210) : QSizeF(210, 297);
    return m_def.page.landscape ? s.transposed() : s;
}

QString ReportRun::resolvePicture(const QString &p) const
{
    // The two picture placeholders become the number pictures from the settings given at
    // construction; any other picture is used as written.
    if (p == kFormatDb) return m_formatDb;
    if (p == kFormatFt) return m_formatFt;
    return p;
}

QString ReportRun::elementText(const Element &e, const Row &row) const
{
    switch (e.kind) {
    case Element::Kind::Label: return e.text;
    case Element::Kind::Value: return e.compute ? e.compute(row) : QString();
    case Element::Kind::Field: {
        // A field named with the owner. prefix is read from the owner record under the rest of its
        // name, which starts six characters in.
        const QVariant v = e.fieldName.startsWith(QLatin1String("owner."), Qt::CaseInsensitive)
                               ? QVariant(m_owner.value(e.fieldName.mid(6)))
                               : row.value(e.fieldName);
        if (v.isNull()) return {};
        if (e.format == Element::Format::Date) return dateText(v);
        if (e.format == Element::Format::Text) return v.toString();
        if (!e.numberPicture.isEmpty()) {
            // With a number picture, a blank string prints nothing instead of being formatted as
            // zero.
            if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return {};
            return FormatFloat(resolvePicture(e.numberPicture), v.toDouble());
        }
        // With no picture, floating-point values still go through the number formatter with an
        // empty picture; other types print as text.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return FormatFloat(QString(), v.toDouble());
        return v.toString();
    }
    default: return {};
    }
}

QString ReportRun::totalText(const Element &e, const State &s, int level) const
{
    const int levels = int(m_def.groups.size()) + 1;
    // Page header bands are placed at level -1, so totals in them print nothing.
    if (level < 0 || level >= levels) return {};
    const qint64 n = s.counts.value(level);
    if (e.total == Element::TotalKind::Count) return QString::number(n);
    int f = -1;
    for (int i = 0; i < m_totalFields.size(); ++i)
        if (m_totalFields[i].compare(e.fieldName, Qt::CaseInsensitive) == 0) f = i;
    // Sums are stored by level, then by field: with 3 total fields, field 2 at level 1 sits at
    // 1*3+2 = 5. A field that was not collected totals 0.
    double v = f < 0 ? 0 : s.sums.value(level * m_totalFields.size() + f);
    // An average divides the level's sum by its row count, and shows 0 for a level with no rows.
    if (e.total == Element::TotalKind::Average) v = n > 0 ? v / double(n) : 0;
    return FormatFloat(resolvePicture(e.numberPicture), v);
}

namespace {
struct FontEntry {
    QFont font;
    double lineHeight = 0;      // mm
    double widestChar = 0;      // mm
};

// Fonts and their line heights by size and style: a list of 100 000 rows asks for the same few.
const FontEntry &fontEntry(double size, bool bold, bool italic, bool underline)
{
    // The cache key is the size followed by the three style flags as digits: size 10 with bold
    // only gives "10/100".
    static QHash<QString, FontEntry> cache;
    const QString key = QString::number(size) + u'/' + QChar(u'0' + bold) + QChar(u'0' + italic) + QChar(u'0' + underline);
    auto it = cache.find(key);
    if (it == cache.end()) {
        FontEntry f;
        f.font = QFont(kFontFamily);
        f.font.setStyleHint(QFont::SansSerif);
        // No ligatures: text copied or extracted from the PDF must read as typed ("fi", not one glyph).
        f.font.setStyleStrategy(QFont::PreferNoShaping);
        f.font.setPointSizeF(size);
        f.font.setBold(bold);
        f.font.setItalic(italic);
        f.font.setUnderline(underline);
        const QFontMetricsF fm(f.font, &referenceDevice());
        // Line height and the widest glyph are stored in millimetres, as measured on the reference
        // device.
        f.lineHeight = fm.height() / kRefDotsPerMm;
        f.widestChar = fm.maxWidth() / kRefDotsPerMm;
        it = cache.insert(key, f);
    }
    return *it;
}
} // namespace

QFont ReportRun::font(const Element &e) const
{
    return fontEntry(e.fontSize, e.fontBold, e.fontItalic, e.fontUnderline).font;
}

QFont ReportRun::fittedFont(const Element &e, const QString &text, double width, double *drop) const
{
    // widestChar times the length is an upper bound on the text's width, so the first check only
    // accepts texts that surely fit.
    const FontEntry &f = fontEntry(e.fontSize, e.fontBold, e.fontItalic, e.fontUnderline);
    if (drop) *drop = 0;
    // Most texts are plainly shorter than their box: no measuring for those.
    if (f.widestChar * double(text.size()) <= width) return f.font;
    const QFontMetricsF fm(f.font, &referenceDevice());
    const double textWidth = fm.horizontalAdvance(text) / kRefDotsPerMm;
    if (textWidth <= width) return f.font;
    // Example: a 10 pt text measuring 50 mm in a 40 mm box gets 10 × 40 / 50 × 0.97 = 7.76 pt.
    QFont smaller = f.font;
    // A little under the exact ratio: hinting may round glyphs up at the smaller size.
    smaller.setPointSizeF(f.font.pointSizeF() * width / textWidth * 0.97);
    // Moved down to stand on the line's baseline with its neighbours.
    if (drop) *drop = (fm.ascent() - QFontMetricsF(smaller, &referenceDevice()).ascent()) / kRefDotsPerMm;
    // When drop is null, the smaller font is returned without a baseline shift.
    return smaller;
}

double ReportRun::textHeight(const Element &e, const QString &text) const
{
    const FontEntry &f = fontEntry(e.fontSize, e.fontBold, e.fontItalic, e.fontUnderline);
    // Without stretch, an element is one line high whatever its text; stretched text wraps to the
    // element's width, and empty stretched text takes no height.
    if (!e.stretch) return f.lineHeight;
    if (text.isEmpty()) return 0;
    const QFontMetricsF fm(f.font, &referenceDevice());
    // The 1e7-dot height leaves the wrap unbounded, so the rectangle's height is the height of the
    // wrapped text.
    const QRectF r = fm.boundingRect(QRectF(0, 0, e.w * kRefDotsPerMm, 1e7), Qt::TextWordWrap | qtAlign(e.align), text);
    return r.height() / kRefDotsPerMm;
}

double ReportRun::bandHeight(const Band &b, const Row &row) const
{
    // A band whose printIf rejects the row has zero height, which layoutPage treats as not
    // printed.
    if (b.printIf && !b.printIf(row)) return 0;
    // Tail elements are measured apart: the band's upper part grows as stretched text pushes its
    // bottom down, and the tail height is then added back below it. When the band's height is 0 or
    // less, every non-tail element sizes the band, using its own height or one line of text.
    double h = b.height - b.tailHeight;
    for (const Element &e : b.elements) {
        if (e.tail) continue;
        if (e.stretch) h = std::max(h, e.y + textHeight(e, elementText(e, row)));
        else if (b.height <= 0) h = std::max(h, e.y + (e.h > 0 ? e.h : textHeight(e, QString())));
    }
    return h + b.tailHeight;
}

void ReportRun::placeBand(const Band &b, const Row &row, const State &s, int level, double x, double y, double width,
                          PageContent *out) const
{
    if (!out) return;
    if (b.ruleAbove) out->lines.push_back({QLineF(x, y, x + width, y), 0.2, false});
    const double bandH = bandHeight(b, row);
    // Tail elements are placed from the top of the tail, so they follow a band that grew with
    // stretched text.
    const double tailTop = y + bandH - b.tailHeight;
    for (const Element &e : b.elements) {
        const double ex = x + e.x, ey = (e.tail ? tailTop : y) + e.y;
        // A width of 0 or less runs the element to the band's right edge.
        const double ew = e.w > 0 ? e.w : width - e.x;
        switch (e.kind) {
        case Element::Kind::Line:
            out->lines.push_back({QLineF(ex, ey, ex + ew, ey), e.lineWidth, e.dotted});
            break;
        case Element::Kind::Box:
            out->boxes.push_back(QRectF(ex, ey, ew, e.h));
            break;
        case Element::Kind::Image:
            if (!e.image.isNull()) out->images.push_back({QRectF(ex, ey, ew, e.h), e.image});
            break;
        default: {
            // Totals read the running sums at the band's level; other elements take their text
            // from the row, and empty text places nothing.
            const QString text = e.kind == Element::Kind::Total ? totalText(e, s, level) : elementText(e, row);
            if (text.isEmpty()) break;
            const double h = e.h > 0 ? e.h : textHeight(e, text);
            double drop = 0;
            // Stretched text wraps in its own font. Single-line text shrinks to fit, its box moved
            // down by drop and shortened by the same amount, so its bottom edge stays put.
            const QFont f = e.stretch ? font(e) : fittedFont(e, text, ew, &drop);
            out->texts.push_back({QRectF(ex, ey + drop, ew, h - drop), text, f, e.align, e.stretch});
        }
        }
    }
    if (b.ruleBelow) out->lines.push_back({QLineF(x, y + bandH, x + width, y + bandH), 0.2, false});
}

void ReportRun::placeOwner(double pageWidth, PageContent *out) const
{
    if (!out || m_def.owner == OwnerForm::None) return;
    // An 80 mm block in the top right corner, inside the margins: the owner's name in 10 pt bold,
    // then the address lines and phone number in 8 pt.
    const double w = 80;
    const double x = pageWidth - m_def.page.right - w;
    double y = m_def.page.top;
    QStringList lines;
    switch (m_def.owner) {
    case OwnerForm::Full:
        lines << m_owner.value(QStringLiteral("irszvaros"));
        break;
    case OwnerForm::Short:
        lines << AddressLine(m_owner.value(QStringLiteral("irsz")), m_owner.value(QStringLiteral("varos")), QStringLiteral(", "))
              << m_owner.value(QStringLiteral("cim"));
        break;
    default:
        lines << m_owner.value(QStringLiteral("varos")) << m_owner.value(QStringLiteral("cim"));
        break;
    }
    lines << m_owner.value(QStringLiteral("telefon"));
    Element name = Element::label(QString(), 0, 0, w).size(10).bold().right();
    Element line = Element::label(QString(), 0, 0, w).size(8).right();
    const double nh = textHeight(name, QString()), lh = textHeight(line, QString());
    const QString owner = m_owner.value(QStringLiteral("tulajdonos"));
    out->texts.push_back({QRectF(x, y, w, nh), owner, fittedFont(name, owner, w), Align::Right, false});
    y += nh;
    for (const QString &l : lines) {
        if (!l.isEmpty()) out->texts.push_back({QRectF(x, y, w, lh), l, fittedFont(line, l, w), Align::Right, false});
        // An empty line still takes its height, so the lines below it keep their positions.
        y += lh;
    }
}

double ReportRun::footerHeight() const
{
    if (!m_def.commonFooter) return 0;
    const Element e = Element::label(QString(), 0, 0, 0).size(kFooterFont);
    // The frame footer is a 1.5 mm allowance plus three lines of 7 pt text.
    return 1.5 + 3 * textHeight(e, QString());
}

void ReportRun::placeFooter(int number, PageContent *out) const
{
    if (!out || !m_def.commonFooter) return;
    const QSizeF ps = pageSize();
    const double left = m_def.page.left, width = ps.width() - left - m_def.page.right;
    // The footer sits just above the bottom margin across the printable width, with a rule on top
    // and three columns, each a third of that width.
    const double top = ps.height() - m_def.page.bottom - footerHeight();
    const Element e = Element::label(QString(), 0, 0, 0).size(kFooterFont);
    const double lh = textHeight(e, QString());
    out->lines.push_back({QLineF(left, top, left + width, top), 0.2, false});
    // Text starts 1 mm under the rule. The left column holds the product name and page number, the
    // middle one the web address, and the right one the print time, footer title and footer label.
    const double y = top + 1;
    const double third = width / 3;
    auto text = [&](double x, double yy, Align a, const QString &t) {
        if (!t.isEmpty()) out->texts.push_back({QRectF(x, yy, third, lh), t, fittedFont(e, t, third), a, false});
    };
    text(left, y, Align::Left, kProduct);
    text(left, y + lh, Align::Left, QStringLiteral("oldal: ") + QString::number(number));
    text(left + third, y, Align::Center, kWebAddress);
    text(left + 2 * third, y, Align::Right, m_printedAt.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
    text(left + 2 * third, y + lh, Align::Right, m_def.footerTitle);
    text(left + 2 * third, y + 2 * lh, Align::Right, m_def.footerLabel);
}

bool ReportRun::nextEvent(State &s)
{
    // Queued events are handed out first, and a row is read only when the queue is empty, so the
    // caller must pop the front event to make progress.
    if (!s.pending.empty()) return true;
    if (s.ended) return false;
    const int groups = int(m_def.groups.size());
    Row r;
    if (m_source->row(s.nextRow, r)) {
        ++s.nextRow;
        // changed becomes the first group level whose key differs from the open key, or the number
        // of groups when none differs; every level from there inward closes and reopens.
        int changed = 0;
        if (s.prev.isValid()) {
            // Footers close innermost first and show the previous row, the last one in their
            // group. For example, with two groups and keys (A, x) then (A, y), changed is 1, so
            // one footer and one header at level 1 come before the detail.
            changed = groups;
            for (int l = 0; l < groups; ++l)
                if (groupKey(m_def.groups[l], r) != s.groupKeys[l]) {
                    changed = l;
                    break;
                }
            for (int l = groups - 1; l >= changed; --l) s.pending.push_back({Event::Footer, l, s.prev});
        }
        // On the first row prev is invalid, so changed stays 0 and every group opens.
        for (int l = changed; l < groups; ++l) {
            s.groupKeys[l] = groupKey(m_def.groups[l], r);
            s.pending.push_back({Event::Header, l, r});
        }
        s.pending.push_back({Event::Detail, groups, r});
        s.prev = r;
    } else {
        // At the end every open group closes and the summary follows; with no rows at all, only
        // the summary is queued, carrying an invalid row.
        s.ended = true;
        if (s.prev.isValid())
            for (int l = groups - 1; l >= 0; --l) s.pending.push_back({Event::Footer, l, s.prev});
        s.pending.push_back({Event::Summary, groups, s.prev});
    }
    return true;
}

void ReportRun::layoutPage(State &s, PageContent *out)
{
    ++s.page;
    if (out) {
        *out = PageContent();
        out->number = s.page;
    }
    const QSizeF ps = pageSize();
    const PageSetup &m = m_def.page;
    const double width = ps.width() - m.left - m.right;
    // The page header sees the first row this page will place, or the last row read when no event
    // is left.
    const Row headRow = nextEvent(s) ? s.pending.front().row : s.prev;

    double y = m.top;
    const double hh = bandHeight(m_def.pageHeader, headRow);
    placeBand(m_def.pageHeader, headRow, s, -1, m.left, y, width, out);
    placeOwner(ps.width(), out);
    y += hh;

    // Room for the page footer is reserved at the bottom, above the frame footer; the page
    // footer's height is measured with the last row read.
    const double pfh = bandHeight(m_def.pageFooter, s.prev);
    const double bottom = ps.height() - m.bottom - footerHeight() - pfh;
    const int columns = std::max(1, m.columns);
    // Columns share the printable width less the gaps between them, and at least one column is
    // always used.
    const double colWidth = (width - m.columnGap * (columns - 1)) / columns;
    const int groups = int(m_def.groups.size());
    const int fields = int(m_totalFields.size());
    int col = 0;
    const double colTop = y;
    double cy = y;
    while (nextEvent(s)) {
        const Event ev = s.pending.front();
        const Band &b = ev.type == Event::Detail ? m_def.detail
                        : ev.type == Event::Summary ? m_def.summary
                        : ev.type == Event::Header ? m_def.groups[ev.level].header
                                                   : m_def.groups[ev.level].footer;
        const double h = bandHeight(b, ev.row);
        // A group heading keeps its first line with it.
        const double need = h + (ev.type == Event::Header ? bandHeight(m_def.detail, ev.row) : 0);
        // A band that does not fit moves to the next column, or ends the page when no column is
        // left, and stays queued for the next page. An empty column always takes its band, so an
        // oversized band cannot stall the run.
        if (cy + need > bottom + 1e-6 && cy > colTop + 1e-6) {
            if (++col >= columns) break;
            cy = colTop;
            continue;
        }
        switch (ev.type) {
        case Event::Header:
            // A header opens its level, so that level's sums and count restart at zero; a total
            // placed in the header itself therefore reads zero.
            for (int f = 0; f < fields; ++f) s.sums[ev.level * fields + f] = 0;
            s.counts[ev.level] = 0;
            break;
        case Event::Detail:
            for (int l = 0; l <= groups; ++l) {
                ++s.counts[l];
                for (int f = 0; f < fields; ++f) s.sums[l * fields + f] += ev.row.value(m_totalFields[f]).toDouble();
            }
            break;
        default:
            break;
        }
        // Zero-height bands, such as those rejected by printIf, are not placed, but their events
        // are still consumed.
        if (h > 0) placeBand(b, ev.row, s, ev.level, m.left + col * (colWidth + m.columnGap), cy, colWidth, out);
        cy += h;
        s.pending.pop_front();
    }
    // The page footer is placed at the whole-report level, so its totals are running totals up to
    // the end of this page.
    if (pfh > 0) placeBand(m_def.pageFooter, s.prev, s, groups, m.left, bottom, width, out);
    placeFooter(s.page, out);
}

bool ReportRun::layoutNext()
{
    if (m_complete) return false;
    // Working on a copy leaves the checkpoint untouched; a layout with no output only moves the
    // state to where the next page starts.
    State s = *m_checkpoints[m_frontier];
    layoutPage(s, nullptr);
    ++m_frontier;
    // A new checkpoint is stored only while events remain; otherwise the run is marked complete.
    if (nextEvent(s)) m_checkpoints.push_back(std::make_unique<State>(std::move(s)));
    else m_complete = true;
    return true;
}

bool ReportRun::page(int k, PageContent &out)
{
    if (k < 0) return false;
    // Cached pages are found by their 1-based number.
    for (const PageContent &c : m_cache)
        if (c.number == k + 1) {
            out = c;
            return true;
        }
    while (k >= int(m_checkpoints.size()))
        if (!layoutNext()) return false;
    // By this point checkpoint k exists: layoutNext has counted the earlier unknown pages in
    // order, and a k past the last page has already returned false.
    State s = *m_checkpoints[k];
    layoutPage(s, &out);
    // When this page was the frontier, its end state becomes the next page's checkpoint.
    if (k == m_frontier) {
        ++m_frontier;
        if (nextEvent(s)) m_checkpoints.push_back(std::make_unique<State>(std::move(s)));
        else m_complete = true;
    }
    m_cache.push_back(out);
    // At most four laid-out pages are kept, and the oldest is dropped first.
    if (m_cache.size() > 4) m_cache.pop_front();
    return true;
}

void ReportRun::forEachPage(const std::function<bool(const PageContent &)> &f)
{
    // Straight through from the first page, without keeping pages.
    State s = *m_checkpoints.front();
    PageContent pc;
    int k = 0;
    bool more = true;
    while (more) {
        // One PageContent is reused for every page and passed to the callback, so anything the
        // callback keeps must be copied before the next page overwrites it.
        layoutPage(s, &pc);
        more = nextEvent(s);
        // Keep what this pass learnt: the pages after the known ones get their checkpoints.
        if (k == m_frontier) {
            ++m_frontier;
            if (more) m_checkpoints.push_back(std::make_unique<State>(s));
            else m_complete = true;
        }
        ++k;
        if (!f(pc)) return;
    }
}

void ReportRun::paint(QPainter &p, const PageContent &page, double dotsPerMm)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // A painter without a device falls back to 96 dpi.
    const double deviceDpi = p.device() ? p.device()->logicalDpiY() : 96.0;
    // Fonts hold point sizes for the reference layout, and Qt turns points into pixels at the
    // device's logical dpi, so a mismatch needs scaling. For example, drawing at 300 dpi (11.81
    // dots per mm) on a device that reports 96 logical dpi scales fonts by 3.125.
    const double fontScale = dotsPerMm * 25.4 / deviceDpi;
    const auto px = [dotsPerMm](const QRectF &r) {
        return QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm, r.height() * dotsPerMm);
    };
    for (const PageContent::Image &i : page.images) {
        const QRectF box = px(i.rect);
        // Images keep their aspect ratio, scaled to fit the box and anchored at its top left
        // corner.
        QSizeF s = QSizeF(i.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(box.topLeft(), s), i.image);
    }
    for (const PageContent::Line &l : page.lines) {
        QPen pen(Qt::black);
        // Line widths in millimetres become dots, never thinner than one dot.
        pen.setWidthF(std::max(1.0, l.width * dotsPerMm));
        pen.setStyle(l.dotted ? Qt::DotLine : Qt::SolidLine);
        p.setPen(pen);
        p.drawLine(QLineF(l.line.p1() * dotsPerMm, l.line.p2() * dotsPerMm));
    }
    if (!page.boxes.isEmpty()) {
        QPen pen(Qt::black);
        pen.setWidthF(std::max(1.0, 0.2 * dotsPerMm));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (const QRectF &b : page.boxes) p.drawRect(px(b));
    }
    p.setPen(Qt::black);
    for (const PageContent::Text &t : page.texts) {
        QFont f = t.font;
        f.setPointSizeF(f.pointSizeF() * fontScale);
        p.setFont(f);
        const int flags = int(qtAlign(t.align)) | Qt::AlignTop | (t.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
        QRectF r = px(t.rect);
        if (!t.wrap) r.setHeight(r.height() * 1.5); // no clipping of descenders on any device
        p.drawText(r, flags, t.text);
    }
    p.restore();
}

} // namespace reports
