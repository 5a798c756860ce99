/*
 * Implements the work-column typing flow. The delegate gives each work cell a frameless line
 * editor and loads the cell value into it. On commit it stores text as typed, or a parsed
 * quantity, and refuses a bad number with an error box. Its event filter turns Enter into commit,
 * close and enterPressed. SetupWorkColumn wires that signal and the list's signals so that focus
 * alternates between the search box and the work cell of the current row.
 */
#include "masterdata/ui/WorkColumn.h"

#include "base/Interaction.h"
#include "base/NumberFormat.h"
#include "store/Settings.h"
#include "widgets/ListView.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>
#include <cmath>

WorkColumnDelegate::WorkColumnDelegate(Kind kind, int maxLength, QObject *parent)
    : QStyledItemDelegate(parent), m_kind(kind), m_maxLength(maxLength)
{
}

QWidget *WorkColumnDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("workEditor"));
    e->setFrame(false);
    if (m_maxLength > 0) e->setMaxLength(m_maxLength);
    if (m_kind == Number) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Only digits, spaces, one leading sign and one ',' or '.' can be typed; partial text such
        // as "-" or "," still passes the validator, so parseQuantity has to reject it.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9 ]*[,.]?[0-9]*")), e));
    }
    // A guarded pointer, so commitOpenEditor sees null once the view has destroyed the last editor
    // created.
    m_editor = e;
    return e;
}

void WorkColumnDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *e = static_cast<QLineEdit *>(editor);
    const QVariant v = index.data(Qt::EditRole);
    // Up to 15 significant digits with ',' as decimal sign, e.g. 2.5 shows as "2,5"; a null value
    // shows as an empty box.
    if (m_kind == Number)
        e->setText(v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15).replace(u'.', u','));
    else
        e->setText(v.toString());
}

bool WorkColumnDelegate::parseQuantity(const QString &text, QVariant &value)
{
    QString t = text.trimmed();
    // Spaces act as digit group separators, so "1 234,5" becomes 1234.5.
    t.remove(u' ');
    // An empty entry is valid and clears the cell to a null value.
    if (t.isEmpty()) {
        value = QVariant();
        return true;
    }
    t.replace(u',', u'.');
    bool ok = false;
    const double x = t.toDouble(&ok);
    if (!ok || !std::isfinite(x)) return false;
    value = x;
    return true;
}

void WorkColumnDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString text = static_cast<QLineEdit *>(editor)->text();
    if (m_kind == Text) {
        model->setData(index, text);
        return;
    }
    QVariant v;
    // On a bad number the model keeps its old value.
    if (!parseQuantity(text, v)) {
        ui().error(QStringLiteral("Helytelen mennyiség megadás"));
        return;
    }
    model->setData(index, v);
}

void WorkColumnDelegate::commitOpenEditor()
{
    if (!m_editor) return;
    QLineEdit *e = m_editor;
    emit commitData(e);
    emit closeEditor(e, QAbstractItemDelegate::NoHint);
}

bool WorkColumnDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is consumed here, so the view never handles it; enterPressed fires only after the
        // value has been committed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto *e = qobject_cast<QWidget *>(watched);
            emit commitData(e);
            emit closeEditor(e, QAbstractItemDelegate::NoHint);
            emit enterPressed();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void SetupWorkColumn(ListView *list, int column, WorkColumnDelegate *delegate)
{
    QTableView *grid = list->grid();
    grid->setItemDelegateForColumn(column, delegate);
    auto toWorkCell = [list, grid, column] {
        // With no current row (-1) the first row is used.
        const int row = std::max(0, list->currentRow());
        grid->setCurrentIndex(list->model()->index(row, column));
        grid->setFocus();
    };
    auto nextItem = [list] {
        list->setCurrentRow(list->currentRow() + 1);
        list->focusSearch(true);
    };
    QObject::connect(list, &ListView::searchEnterPressed, list, toWorkCell);
    QObject::connect(list, &ListView::acceptRequested, list, nextItem);
    // After the editor has closed, so the keyboard lands in the box and not in a dying editor.
    QObject::connect(delegate, &WorkColumnDelegate::enterPressed, list,
                     [list, nextItem] { QTimer::singleShot(0, list, nextItem); });
    // Runs once control is back in the event loop, making the work cell of the current row current
    // with NoUpdate, so the selection does not change.
    QTimer::singleShot(0, list, [list, grid, column] {
        const int row = std::max(0, list->currentRow());
        grid->selectionModel()->setCurrentIndex(list->model()->index(row, column), QItemSelectionModel::NoUpdate);
    });
}
