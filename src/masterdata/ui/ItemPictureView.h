#pragma once
// The item picture in a panel: shown at its own size when it is smaller than the panel both ways,
// otherwise scaled to fit; centred in both cases. The item editor's "Kép" tab and the main
// window's picture box use it.
#include <QImage>
#include <QWidget>

class ItemPictureView : public QWidget {
    Q_OBJECT
public:
    explicit ItemPictureView(QWidget *parent = nullptr);

    // Loads the item's picture from the work folder's Kepek; false (nothing to show) when there is
    // none or it cannot be read.
    bool showItem(const QString &workFolder, const QString &cikkszam);
    void clear();
    bool hasPicture() const { return !m_image.isNull(); }
    QRect pictureRect() const;   // where the picture is drawn, in the panel's coordinates

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QImage m_image;
};
