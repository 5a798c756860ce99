/*
 * Gives each main-window action an icon through three fallbacks. First a freedesktop name from
 * themeNames is tried in the desktop theme, then as PNG files of that name in the compiled icons
 * resource. Last comes a coloured rounded square with a short text, painted at three sizes from
 * glyphs. ActionIconName exposes only the name lookup. PicturePlaceholder separately paints a grey
 * dashed frame with a camera outline and a caption. Both tables are function-local statics built
 * on first use.
 */
#include "app/ui/ActionIcons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in a file-scope function
// that the anonymous namespace calls.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace {

// Actions with a picture every shop assistant knows, by their freedesktop icon names.
const QHash<QString, QString> &themeNames()
{
    // Keys are action names. An action missing here skips both the theme and the bundled step and
    // goes straight to its glyph.
    static const QHash<QString, QString> n{
        {QStringLiteral("aFrissit"), QStringLiteral("view-refresh")},
        {QStringLiteral("aNyomtat"), QStringLiteral("document-print")},
        {QStringLiteral("aNyomtatKep"), QStringLiteral("document-print-preview")},
        {QStringLiteral("aExcelbe"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("aHtmlExport"), QStringLiteral("text-html")},
        {QStringLiteral("aBetuNovel"), QStringLiteral("zoom-in")},
        {QStringLiteral("aBetuCsokkent"), QStringLiteral("zoom-out")},
        {QStringLiteral("aSugo"), QStringLiteral("help-browser")},
        {QStringLiteral("aFontos"), QStringLiteral("dialog-information")},
        {QStringLiteral("aUjdonsag"), QStringLiteral("starred")},
        {QStringLiteral("aBezar"), QStringLiteral("application-exit")},
        {QStringLiteral("aKereso"), QStringLiteral("edit-find")},
        {QStringLiteral("aKeres"), QStringLiteral("edit-find")},
        {QStringLiteral("aUj"), QStringLiteral("list-add")},
        {QStringLiteral("aSzerkeszt"), QStringLiteral("document-properties")},
        {QStringLiteral("aTorol"), QStringLiteral("edit-delete")},
        {QStringLiteral("aUjBizonylat"), QStringLiteral("document-new")},
        {QStringLiteral("aLevelKuld"), QStringLiteral("mail-send")},
        {QStringLiteral("aLevelUgyfel"), QStringLiteral("mail-message-new")},
        {QStringLiteral("aMozgKonyvel"), QStringLiteral("emblem-default")},
        {QStringLiteral("aUgrik"), QStringLiteral("go-jump")},
        {QStringLiteral("aKassa"), QStringLiteral("accessories-calculator")},
        {QStringLiteral("aFelhasznalo"), QStringLiteral("system-users")},
        {QStringLiteral("aBeallit"), QStringLiteral("preferences-system")},
        {QStringLiteral("aSQL"), QStringLiteral("utilities-terminal")},
        {QStringLiteral("aNevjegy"), QStringLiteral("help-about")},
    };
    return n;
}

QIcon bundledIcon(const QString &name)
{
    // A function-local static, so the resource is registered once, on the first call, and C++
    // guarantees that initialisation runs only once.
    static const bool loaded = (initIconResources(), true);
    (void)loaded;
    QIcon icon;
    // Only the 24 and 48 pixel files that exist are added. When neither exists the icon stays null
    // and ActionIcon moves on to the glyph.
    for (const char *size : {"24", "48"}) {
        const QString path = QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), name);
        if (QFile::exists(path)) icon.addFile(path);
    }
    return icon;
}

struct Glyph {
    QString text;
    QColor colour;
};

// Covers pages, document types and group entries with no theme name, plus fallbacks for the themed
// actions. For an action in both tables, the glyph is used only when neither the theme nor the
// bundle has the picture.
const QHash<QString, Glyph> &glyphs()
{
    static const QColor blue(40, 90, 170), green(30, 130, 70), red(190, 50, 40), orange(210, 120, 30),
        violet(110, 70, 160), teal(20, 130, 140), gray(90, 90, 90);
    static const QHash<QString, Glyph> g{
        {QStringLiteral("aFrissit"), {QStringLiteral("↻"), teal}},
        {QStringLiteral("aCikktorzs"), {QStringLiteral("1"), blue}},
        {QStringLiteral("aVevok"), {QStringLiteral("2"), blue}},
        {QStringLiteral("aBeszallito"), {QStringLiteral("3"), blue}},
        {QStringLiteral("aMozgas"), {QStringLiteral("4"), blue}},
        {QStringLiteral("aNyomtat"), {QStringLiteral("P"), gray}},
        {QStringLiteral("aNyomtatKep"), {QStringLiteral("◱"), gray}},
        {QStringLiteral("aExcelbe"), {QStringLiteral("X"), green}},
        {QStringLiteral("aHtmlExport"), {QStringLiteral("H"), orange}},
        {QStringLiteral("aBetuNovel"), {QStringLiteral("A+"), violet}},
        {QStringLiteral("aBetuCsokkent"), {QStringLiteral("A−"), violet}},
        {QStringLiteral("aSugo"), {QStringLiteral("?"), blue}},
        {QStringLiteral("aFontos"), {QStringLiteral("i"), orange}},
        {QStringLiteral("aUjdonsag"), {QStringLiteral("★"), orange}},
        {QStringLiteral("aBezar"), {QStringLiteral("⏻"), red}},
        {QStringLiteral("aKereso"), {QStringLiteral("⌕"), teal}},
        {QStringLiteral("aKeres"), {QStringLiteral("⌕"), teal}},
        {QStringLiteral("aUj"), {QStringLiteral("+"), green}},
        {QStringLiteral("aSzerkeszt"), {QStringLiteral("✎"), blue}},
        {QStringLiteral("aTorol"), {QStringLiteral("✕"), red}},
        {QStringLiteral("aCikkKartonBongeszo"), {QStringLiteral("≡"), teal}},
        {QStringLiteral("aCikkKarton"), {QStringLiteral("≡"), gray}},
        {QStringLiteral("aVeszek"), {QStringLiteral("↓"), green}},
        {QStringLiteral("aEladok"), {QStringLiteral("↑"), orange}},
        {QStringLiteral("aGyorsElad"), {QStringLiteral("⇑"), orange}},
        {QStringLiteral("aDymo"), {QStringLiteral("D"), gray}},
        {QStringLiteral("aUjBizonylat"), {QStringLiteral("+"), teal}},
        {QStringLiteral("aLevelKuld"), {QStringLiteral("@"), blue}},
        {QStringLiteral("aLevelUgyfel"), {QStringLiteral("@"), blue}},
        {QStringLiteral("aVevoForg"), {QStringLiteral("Σ"), violet}},
        {QStringLiteral("aBeszallForg"), {QStringLiteral("Σ"), violet}},
        {QStringLiteral("aMozgKonyvel"), {QStringLiteral("✓"), green}},
        {QStringLiteral("aBevKeres"), {QStringLiteral("#"), teal}},
        {QStringLiteral("aUgrik"), {QStringLiteral("→"), blue}},
        {QStringLiteral("aBevet"), {QStringLiteral("B"), green}},
        {QStringLiteral("aVisszavet"), {QStringLiteral("V"), teal}},
        {QStringLiteral("aSzallito"), {QStringLiteral("S"), blue}},
        {QStringLiteral("aSelejt"), {QStringLiteral("E"), red}},
        {QStringLiteral("aUjSajatFelh"), {QStringLiteral("J"), violet}},
        {QStringLiteral("aNemNulla"), {QStringLiteral("≠0"), teal}},
        {QStringLiteral("aKatSzur"), {QStringLiteral("▤"), teal}},
        {QStringLiteral("aKassa"), {QStringLiteral("Ft"), green}},
        {QStringLiteral("aFelhasznalo"), {QStringLiteral("☺"), blue}},
        {QStringLiteral("aBeallit"), {QStringLiteral("⚙"), gray}},
        {QStringLiteral("aSQL"), {QStringLiteral("Q"), gray}},
        {QStringLiteral("aNevjegy"), {QStringLiteral("i"), blue}},
        {QStringLiteral("@Szures"), {QStringLiteral("▼"), teal}},
        {QStringLiteral("@Elemzesek"), {QStringLiteral("▦"), violet}},
    };
    return g;
}

QPixmap paintGlyph(const Glyph &g, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A half-pixel inset places the one-pixel outline on whole pixels, keeping it inside the
    // pixmap.
    const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
    p.setPen(QPen(g.colour.darker(130), 1));
    p.setBrush(g.colour);
    p.drawRoundedRect(box, size / 5.0, size / 5.0);
    QFont f = p.font();
    f.setBold(true);
    // Text of more than one UTF-16 unit is drawn smaller. At 16 px a single character gets 12 px
    // and two characters get 9 px; at 24 px, 18 and 13; at 32 px, 24 and 18.
    f.setPixelSize(g.text.size() > 1 ? size * 9 / 16 : size * 12 / 16);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, g.text);
    return pm;
}

} // namespace

// Returns an empty string for an action that is not in the theme table.
QString ActionIconName(const QString &action) { return themeNames().value(action); }

QIcon ActionIcon(const QString &action)
{
    const QString name = ActionIconName(action);
    if (!name.isEmpty()) {
        // The desktop theme's picture wins whenever the running theme has that name.
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
        const QIcon bundled = bundledIcon(name);
        if (!bundled.isNull()) return bundled;
    }
    const auto it = glyphs().constFind(action);
    // An action in neither table gets a null icon.
    if (it == glyphs().constEnd()) return {};
    QIcon icon;
    // Three sizes let Qt pick the closest pixmap for menus and toolbars.
    for (int size : {16, 24, 32}) icon.addPixmap(paintGlyph(*it, size));
    return icon;
}

QPixmap PicturePlaceholder(const QSize &size)
{
    // The pixmap takes the caller's size and is filled light grey before the frame and camera are
    // drawn.
    QPixmap pm(size);
    pm.fill(QColor(245, 245, 245));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0));
    // A small camera over the hint text.
    const QPointF c(size.width() / 2.0, size.height() / 2.0 - 8);
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(c.x() - 13, c.y() - 8, 26, 17), 3, 3);
    p.drawEllipse(c + QPointF(0, 0.5), 5, 5);
    p.drawRect(QRectF(c.x() - 6, c.y() - 11, 8, 3));
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(QColor(120, 120, 120));
    p.drawText(QRectF(0, c.y() + 12, size.width(), 14), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Nincs kép"));
    return pm;
}
