#pragma once
// The item picker "Cikkszám választás" (frm_CikkValaszt), built for the keyboard and the barcode
// reader: in search mode the typed or scanned code moves the list and the reader's Enter picks the
// item at once; filter mode lists the items whose code or name contains the text.
#include "base/Interaction.h"
#include "masterdata/ItemRecord.h"
#include "masterdata/ItemSearch.h"
#include "widgets/Dialog.h"

#include <QFontMetrics>
#include <QRect>
#include <QSize>

class ListView;
class QAction;
class QCheckBox;
class QLabel;
class QRadioButton;
class QTimer;

class ItemPicker : public MiraDialog {
    Q_OBJECT
public:
    // The size the picker opens with before it has a remembered one: wide enough for the name
    // column's share to hold a name of 40 average letters, within the screen's free area.
    static QSize defaultSize(const QFontMetrics &fm, const QRect &available);
    // Throws DbError when the list cannot be read.
    ItemPicker(ItemPickKind kind, const QString &startCode, QWidget *parent = nullptr);

    bool isSearchMode() const { return m_searchMode; }
    void setSearchMode(bool search);
    bool stockFilterOn() const { return m_stockFilter; }
    QString currentCode() const;
    masterdata::ItemRecord currentItem() const;

    void toggleStockFilter();
    void newItem();
    void detailedSearch();
    void acceptCurrent();
    // Applies a filter-mode text still waiting (typing coalesces into one query).
    void flushFilter();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    ListView *list;
    QAction *aKeres, *aKereso, *aSzures, *aUjCikk, *aElfogad, *aMegsem;
    QRadioButton *rbKereso, *rbSzuro;
    QLabel *heading, *orderLabel, *counterPanel, *hintPanel;
    void applyFilter();
    void searchEnter();
    ItemPickKind m_kind;
    bool m_searchMode = false;
    bool m_stockFilter = false;
    bool m_shown = false;
    bool m_opened = false;
    QString m_pendingText;
    QTimer *m_filterTimer;
};

// The stock filter dialog "Szűrés": " and (db <> 0)" when "Csak nem nulla készlet" is ticked and
// OK pressed, otherwise empty.
class ItemFilterDialog : public MiraDialog {
    Q_OBJECT
public:
    explicit ItemFilterDialog(QWidget *parent = nullptr);
    bool nonZeroOnly() const;

private:
    QCheckBox *chNemNulla;
};
