#pragma once
// Pictures of the main window's actions: small painted glyphs, so the program needs no image
// files for its toolbars and menus.
#include <QIcon>
#include <QPixmap>

// The picture of an action (by its name, "aFrissit"); a null icon for actions without one.
QIcon ActionIcon(const QString &action);

// The placeholder of the item picture box.
QPixmap PicturePlaceholder(const QSize &size);
