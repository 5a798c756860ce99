#pragma once
// The banded report engine: a report is a query + bands + elements with pictures + totals. No
// widget code here; the preview window, the printer and the PDF writer all draw pages laid out by
// ReportRun, one page at a time.
//
//   using namespace reports;
//   ReportDefinition r;
//   r.id = "qrKeszlet2"; r.title = "Raktári készletek";
//   r.footerTitle = "Raktári készletek"; r.footerLabel = "qrKeszlet2";
//   r.owner = OwnerForm::Full;                         // top right of the page header
//   r.sql = "SELECT cikkszam, cikkszam_nev, kategoria, db, kisker_ar, kisker_ar*db AS ertek "
//           "FROM cikkszam WHERE torolve='N' AND kategoria BETWEEN ? AND ? ORDER BY kategoria, cikkszam";
//   r.binds = {from, to};
//   r.pageHeader.height = 30;
//   r.pageHeader << Element::label("Raktári készletek", 0, 0, 100).size(14).bold()
//                << Element::label(from + " - " + to, 0, 8, 100);
//   r.columnHeadings({{"cikkszám", 0, 30}, {"mennyiség", 120, 25, Align::Right}}, 24);
//   r.groups = {Group{"kategoria"}};
//   r.groups[0].header << Element::field("kategoria", 0, 0, 60).bold();
//   r.groups[0].footer << Element::label("összesen", 100, 0, 40) << Element::sum("ertek", 160, 0, 30).picture(kFormatFt);
//   r.detail << Element::field("cikkszam", 0, 0, 30) << Element::field("db", 120, 0, 25).right().pic(kFormatDb);
//   r.summary << Element::sum("ertek", 160, 0, 30).pic(kFormatFt).bold();
//   ReportRun run(r, store::db(), Beall());           // opens the query; throws DbError
//   WritePdf(run, "/tmp/keszlet.pdf");                 // or PreviewReport / PrintReport (reports/ui)
//
// Units are millimetres from the band's top left (inside the page column); fonts are points. A
// one-line text wider than its element is printed smaller until it fits, so a long amount never
// runs into its neighbour.
// Pictures are FormatFloat pictures; kFormatDb / kFormatFt stand for the settings' formatdb /
// formatft and are looked up when the run starts. Fields are read by name, case-insensitively;
// "owner.<field>" reads the owner record (tulajdonos), "owner.irszvaros" / "owner.tirszvaros"
// its computed address lines.
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

namespace reports {

inline const QString kFormatDb = QStringLiteral("@formatdb");
inline const QString kFormatFt = QStringLiteral("@formatft");

// One row of a report's data; value() by field name, case-insensitively; null past the fields.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const QHash<QString, int>> names, QVector<QVariant> values)
        : m_names(std::move(names)), m_values(std::move(values)) {}
    QVariant value(const QString &field) const;
    bool isValid() const { return m_names != nullptr; }

private:
    std::shared_ptr<const QHash<QString, int>> m_names;
    QVector<QVariant> m_values;
};

enum class Align { Left, Center, Right };
enum class OwnerForm { None, Full, Short, Separate };
enum class PageSize { A4, A5 };

struct PageSetup {
    PageSize size = PageSize::A4;
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;
    int columns = 1;            // page columns the group and detail bands flow through
    double columnGap = 4;
};

struct Element {
    enum class Kind { Label, Field, Value, Total, Line, Box, Image };
    enum class TotalKind { Sum, Average, Count };
    enum class Format { Auto, Date, Text };

    Kind kind = Kind::Label;
    double x = 0, y = 0, w = 0, h = 0;     // h 0: one line of the font
    QString text;                          // Label
    QString fieldName;                     // Field, Total
    std::function<QString(const Row &)> compute; // Value: text made from the row
    TotalKind total = TotalKind::Sum;
    QString numberPicture;                 // numbers: a FormatFloat picture, kFormatDb or kFormatFt
    Format format = Format::Auto;
    double fontSize = 9;
    bool fontBold = false, fontItalic = false, fontUnderline = false;
    Align align = Align::Left;
    bool stretch = false;                  // wraps within w; the band grows to hold it
    bool tail = false;                     // y counts from the end of the band's stretched part
    bool dotted = false;                   // Line
    double lineWidth = 0.2;                // Line, Box
    QImage image;                          // Image, scaled into the box keeping its shape

    static Element label(const QString &text, double x, double y, double w);
    static Element field(const QString &field, double x, double y, double w);
    static Element value(std::function<QString(const Row &)> f, double x, double y, double w);
    static Element sum(const QString &field, double x, double y, double w);
    static Element average(const QString &field, double x, double y, double w);
    static Element count(double x, double y, double w);
    static Element line(double x, double y, double w);
    static Element box(double x, double y, double w, double h);
    static Element imageAt(const QImage &image, double x, double y, double w, double h);

    Element &size(double pt) { fontSize = pt; return *this; }
    Element &bold(bool on = true) { fontBold = on; return *this; }
    Element &italic() { fontItalic = true; return *this; }
    Element &underline() { fontUnderline = true; return *this; }
    Element &right() { align = Align::Right; return *this; }
    Element &center() { align = Align::Center; return *this; }
    Element &pic(const QString &p) { numberPicture = p; return *this; }
    Element &asDate() { format = Format::Date; return *this; }
    Element &asText() { format = Format::Text; return *this; }
    Element &wrap() { stretch = true; return *this; }
    Element &height(double mm) { h = mm; return *this; }
    Element &dots() { dotted = true; return *this; }
    Element &inTail() { tail = true; return *this; }
    Element &thick(double mm) { lineWidth = mm; return *this; }
};

struct Band {
    double height = 0;                      // mm; 0 with no elements: the band is not printed
    double tailHeight = 0;                  // room of the tail elements below the stretched part
    QList<Element> elements;
    bool ruleAbove = false, ruleBelow = false;
    std::function<bool(const Row &)> printIf; // empty: always
    Band &operator<<(const Element &e) { elements << e; return *this; }
    bool isEmpty() const { return elements.isEmpty() && height <= 0 && !ruleAbove && !ruleBelow; }
};

struct Group {
    QString field;                          // a new group starts when its value changes
    Band header, footer;
    std::function<QVariant(const Row &)> key; // set: the value that starts a group instead of field's
};

struct ColumnHeading {
    QString text;
    double x = 0, w = 0;
    Align align = Align::Left;
};

// Two parts of an address joined by separator ("1111" " " "Budapest"); a missing part takes its
// separator with it, so an empty address prints nothing.
QString AddressLine(const QString &first, const QString &second, const QString &separator);

struct ReportDefinition {
    QString id;                             // report identifier, e.g. "qrBevSzall"
    QString title;
    QString footerTitle, footerLabel;       // right side of the common page footer
    PageSetup page;
    OwnerForm owner = OwnerForm::None;      // owner block at the top right of the page header
    bool commonFooter = true;
    bool languageTemplate = true;           // false: not written into the language template
    double baseFontSize = 9;

    // The rows: sql with bound values, or a source of the caller's (a list model, a vector).
    QString sql;
    QVariantList binds;
    std::function<std::unique_ptr<class ReportRows>()> source;

    Band pageHeader;                        // every page, the first too
    QList<Group> groups;                    // outer first
    Band detail;
    Band summary;                           // after the last row; totals over the whole report
    Band pageFooter;                        // every page, above the common footer

    // Italic headings on one line of the page header at y.
    void columnHeadings(const QList<ColumnHeading> &headings, double y, double size = 8);
};

} // namespace reports
