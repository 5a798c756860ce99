#pragma once
// Message texts that several parts of the program show word for word.
#include <QString>

namespace msg {

inline const QString kConfirmDeleteRow = QStringLiteral("Valóban töröljem a sort?");
inline const QString kBadInput = QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n");  // the store's reason follows
inline const QString kBadLogin = QStringLiteral("Érvénytelen felhasználó, vagy jelszó");
inline const QString kNoDatabaseFolder = QStringLiteral("Nem létező adatbázis mappa");
inline const QString kAlreadyPosted = QStringLiteral("A bizonylat már könyvelve lett.");
inline const QString kNoRight = QStringLiteral("Nincs jogosultság a művelethez");
inline const QString kQuantityCaption = QStringLiteral("Mennyiség");
inline const QString kQuantityPrompt = QStringLiteral("Add meg a mennyiséget");
inline const QString kPriceCaption = QStringLiteral("Ár");

} // namespace msg
