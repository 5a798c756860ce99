/*
 * Holds the process-wide UserInteraction that ui() returns. Until setUserInteraction installs one,
 * a NullInteraction answers. It writes errors and warnings to stderr with a Hungarian prefix and
 * drops info. Every question and picker reports a refusal: false, -1 or an empty string. Passing
 * null restores this fallback.
 */
#include "app/Interaction.h"

#include <cstdio>

namespace {
// Used until a window layer installs its own: refuses every question, so nothing happens unasked.
class NullInteraction : public UserInteraction {
public:
    void error(const QString &t) override { std::fprintf(stderr, "Hiba: %s\n", qPrintable(t)); }
    void warning(const QString &t) override { std::fprintf(stderr, "Figyelmeztetés: %s\n", qPrintable(t)); }
    void info(const QString &) override {}
    bool question(const QString &, const QString &) override { return false; }
    bool askNumber(const QString &, const QString &, double &, double, bool) override { return false; }
    bool askQuantity(const QString &, const QString &, double &, double, bool) override { return false; }
    bool askText(const QString &, const QString &, QString &, QChar, bool) override { return false; }
    bool askLine(const QString &, const QString &, const QString &, QString &) override { return false; }
    // -1 stands for no customer chosen.
    int pickCustomer(bool) override { return -1; }
    QString pickItem(ItemPickKind, const QString &, TCikk &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};
NullInteraction g_null;
UserInteraction *g_impl = &g_null;
}

UserInteraction &ui() { return *g_impl; }
// The caller keeps ownership of impl; only the pointer is stored.
void setUserInteraction(UserInteraction *impl) { g_impl = impl ? impl : &g_null; }
