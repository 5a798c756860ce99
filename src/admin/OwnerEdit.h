#pragma once
// "OK" of the owner data dialog "Tulajdonos adatai", headless.
#include "store/Owner.h"

struct TBeall;

namespace admin {

// The right again, the field widths, then the one tulajdonos row stored (created when missing)
// and the settings record read back into live, so the caption and every report's owner block
// follow at once. A refusal or a failed store shows its message and returns false.
bool StoreOwner(const QSqlDatabase &d, const store::OwnerRecord &owner, TBeall &live);

} // namespace admin
