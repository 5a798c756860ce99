#pragma once
// The typing flow of the lists with one editable work column (counted stock, new item code): the
// search box finds the item, Enter goes to the work cell, the typed value is stored at once, and
// Enter moves to the next item and back to the search box, so a list is typed as
// code, Enter, value, Enter.
#include <QPointer>
#include <QStyledItemDelegate>

class ListView;
class QLineEdit;

class WorkColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Kind {
        Number,     // a quantity: ',' or '.' as decimal sign; empty clears it
        Text,       // stored as typed, up to maxLength characters
    };
    WorkColumnDelegate(Kind kind, int maxLength, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Stores what the open editor holds and closes it (a run started while a cell is being typed).
    void commitOpenEditor();

    // A typed quantity: nullopt-like false for text that is not a number.
    static bool parseQuantity(const QString &text, QVariant &value);

signals:
    void enterPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Kind m_kind;
    int m_maxLength;
    mutable QPointer<QLineEdit> m_editor;
};

// Wires the flow on a list whose column is the work column.
void SetupWorkColumn(ListView *list, int column, WorkColumnDelegate *delegate);
