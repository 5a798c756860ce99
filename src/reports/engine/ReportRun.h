#pragma once
// One run of a report: the rows, the owner record and the pictures in force when it starts, and
// the pages, laid out as they are asked for. Page k costs the layout of the pages before it once;
// after that each page keeps a small checkpoint (row position, totals, open groups), so going
// back re-lays one page from its checkpoint. Laid-out pages are not kept beyond a few, so a
// 100 000-row list streams to PDF or paper with flat memory.
#include "reports/engine/Report.h"
#include "reports/engine/ReportRows.h"

#include <QDateTime>
#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <deque>

struct TBeall;
class QPainter;

namespace reports {

// What one page shows, in millimetres from the page's top left corner.
struct PageContent {
    struct Text {
        QRectF rect;
        QString text;
        QFont font;
        Align align = Align::Left;
        bool wrap = false;
    };
    struct Line {
        QLineF line;
        double width = 0.2;
        bool dotted = false;
    };
    struct Image {
        QRectF rect;
        QImage image;
    };
    int number = 0;                 // 1-based
    QVector<Text> texts;
    QVector<Line> lines;
    QVector<QRectF> boxes;
    QVector<Image> images;
};

// The owner record as the page frame prints it (first row of tulajdonos, ordered by tulajdonos).
struct OwnerRecord {
    QHash<QString, QString> fields;   // lower-case names, plus irszvaros and tirszvaros
    QString value(const QString &f) const { return fields.value(f.toLower()); }
};
OwnerRecord ReadOwner(const QSqlDatabase &db);

class ReportRun {
public:
    // Opens the rows (the definition's source, else its sql on db) and reads the owner record.
    // Throws DbError. printedAt is the date and time the footer shows.
    ReportRun(ReportDefinition def, const QSqlDatabase &db, const TBeall &settings,
              const QDateTime &printedAt = QDateTime::currentDateTime());
    ~ReportRun();

    const ReportDefinition &definition() const { return m_def; }
    QSizeF pageSize() const;                    // mm, orientation applied

    // Page k (0-based); false past the last page. Throws DbError.
    bool page(int k, PageContent &out);
    // Pages known to exist so far, and whether that is all of them.
    int pagesKnown() const { return int(m_checkpoints.size()); }
    bool complete() const { return m_complete; }
    // Lays out the next unknown page (counting only); false when there is none.
    bool layoutNext();
    // Every page in order, for print and PDF; the callback returns false to stop.
    void forEachPage(const std::function<bool(const PageContent &)> &f);

    // Draws a laid-out page on a painter whose device has dotsPerMm dots per millimetre, with
    // the page's top left corner at the painter's origin.
    static void paint(QPainter &p, const PageContent &page, double dotsPerMm);

    // The text an element shows for a row (pictures resolved), for tests and grid exports.
    QString elementText(const Element &e, const Row &row) const;

private:
    struct State;
    struct Event;
    void layoutPage(State &s, PageContent *out);
    bool nextEvent(State &s);
    double bandHeight(const Band &b, const Row &row) const;
    void placeBand(const Band &b, const Row &row, const State &s, int level, double x, double y,
                   double width, PageContent *out) const;
    void placeOwner(double pageWidth, PageContent *out) const;
    void placeFooter(int number, PageContent *out) const;
    double footerHeight() const;
    QString totalText(const Element &e, const State &s, int level) const;
    QFont font(const Element &e) const;
    // The element's font, made smaller where text would run past width (mm) on one line; drop
    // (mm) keeps the smaller text on the same baseline.
    QFont fittedFont(const Element &e, const QString &text, double width, double *drop = nullptr) const;
    double textHeight(const Element &e, const QString &text) const;
    QString resolvePicture(const QString &p) const;

    ReportDefinition m_def;
    std::unique_ptr<ReportRows> m_source;
    OwnerRecord m_owner;
    QString m_formatDb, m_formatFt;
    QDateTime m_printedAt;
    QStringList m_totalFields;                  // fields any total reads
    std::vector<std::unique_ptr<State>> m_checkpoints; // state at the start of each known page
    int m_frontier = 0;                         // pages laid out at least once
    bool m_complete = false;                    // the last known page is the last page
    std::deque<PageContent> m_cache;            // last laid-out pages
};

} // namespace reports
