/*
 * Draws menu bars, menu entries and menu panels in fixed flat colours, and hands every other
 * element to the platform style it wraps. drawControl paints the empty bar and menu areas, bar
 * entries, separators, the checked bullet or the icon, the caption, the shortcut (the text after
 * the tab) and a submenu arrow. drawPrimitive fills the menu panel, the menu frame and the bar,
 * and sizeFromContents enlarges entries so the fixed indents fit. SetOwnerDrawMenus installs a
 * single instance as the application's style.
 */
#include "widgets/MenuStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace {

// The caption is the text before the first tab with every ampersand removed, so "&Open\tCtrl+O"
// gives "Open" and no mnemonic letter is underlined.
QString captionOf(const QString &text)
{
    QString c = text.section(u'\t', 0, 0);
    c.remove(u'&');
    return c;
}

// The frame is drawn inside r: drawRect with a one-pixel pen covers one pixel more than the
// rectangle's width and height, hence the -1 adjustment.
void fillFramed(QPainter *p, const QRect &r)
{
    p->fillRect(r, MenuStyle::highlight());
    p->setPen(MenuStyle::frame());
    p->setBrush(Qt::NoBrush);
    p->drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace

void MenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *p, const QWidget *widget) const
{
    // mi is null for options that are not menu items; the two empty-area cases below do not need
    // it, so they are handled before it is checked.
    const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element == CE_MenuBarEmptyArea) {
        p->fillRect(option->rect, barColour());
        return;
    }
    if (element == CE_MenuEmptyArea) {
        p->fillRect(option->rect, entryColour());
        return;
    }
    if (!mi || (element != CE_MenuItem && element != CE_MenuBarItem)) {
        QProxyStyle::drawControl(element, option, p, widget);
        return;
    }
    const QRect r = option->rect;
    // Sunken counts as hot too, so a bar entry whose menu is open keeps its highlight.
    const bool hot = option->state & (State_Selected | State_Sunken);
    p->save();
    p->setFont(mi->font);

    if (element == CE_MenuBarItem) {
        p->fillRect(r, barColour());
        // The highlight is inset two pixels on each side, leaving a rim of bar colour around it.
        if (hot) fillFramed(p, r.adjusted(2, 2, -2, -2));
        p->setPen(option->state & State_Enabled ? option->palette.color(QPalette::WindowText) : disabledText());
        // The bar caption sits 7 px in from the left and 3 px down, matching the extra room
        // sizeFromContents gives bar items.
        p->drawText(QRect(r.left() + 7, r.top() + 3, r.width() - 7, r.height() - 3), Qt::AlignLeft | Qt::AlignTop,
                    captionOf(mi->text));
        p->restore();
        return;
    }

    if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
        // Only the middle line, hot or not.
        p->fillRect(r, entryColour());
        p->fillRect(QRect(r.left() + 2, r.top() + r.height() / 2, r.width() - 4, 1), separatorColour());
        p->restore();
        return;
    }
    if (hot) fillFramed(p, r);
    else p->fillRect(r, entryColour());

    const bool enabled = option->state & State_Enabled;
    // A checkable entry that is not checked gets neither bullet nor check mark; its icon, if any,
    // is drawn instead.
    const bool checked = mi->checkType != QStyleOptionMenuItem::NotCheckable && mi->checked;
    if (checked) {
        // The round bullet of the checked entry, where a picture would be.
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(enabled ? option->palette.color(QPalette::WindowText) : disabledText());
        const int d = 7;
        // The 7 px dot is centred on the first text line, which starts 5 px down: with a font
        // height of 15 its top is r.top() + 5 + 4.
        p->drawEllipse(QRectF(r.left() + 8, r.top() + 5 + (mi->fontMetrics.height() - d) / 2.0, d, d));
        p->setRenderHint(QPainter::Antialiasing, false);
    } else if (!mi->icon.isNull()) {
        // A hot entry's icon moves one pixel up and to the left.
        const int shift = hot ? 1 : 0;
        const QPixmap pm = mi->icon.pixmap(QSize(16, 16), p->device() ? p->device()->devicePixelRatioF() : 1.0,
                                           enabled ? QIcon::Normal : QIcon::Disabled);
        p->drawPixmap(r.left() + 2 - shift, r.top() + 2 - shift, pm);
    }

    p->setPen(enabled ? option->palette.color(QPalette::WindowText) : disabledText());
    // The caption starts 22 px in, past the bullet at 8 or the 16 px icon at 2; the shortcut is
    // right-aligned in the same rectangle, so it ends 4 px from the right edge.
    const QRect textRect(r.left() + 22, r.top() + 4, r.width() - 26, r.height() - 4);
    p->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, captionOf(mi->text));
    const QString shortcut = mi->text.section(u'\t', 1);
    if (!shortcut.isEmpty()) p->drawText(textRect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, shortcut);

    if (mi->menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOption arrow = *option;
        arrow.rect = QRect(r.right() - 14, r.top(), 10, r.height());
        // The arrow takes the current pen colour, so it follows the enabled or disabled text
        // colour.
        arrow.palette.setColor(QPalette::ButtonText, p->pen().color());
        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, p, widget);
    }
    p->restore();
}

void MenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *p, const QWidget *widget) const
{
    switch (element) {
    case PE_PanelMenu:
        p->fillRect(option->rect, entryColour());
        return;
    case PE_FrameMenu:
        p->save();
        p->setPen(frame());
        p->setBrush(Qt::NoBrush);
        p->drawRect(option->rect.adjusted(0, 0, -1, -1));
        p->restore();
        return;
    case PE_PanelMenuBar:
        p->fillRect(option->rect, barColour());
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, p, widget);
    }
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const
{
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem) {
        // Each menu entry is 50 px wider and 4 px taller than the platform size, room for the 22
        // px indent and the right-aligned shortcut.
        s += QSize(50, 4);
    } else if (type == CT_MenuBarItem) {
        // A bar item is at least as wide as its caption plus 16 px and as tall as the font plus 8
        // px.
        if (const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(option))
            s = s.expandedTo(QSize(mi->fontMetrics.horizontalAdvance(captionOf(mi->text)) + 16, mi->fontMetrics.height() + 8));
    }
    return s;
}

void SetOwnerDrawMenus(QWidget *)
{
    // Installing happens only once: when the application style is already a MenuStyle, nothing
    // changes.
    if (qobject_cast<MenuStyle *>(QApplication::style())) return;
    QApplication::setStyle(new MenuStyle);
}
