/*
 * An application-wide event filter sends F1 without modifiers to one stored handler, passing the
 * top-level window of the widget that got the key.
 */
#include "widgets/HelpKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

HelpRequest &handler()
{
    static HelpRequest h;
    return h;
}

class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || !handler() || !o->isWidgetType()) return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() != Qt::Key_F1 || k->modifiers() != Qt::NoModifier) return false;
        // Taken here, so the key does not travel on to the parents and ask again.
        handler()(static_cast<QWidget *>(o)->window());
        return true;
    }
};

} // namespace

void InstallHelpKey(HelpRequest h)
{
    handler() = std::move(h);
    // A second call only swaps the handler; before the application exists no filter is made, so a
    // later call adds it.
    static HelpKeyFilter *filter = nullptr;
    if (!filter && qApp) {
        filter = new HelpKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}
