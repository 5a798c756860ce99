#include "widgets/LanguageHook.h"

#include "base/IniFile.h"
#include "store/Settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

bool LanguageDumpMode()
{
    const QStringList args = QCoreApplication::arguments();
    return args.size() > 1 && args.at(1) == QLatin1String("kiir");
}

namespace {

// Translations typed into the file win: only missing or empty keys are written.
void put(IniFile &ini, const QString &section, const QString &key, const QString &value)
{
    if (ini.readString(section, key).isEmpty()) ini.writeString(section, key, value);
}

QString plain(QString text)
{
    text.remove(u'&');
    return text.section(u'\t', 0, 0);
}

} // namespace

void LanguageHook(QWidget *window)
{
    if (!window || !LanguageDumpMode()) return;
    const QString path = QDir(Beall().workFolder).filePath(QStringLiteral("lang.ini"));
    IniFile ini(path);
    const QString section = window->objectName();
    if (section.isEmpty()) return;
    put(ini, section, QStringLiteral("Caption"), window->windowTitle());

    for (QObject *o : window->findChildren<QObject *>()) {
        const QString name = o->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        if (auto *a = qobject_cast<QAction *>(o)) {
            if (a->isSeparator()) continue;
            put(ini, section, name + QStringLiteral(".Caption"), plain(a->text()));
            put(ini, section, name + QStringLiteral(".Hint"), a->statusTip());
        } else if (auto *g = qobject_cast<QGroupBox *>(o)) {
            put(ini, section, name + QStringLiteral(".Caption"), plain(g->title()));
            int n = 0;
            for (QRadioButton *r : g->findChildren<QRadioButton *>())
                put(ini, section, name + QStringLiteral(".Item%1").arg(n++), plain(r->text()));
        } else if (auto *l = qobject_cast<QLabel *>(o)) {
            put(ini, section, name + QStringLiteral(".Caption"), plain(l->text()));
        } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
            put(ini, section, name + QStringLiteral(".Caption"), plain(b->text()));
        } else if (auto *t = qobject_cast<QTabWidget *>(o)) {
            for (int i = 0; i < t->count(); ++i) {
                const QString page = t->widget(i)->objectName();
                if (!page.isEmpty()) put(ini, section, page + QStringLiteral(".Caption"), plain(t->tabText(i)));
            }
        } else if (auto *v = qobject_cast<QTableView *>(o)) {
            if (!v->model()) continue;
            for (int c = 0; c < v->model()->columnCount(); ++c)
                put(ini, section, name + QStringLiteral("[%1].Caption.Item%1").arg(c),
                    v->model()->headerData(c, Qt::Horizontal).toString());
        }
    }
    ini.save(path);
}
