#include "widgets/LanguageHook.h"

#include "base/LanguageFile.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

bool LanguageDumpMode() { return base::isLanguageDumpArgument(QCoreApplication::arguments()); }

namespace {

QString plain(QString text)
{
    text.remove(u'&');
    return text.section(u'\t', 0, 0);
}

bool named(const QObject *o)
{
    const QString name = o->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// Qt's own parts carry names of the qt_ kind: never the window's components.
bool qtPart(const QObject *o) { return o->objectName().startsWith(QLatin1String("qt_")); }

// Parts that Qt builds inside its own controls (the scroll buttons of a tab bar, a date edit's
// calendar, a grid's corner button) are not the window's components, whatever their names.
bool insideQtControl(const QObject *o, const QObject *window)
{
    for (const QObject *p = o->parent(); p && p != window; p = p->parent())
        if (qobject_cast<const QTabBar *>(p) || qobject_cast<const QCalendarWidget *>(p)
            || qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

// The window's components depth first, each after its parent, in the order they were made; the
// pages of a stack (a tab widget's) in their own order, which raising the shown one does not change.
void collectInOwnerOrder(const QObject *o, QObjectList &out)
{
    QObjectList kids = o->children();
    if (auto *stack = qobject_cast<const QStackedWidget *>(o)) {
        const auto place = [stack](const QObject *k) {
            const int i = k->isWidgetType() ? stack->indexOf(static_cast<QWidget *>(const_cast<QObject *>(k))) : -1;
            return i < 0 ? stack->count() : i;
        };
        std::stable_sort(kids.begin(), kids.end(), [&](const QObject *a, const QObject *b) { return place(a) < place(b); });
    }
    for (QObject *k : kids) {
        out << k;
        collectInOwnerOrder(k, out);
    }
}

QObjectList ownerOrder(const QWidget *window)
{
    QObjectList out;
    collectInOwnerOrder(window, out);
    return out;
}

// A component the window did not name gets the name a form designer gives it: its kind and a
// running number in owner order (Label1, CheckBox2, RadioGroup1, TabSheet3, ...), skipping the
// names the window already uses. Only components that show a text are counted.
class DefaultNames {
public:
    explicit DefaultNames(const QWidget *window)
    {
        for (const QObject *o : ownerOrder(window))
            if (named(o)) m_used.insert(o->objectName());
    }
    QString operator()(const QObject *o, const QString &kind)
    {
        if (named(o)) return o->objectName();
        QString name;
        do name = kind + QString::number(++m_next[kind]);
        while (m_used.contains(name));
        m_used.insert(name);
        return name;
    }
private:
    QSet<QString> m_used;
    QHash<QString, int> m_next;
};

// The tab widget whose page o is, or null.
QTabWidget *tabWidgetOfPage(const QObject *o)
{
    if (!o->isWidgetType() || !qobject_cast<const QStackedWidget *>(o->parent())) return nullptr;
    auto *t = qobject_cast<QTabWidget *>(o->parent()->parent());
    return t && t->indexOf(static_cast<QWidget *>(const_cast<QObject *>(o))) >= 0 ? t : nullptr;
}

QString buttonKind(const QAbstractButton *b)
{
    if (qobject_cast<const QCheckBox *>(b)) return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton *>(b)) return QStringLiteral("RadioButton");
    return QStringLiteral("Button");
}

// A group box holding radio buttons is a radio group: its buttons are its items, not controls.
bool isRadioItem(const QObject *o)
{
    return qobject_cast<const QRadioButton *>(o) && qobject_cast<const QGroupBox *>(o->parent());
}

// Windows of the program carry their component name; Qt's own dialogs (message boxes, file
// dialogs) and the main window are left out.
bool isProgramWindow(const QWidget *w)
{
    // Menus and drop-down lists are popups; a tool window (the splash) is a window of the program.
    if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) return false;
    const QString name = w->objectName();
    if (!named(w) || name == QLatin1String("frm_Main")) return false;
    return !name.startsWith(u'Q');
}

class ShowFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (isProgramWindow(w)) LanguageHook(w);
        }
        return false;
    }
};

} // namespace

void LanguageHook(QWidget *window)
{
    if (!window || !base::languageDumpOn()) return;
    const QString section = window->objectName();
    if (section.isEmpty()) return;
    base::LanguageKeys keys;
    keys.append({QStringLiteral("Caption"), window->windowTitle()});
    auto add = [&keys](const QString &key, const QString &value) { keys.append({key, value}); };

    DefaultNames nameOf(window);
    // A component without a name of its own is written only when it shows a text that is not a
    // status bar's (the record counter, a hint of the moment).
    const auto shows = [window](const QObject *o, const QString &text) {
        if (named(o)) return true;
        for (const QObject *p = o->parent(); p && p != window; p = p->parent())
            if (qobject_cast<const QStatusBar *>(p)) return false;
        return !text.isEmpty();
    };

    for (QObject *o : ownerOrder(window)) {
        if (qtPart(o) || isRadioItem(o) || insideQtControl(o, window)) continue;
        if (auto *a = qobject_cast<QAction *>(o)) {
            if (a->isSeparator() || !shows(a, plain(a->text()))) continue;
            const QString name = nameOf(a, QStringLiteral("Action"));
            add(name + QStringLiteral(".Caption"), plain(a->text()));
            add(name + QStringLiteral(".Hint"), a->statusTip().isEmpty() ? a->toolTip() : a->statusTip());
        } else if (auto *g = qobject_cast<QGroupBox *>(o)) {
            const QList<QRadioButton *> items = g->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
            if (!shows(g, plain(g->title())) && items.isEmpty()) continue;
            const QString name = nameOf(g, items.isEmpty() ? QStringLiteral("GroupBox") : QStringLiteral("RadioGroup"));
            add(name + QStringLiteral(".Caption"), plain(g->title()));
            int n = 0;
            for (QRadioButton *r : items) add(name + QStringLiteral(".Item%1").arg(n++), plain(r->text()));
        } else if (auto *l = qobject_cast<QLabel *>(o)) {
            if (!shows(l, plain(l->text()))) continue;
            add(nameOf(l, QStringLiteral("Label")) + QStringLiteral(".Caption"), plain(l->text()));
        } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
            // A tool bar's button shows its action, whose keys are written with the action.
            if (auto *tb = qobject_cast<QToolButton *>(b); tb && tb->defaultAction()) continue;
            if (!shows(b, plain(b->text()))) continue;
            add(nameOf(b, buttonKind(b)) + QStringLiteral(".Caption"), plain(b->text()));
        } else if (QTabWidget *t = tabWidgetOfPage(o)) {
            // Written as its page comes, so a page's caption leads the page's own texts.
            add(nameOf(o, QStringLiteral("TabSheet")) + QStringLiteral(".Caption"),
                plain(t->tabText(t->indexOf(static_cast<QWidget *>(o)))));
        } else if (auto *v = qobject_cast<QTableView *>(o)) {
            if (!v->model()) continue;
            const QString name = nameOf(v, QStringLiteral("Grid"));
            for (int c = 0; c < v->model()->columnCount(); ++c)
                add(name + QStringLiteral("[%1].Caption.Item%1").arg(c), v->model()->headerData(c, Qt::Horizontal).toString());
        }
    }
    base::writeWindowTexts(section, keys);
}

void InstallLanguageHook(QApplication &app)
{
    static ShowFilter *filter = nullptr;
    if (filter) return;
    filter = new ShowFilter(&app);
    app.installEventFilter(filter);
}

void InstallLanguageHook(QApplication &app, const QString &workFolder)
{
    if (!LanguageDumpMode()) return;
    base::setLanguageFile(QDir(workFolder).filePath(QStringLiteral("lang.ini")));
    InstallLanguageHook(app);
}
