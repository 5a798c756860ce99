#include "widgets/LanguageHook.h"

#include "base/LanguageFile.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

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

// Parts that Qt builds inside its own controls (the scroll buttons of a tab bar, a date edit's
// calendar) are not the window's components, whatever their names.
bool insideQtControl(const QObject *o, const QObject *window)
{
    for (const QObject *p = o->parent(); p && p != window; p = p->parent())
        if (qobject_cast<const QTabBar *>(p) || qobject_cast<const QCalendarWidget *>(p)
            || qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p))
            return true;
    return false;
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

    // findChildren walks depth first in the order the children were made: the owner order.
    for (QObject *o : window->findChildren<QObject *>()) {
        if (!named(o) || isRadioItem(o) || insideQtControl(o, window)) continue;
        const QString name = o->objectName();
        if (auto *a = qobject_cast<QAction *>(o)) {
            if (a->isSeparator()) continue;
            add(name + QStringLiteral(".Caption"), plain(a->text()));
            add(name + QStringLiteral(".Hint"), a->statusTip().isEmpty() ? a->toolTip() : a->statusTip());
        } else if (auto *g = qobject_cast<QGroupBox *>(o)) {
            add(name + QStringLiteral(".Caption"), plain(g->title()));
            int n = 0;
            for (QRadioButton *r : g->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
                add(name + QStringLiteral(".Item%1").arg(n++), plain(r->text()));
        } else if (auto *l = qobject_cast<QLabel *>(o)) {
            add(name + QStringLiteral(".Caption"), plain(l->text()));
        } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
            add(name + QStringLiteral(".Caption"), plain(b->text()));
        } else if (auto *t = qobject_cast<QTabWidget *>(o)) {
            for (int i = 0; i < t->count(); ++i) {
                const QString page = t->widget(i)->objectName();
                if (!page.isEmpty()) add(page + QStringLiteral(".Caption"), plain(t->tabText(i)));
            }
        } else if (auto *v = qobject_cast<QTableView *>(o)) {
            if (!v->model()) continue;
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
