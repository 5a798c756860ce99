#include "base/Interaction.h"

#include <cstdio>

void SilentInteraction::error(const QString &t)
{
    errorShown = true;
    std::fprintf(stderr, "Hiba: %s\n", qPrintable(t));
}

void SilentInteraction::warning(const QString &t) { std::fprintf(stderr, "Figyelmeztetés: %s\n", qPrintable(t)); }

namespace {
// Until a window layer installs its own: refuses every question, so nothing happens unasked.
SilentInteraction g_silent;
UserInteraction *g_impl = &g_silent;
}

UserInteraction &ui() { return *g_impl; }
void setUserInteraction(UserInteraction *impl) { g_impl = impl ? impl : &g_silent; }
