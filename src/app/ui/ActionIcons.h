#pragma once
// Pictures of the main window's actions: the desktop's icon theme where it has the picture, else
// the same picture bundled from the Adwaita theme (data/icons), so a printer looks like a printer
// on every desktop; actions without a common picture (pages, document types) get a painted glyph.
#include <QIcon>
#include <QPixmap>

// The picture of an action (by its name, "aFrissit"); a null icon for actions without one.
QIcon ActionIcon(const QString &action);
// The freedesktop icon name an action's picture comes from ("document-print"); empty for glyphs.
QString ActionIconName(const QString &action);

// The placeholder of the item picture box.
QPixmap PicturePlaceholder(const QSize &size);
