/*
 * Lays out the item page: a hidden category panel on the left, a slot for the item list, and a
 * bottom panel with detail labels and a picture. setList connects the list, whose row changes
 * drive updateDetails and the picture. attachCategories creates the category model once, after
 * which selection changes refilter the list. applyFilter merges the stored category flag, the
 * selected category and the stock flag through mainpages::ItemPageFilter into the list's where
 * clause. It then emits filterApplied and refreshes the details. Until setList is called,
 * filtering and details do nothing.
 */
#include "app/ui/ItemPage.h"

#include "app/MainPages.h"
#include "app/ui/ActionIcons.h"
#include "base/Interaction.h"
#include "masterdata/Items.h"
#include "store/Settings.h"
#include "store/SettingsChange.h"
#include "store/Sql.h"
#include "widgets/Controls.h"
#include "widgets/Dialog.h"
#include "widgets/ListView.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One size serves the label, the placeholder pixmap and the drawing canvas, so a picture always
// fills exactly the fixed box.
const QSize kPictureBox(132, 75);

} // namespace

ItemPage::ItemPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("itemPage"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    body->addWidget(buildCategoryPanel());
    m_slot = new QVBoxLayout;
    m_slot->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the list all the width the 117-pixel category panel leaves.
    body->addLayout(m_slot, 1);
    lay->addLayout(body, 1);
    lay->addWidget(buildBottomPanel());
}

QWidget *ItemPage::buildCategoryPanel()
{
    m_catPanel = raisedPanel();
    m_catPanel->setObjectName(QStringLiteral("categoryPanel"));
    m_catPanel->setFixedWidth(117);
    auto *lay = new QVBoxLayout(m_catPanel);
    lay->setContentsMargins(1, 1, 1, 1);
    lay->setSpacing(1);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    auto *heading = new QLabel(QStringLiteral("  Kategória szűrés"));
    QFont small = heading->font();
    small.setPointSizeF(small.pointSizeF() * 0.85); // the caption fits the 117-pixel panel beside its button
    heading->setFont(small);
    head->addWidget(heading, 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("categoryClose"));
    close->setAutoRaise(true);
    close->setText(QStringLiteral("×"));
    close->setFixedSize(14, 14);
    connect(close, &QToolButton::clicked, this, &ItemPage::categoryCloseClicked);
    head->addWidget(close);
    lay->addLayout(head);
    m_catList = new QTableView;
    m_catList->setObjectName(QStringLiteral("categoryList"));
    m_catList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_catList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_catList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_catList->verticalHeader()->hide();
    // Rows get a fixed height, which attachCategories sets from the font.
    m_catList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_catList->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(m_catList, 1);
    // The panel stays hidden until setCategoryFilter(true).
    m_catPanel->hide();
    return m_catPanel;
}

QWidget *ItemPage::buildBottomPanel()
{
    QFrame *bottom = raisedPanel();
    bottom->setObjectName(QStringLiteral("bottomPanel"));
    auto *lay = new QHBoxLayout(bottom);
    lay->setContentsMargins(6, 2, 2, 2);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    // Each pair is a column name, also used as the label's key and object-name suffix, and its
    // caption.
    const QList<QPair<QString, QString>> fields{{QStringLiteral("termekszam"), QStringLiteral("termékszám")},
                                                {QStringLiteral("minkeszlet"), QStringLiteral("min.klt")},
                                                {QStringLiteral("ubeszar"), QStringLiteral("ut.besz.ár")},
                                                {QStringLiteral("dat_ubesz"), QStringLiteral("ut.beszerzés")}};
    for (int i = 0; i < fields.size(); ++i) {
        auto *caption = new QLabel(fields[i].second);
        auto *value = new QLabel;
        value->setObjectName(QStringLiteral("detail_") + fields[i].first);
        value->setMinimumWidth(110);
        value->setFrameShape(QFrame::StyledPanel);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Index i goes to row i % 2 and column pair (i / 2) * 2. So termekszam and minkeszlet fill
        // columns 0–1 of rows 0 and 1, and ubeszar and dat_ubesz fill columns 2–3.
        grid->addWidget(caption, i % 2, (i / 2) * 2);
        grid->addWidget(value, i % 2, (i / 2) * 2 + 1);
        // updateDetails looks up these same keys, so both field lists must name the same columns.
        m_details.insert(fields[i].first, value);
    }
    lay->addLayout(grid);
    lay->addStretch(1);
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("itemPicture"));
    m_picture->setFixedSize(kPictureBox);
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->setPixmap(PicturePlaceholder(kPictureBox));
    // The placeholder property is kept in step with the pixmap by showPicture.
    m_picture->setProperty("placeholder", true);
    // The filter lets a left-button release on the picture open the chooser.
    m_picture->installEventFilter(this);
    lay->addWidget(m_picture);
    return bottom;
}

void ItemPage::setList(ListView *list)
{
    m_list = list;
    connect(list, &ListView::currentRowChanged, this, &ItemPage::updateDetails);
}

void ItemPage::attachCategories()
{
    // The model is created only once; later calls return at once.
    if (m_catModel) return;
    m_catModel = new SqlListModel({.table = QStringLiteral("kategoria")},
                                  {{.field = QStringLiteral("kategoria"), .heading = QStringLiteral("kategória")}}, this);
    m_catModel->setKeyColumn(-1);
    m_catList->setModel(m_catModel);
    // The row height follows the font, e.g. a 16-pixel font height gives 22-pixel rows.
    m_catList->verticalHeader()->setDefaultSectionSize(m_catList->fontMetrics().height() + 6);
    // Each change of the current category refilters the items.
    connect(m_catList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { applyFilter(); });
}

bool ItemPage::categoryFilter() const { return Beall().katSzur; }

void ItemPage::setCategoryFilter(bool on)
{
    // The setting is stored and the panel shown or hidden even when no list is set yet.
    store::changeSessionValues([on](TBeall &b) { b.katSzur = on; });
    m_catPanel->setVisible(on);
    if (!m_list) return;
    if (on && m_catModel) {
        try {
            // Signals are blocked while the model reloads and the first row is selected, so only
            // the one applyFilter below runs.
            const QSignalBlocker quiet(m_catList->selectionModel());
            m_catModel->refresh();
            if (m_catModel->rowCount() > 0)
                m_catList->selectionModel()->setCurrentIndex(m_catModel->index(0, 0),
                                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        } catch (const DbError &e) {
            ui().error(e.message());
        }
    }
    applyFilter();
    // Column widths are reapplied after filtering and the panel's show or hide.
    m_list->applyColumnWidths();
}

void ItemPage::refreshCategories()
{
    if (!m_catModel) return;
    try {
        const QSignalBlocker quiet(m_catList->selectionModel());
        // The chosen key is read before the refresh so the same category can be selected again
        // afterwards.
        const QVariant chosen = m_catModel->keyOfRow(m_catList->selectionModel()->currentIndex().row());
        m_catModel->refresh();
        const int row = chosen.isValid() ? m_catModel->rowOfKey(chosen) : -1;
        // A negative row (the key was not found or none was chosen) becomes row 0.
        if (m_catModel->rowCount() > 0)
            m_catList->selectionModel()->setCurrentIndex(m_catModel->index(qMax(row, 0), 0),
                                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    // With the filter off the category does not restrict the list, so no refilter is needed.
    if (categoryFilter()) applyFilter();
}

void ItemPage::setStockFilter(bool on)
{
    m_stockOnly = on;
    applyFilter();
}

void ItemPage::applyFilter()
{
    if (!m_list) return;
    try {
        QString category;
        // The category stays empty when the filter is off or the categories were never attached.
        if (categoryFilter() && m_catModel) category = m_catModel->keyOfRow(m_catList->selectionModel()->currentIndex().row()).toString();
        const mainpages::ItemFilter f = mainpages::ItemPageFilter(categoryFilter(), category, m_stockOnly);
        m_list->setFilter(f.where, f.binds);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    // These run even after a DbError, so listeners and the detail panel still update.
    emit filterApplied();
    updateDetails();
}

QString ItemPage::currentItemCode() const
{
    // The code comes from the current record's cikkszam column, or is empty when no list is set.
    return m_list ? m_list->currentRecord().value(QStringLiteral("cikkszam")).toString() : QString();
}

void ItemPage::updateDetails()
{
    if (!m_list) return;
    const SqlListModel::Row r = m_list->currentRecord();
    // These keys must match the labels made in buildBottomPanel. The kind sets how each value is
    // formatted.
    const QList<QPair<QString, ColumnKind>> kinds{{QStringLiteral("termekszam"), ColumnKind::Text},
                                                  {QStringLiteral("minkeszlet"), ColumnKind::Quantity},
                                                  {QStringLiteral("ubeszar"), ColumnKind::Money},
                                                  {QStringLiteral("dat_ubesz"), ColumnKind::Date}};
    for (const auto &[field, kind] : kinds)
        m_details.value(field)->setText(
            r.isValid() ? SqlListModel::displayText({.field = field, .kind = kind}, r.value(field)) : QString());
    showPicture();
}

void ItemPage::showPicture()
{
    const QString code = currentItemCode();
    QImage image;
    // The file is read only when it exists. Auto-transform applies the image's stored orientation.
    if (masterdata::ItemPictureExists(Beall().workFolder, code)) {
        QImageReader reader(masterdata::ItemPicturePath(Beall().workFolder, code));
        reader.setAutoTransform(true);
        image = reader.read();
    }
    // A missing or unreadable file both give a null image and fall back to the placeholder.
    if (image.isNull()) {
        m_picture->setPixmap(PicturePlaceholder(kPictureBox));
        m_picture->setProperty("placeholder", true);
        return;
    }
    // The image is scaled into PictureRect on a transparent canvas, so any area it leaves
    // uncovered stays clear.
    QPixmap canvas(kPictureBox);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(masterdata::PictureRect(kPictureBox, image.size()), image);
    p.end();
    m_picture->setPixmap(canvas);
    m_picture->setProperty("placeholder", false);
}

void ItemPage::choosePicture()
{
    // The picture is redrawn afterwards whatever the chooser did.
    masterdata::ChooseItemPicture(Beall().workFolder, currentItemCode());
    showPicture();
}

bool ItemPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release counts. Returning true keeps the event from reaching the label.
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        choosePicture();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
