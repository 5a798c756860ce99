#pragma once
// The one flat look of every menu of the program (menu bar, drop-down menus, context menus and
// drop-down lists): fixed colours, the caption at a fixed indent, the shortcut at the right edge,
// a round bullet for the checked entry. Everything that is not a menu keeps the platform style.
#include <QColor>
#include <QProxyStyle>

class MenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    static QColor highlight() { return QColor(222, 170, 141); }
    static QColor frame() { return QColor(128, 128, 128); }
    static QColor barColour() { return QColor(230, 242, 255); }
    static QColor entryColour() { return QColor(222, 222, 222); }
    static QColor separatorColour() { return QColor(162, 162, 162); }
    static QColor disabledText() { return QColor(128, 128, 128); }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
};

// Switches a window's menus to the program's menu drawing. The style serves the whole
// application, so the first call installs it and later calls only make sure it is in place.
void SetOwnerDrawMenus(QWidget *window);
