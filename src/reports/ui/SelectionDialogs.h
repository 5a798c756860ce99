#pragma once
// The report selection dialogs, made of three shared pieces: a category range (two combos over
// the category codes), a period (two date boxes) and a choice group (radio buttons by index).
// Each dialog fills a plain request; the report that runs it registers in reportRequests(), so
// the dialogs come before the reports they start.
#include "widgets/Dialog.h"

#include <QDate>
#include <QGroupBox>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// Two combos labelled "kategóriák": every category code ascending, the first preset to the lowest
// and the second to the highest; any text may be typed.
class CategoryRange : public QWidget {
    Q_OBJECT
public:
    explicit CategoryRange(QWidget *parent = nullptr);
    QString first() const;
    QString last() const;

private:
    QComboBox *cbFirst, *cbLast;
};

// Two date boxes (from, to) in a group.
class PeriodEdits : public QGroupBox {
    Q_OBJECT
public:
    PeriodEdits(const QString &title, const QDate &from, const QDate &to, QWidget *parent = nullptr);
    QDate from() const;
    QDate to() const;
    void set(const QDate &from, const QDate &to);

private:
    QDateEdit *dtFrom, *dtTo;
};

// Radio buttons in a group; index() of the checked one.
class ChoiceGroup : public QGroupBox {
    Q_OBJECT
public:
    ChoiceGroup(const QString &title, const QStringList &items, int checked = 0, QWidget *parent = nullptr);
    int index() const;
    void setIndex(int i);
signals:
    void changed(int index);

private:
    QButtonGroup *buttons;
};

// A modal dialog with a body and a run and a close button; keepOpen: the run button leaves it open.
class SelectionDialog : public MiraDialog {
    Q_OBJECT
public:
    SelectionDialog(const QString &name, const QString &title, const QString &runCaption, const QString &closeCaption,
                    bool keepOpen, QWidget *parent = nullptr);
    // The body above the buttons, filled from the top.
    void addToBody(QWidget *w);
    void addToBody(QLayout *l);
    // What the run button does before the dialog closes (or stays, with keepOpen).
    void setOnRun(std::function<void()> run) { m_onRun = std::move(run); }

private:
    QVBoxLayout *body;
    QPushButton *btnRun, *btnClose;
    std::function<void()> m_onRun;
};

namespace reports {

struct ItemListRequest {          // NyomCikkszam
    QString categoryFrom, categoryTo;
    int kind = 0;                 // 0 item list .. 6 slow-moving stock
    bool zeroStock = false, bySupplier = false;
    QChar slowBasis = u'B';
    QDate slowDate;
};
struct ItemMovesRequest {         // NyomEgyCikkMozog
    bool stockCard = false;
    QString cikkszam;
    QDate from, to;
};
struct MovementsRequest {         // NyomMozgas
    QString type;                 // S, B, E, J, V
    QDate from, to;
    bool summed = false;
};
struct PriceListRequest {         // NyomArlista
    int page = 0;                 // 0 detailed, 1 two columns, 2 compact
    QString categoryFrom, categoryTo;
    bool bookPrice = false, retailPrice = true, byCategory = true;
};

struct ReportRequests {
    std::function<void(QWidget *, const ItemListRequest &)> itemList;
    std::function<void(QWidget *, const ItemMovesRequest &)> itemMoves;
    std::function<void(QWidget *, const MovementsRequest &)> movements;
    std::function<void(QWidget *, const PriceListRequest &)> priceList;
    // The item list dialog's analyses (minimum stock by supplier, FIFO, slow-moving stock): true
    // when it ran the request, false to leave it to itemList.
    std::function<bool(QWidget *, const ItemListRequest &)> stockAnalysis;
};
ReportRequests &reportRequests();

// Idoszak: "Időszak megadása" with the interval buttons; true with the dates on OK.
bool AskPeriod(QWidget *parent, QDate &from, QDate &to);
// IdoszakStr: two yyyymm months ("tól", "ig"); true on OK.
bool AskMonthRange(QWidget *parent, QString &from, QString &to);

// The dialogs; each runs its request through reportRequests() and stays open or closes as its
// caption says.
void OpenItemListDialog(QWidget *parent);                                    // "Cikktörzs nyomtatása"
void OpenItemMovesDialog(QWidget *parent, bool stockCard, const QString &code = {}); // "Egy cikk mozgásai ..."
void OpenMovementsDialog(QWidget *parent);                                   // "Mozgások összesítése"
void OpenPriceListDialog(QWidget *parent);                                   // "Árlista nyomtatás"

} // namespace reports
