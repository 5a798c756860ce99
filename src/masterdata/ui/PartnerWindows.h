#pragma once
// What other windows call for customers and suppliers.
#include <QString>

class QWidget;

// The customer and supplier pages' operations. NewPartner and EditPartner show the partner editor
// and store only when it closes with OK (true); NewPartner gives the new id through newId.
// DeletePartner asks "Valóban töröljem a sort?" first. None of them checks a right.
bool NewPartner(QWidget *parent, bool customer, int *newId = nullptr);
bool EditPartner(QWidget *parent, int ugyfel);
bool DeletePartner(QWidget *parent, int ugyfel);

// The partner picker "Ügyfél választása" over the customers (true) or suppliers (false).
// Returns the chosen id and writes its name; returns -1 and leaves name untouched on cancel.
int PickCustomer(QWidget *parent, bool customers, QString *name = nullptr);

// Makes ui().pickCustomer() open the picker; start-up calls it once.
void RegisterPartnerPicker();
