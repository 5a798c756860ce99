/*
 * Window-free rules behind the main browse pages. It builds the item page's SQL filter with the
 * category bound, chooses row colours for the item and document grids from field values, steps the
 * font size, and maps item field names to Hungarian column labels. Every function takes plain
 * values and returns its result without touching shared state.
 */
#include "app/MainPages.h"

#include <QDir>
#include <QHash>
#include <cmath>

namespace mainpages {

// With categoryOn and stockOnly the result is "(torolve='N') and (kategoria=?) and (db>0)", with
// binds holding just the category.
ItemFilter ItemPageFilter(bool categoryOn, const QString &category, bool stockOnly)
{
    ItemFilter f;
    f.where = QStringLiteral("(torolve='N')");
    if (categoryOn) {
        f.where += QStringLiteral(" and (kategoria=?)");
        f.binds << category;
    }
    if (stockOnly) f.where += QStringLiteral(" and (db>0)");
    return f;
}

namespace {
const QColor kRed(255, 0, 0), kGreen(0, 128, 0), kBlue(0, 0, 255), kYellow(255, 255, 0), kAqua(0, 255, 255),
    kGray(128, 128, 128), kSilver(192, 192, 192), kWhite(255, 255, 255);
const QColor kMint(217, 255, 236), kSky(230, 242, 255), kRose(255, 236, 236);
} // namespace

// An empty code keeps invalid colours. Negative stock is red; stock below the minimum is green on
// mint, so db 3 with minimum 3 stays plain. A service overrides both: db -2 with fiktiv "I" ends
// up blue on sky.
RowPaint ItemRowPaint(const QString &cikkszam, double db, double minkeszlet, const QString &fiktiv)
{
    RowPaint p;
    if (cikkszam.isEmpty()) return p;
    if (db < 0) {
        p.text = p.selectedText = kRed;
    } else if (db < minkeszlet) {
        p.text = kGreen;
        p.background = kMint;
        p.selectedText = kYellow;
    }
    // Services keep no stock, so their own colours win over the stock colours.
    if (fiktiv == QLatin1String("I")) {
        p.text = kBlue;
        p.background = kSky;
        p.selectedText = kAqua;
    }
    return p;
}

// Checked in order: a cancelled document is red on rose, an unposted one is grey, and a posted E,
// J or S is blue. S gets the sky background, E and J mint. Any other posted type keeps the default
// colours.
RowPaint DocumentRowPaint(const QString &prntip, const QString &storno, const QString &konyvelve)
{
    RowPaint p;
    if (prntip.isEmpty()) return p;
    if (storno == QLatin1String("I")) {
        p.text = p.selectedText = kRed;
        p.background = kRose;
    } else if (konyvelve != QLatin1String("I")) {
        p.text = kGray;
        p.selectedText = kSilver;
    } else if (prntip == QLatin1String("E") || prntip == QLatin1String("J") || prntip == QLatin1String("S")) {
        p.text = kBlue;
        p.background = prntip == QLatin1String("S") ? kSky : kMint;
        p.selectedText = kWhite;
    }
    return p;
}

// Up: 9 becomes 10, while 10 and 12 stay. Down: 9 becomes 8, while 8 and 5 stay.
int FontSizeUp(int size) { return size < 10 ? size + 1 : size; }
int FontSizeDown(int size) { return size > 8 ? size - 1 : size; }

QString ItemFieldLabel(const QString &field)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("cikkszam"), QStringLiteral("cikkszám")},
        {QStringLiteral("cikkszam_nev"), QStringLiteral("megnevezés")},
        {QStringLiteral("kategoria"), QStringLiteral("kategória")},
        {QStringLiteral("szarmazas"), QStringLiteral("származás")},
        {QStringLiteral("mert"), QStringLiteral("m.e.")},
        {QStringLiteral("megjegyzes"), QStringLiteral("megjegyzés")},
        {QStringLiteral("minkeszlet"), QStringLiteral("min.klt")},
        {QStringLiteral("kisker_ar"), QStringLiteral("ker.ár")},
        {QStringLiteral("nyilv_ar"), QStringLiteral("nyilv.ár")},
        {QStringLiteral("db"), QStringLiteral("menny.")},
        {QStringLiteral("fiktiv"), QStringLiteral("fiktív")},
        {QStringLiteral("ugyfel"), QStringLiteral("szállító")},
        {QStringLiteral("termekszam"), QStringLiteral("termékszám")},
        {QStringLiteral("hiperlink"), QStringLiteral("hivatkozás")},
        {QStringLiteral("arlistaba"), QStringLiteral("árlistába")},
        {QStringLiteral("polc"), QStringLiteral("polc")},
        {QStringLiteral("ubeszar"), QStringLiteral("ut.besz.ár")},
        {QStringLiteral("dat_ubesz"), QStringLiteral("ut.beszerzés")},
        {QStringLiteral("pgepnev"), QStringLiteral("pénztárgép név")},
        {QStringLiteral("vkod"), QStringLiteral("vonalkód")},
    };
    // The name is trimmed and lowercased before lookup, so " Akcio " falls back to "akcio".
    const QString f = field.trimmed().toLower();
    return labels.value(f, f);
}

} // namespace mainpages
