/*
 * Holds at most one decoded item picture and paints it, smoothly scaled, in the rectangle
 * masterdata::PictureRect gives for the widget and image sizes. showItem and clear replace the
 * image and schedule a repaint, and a left button released inside the widget emits clicked.
 */
#include "masterdata/ui/ItemPictureView.h"

#include "masterdata/Items.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

ItemPictureView::ItemPictureView(QWidget *parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

bool ItemPictureView::showItem(const QString &workFolder, const QString &cikkszam)
{
    // The old picture is dropped first, so a missing or unreadable file leaves the panel empty
    // rather than showing the previous item.
    m_image = QImage();
    if (masterdata::ItemPictureExists(workFolder, cikkszam)) {
        QImageReader reader(masterdata::ItemPicturePath(workFolder, cikkszam));
        reader.setAutoTransform(true);
        m_image = reader.read();
    }
    update();
    return !m_image.isNull();
}

void ItemPictureView::clear()
{
    m_image = QImage();
    update();
}

QRect ItemPictureView::pictureRect() const { return masterdata::PictureRect(size(), m_image.size()); }

void ItemPictureView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(pictureRect(), m_image);
}

void ItemPictureView::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(e);
}
