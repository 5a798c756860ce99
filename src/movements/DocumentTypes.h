#pragma once
// The document types and what each one decides: stock direction, partner kind and whether posting
// needs one, the item picker of its lines, the price a new line starts with and whether it is
// asked, the stock limit of outgoing lines, the cash box flag of a new document. Every rule that
// depends on the type reads it here.
#include "base/Interaction.h"
#include "masterdata/ItemRecord.h"

#include <QString>

namespace movements {

enum class DocType {
    Receipt,    // B: goods receipt from a supplier
    Return,     // V: goods returned by a customer
    Delivery,   // S: delivery note to a customer
    Scrap,      // E: scrapping
    OwnUse,     // J: own use
    Assembly,   // O: never made by the program; posts without a partner and moves no stock
    Other,      // any other code: moves no stock
};

enum class PartnerKind { None, Supplier, Customer };
enum class LinePrice { None, LastPurchase, Retail, Book };

struct DocTypeTraits {
    DocType type;
    char code;                  // prntip; 0 for Other
    int stockSign;              // +1 in, -1 out, 0 no stock change
    PartnerKind partner;        // which partner the picker offers; None: the document has none
    bool needsPartner;          // posting refuses a document without a partner
    bool hasItemPicker;         // lines come from the item picker of pickKind
    ItemPickKind pickKind;
    LinePrice linePrice;        // the price a new line starts with
    bool pricePrompt;           // the price is asked (unless arnemkell)
    bool stockLimited;          // outgoing quantity of a stock-kept item is limited by the stock
    bool toCashBox;             // cassaba of a new document
};

// The traits of a type code; codes the program does not know get Other's.
const DocTypeTraits &docType(const QString &code);
const DocTypeTraits &docType(DocType type);
QString docTypeCode(DocType type);

// The purchase price offered for an item: its last purchase price, its book price when it was
// never bought (ubeszar 0).
double PurchasePrice(const masterdata::ItemRecord &item);
// The price a new line of the type starts with. Without the price prompt (priceAsked false) a
// receipt line takes the book price, since nobody gets the chance to check the last one.
double NewLinePrice(const DocTypeTraits &t, const masterdata::ItemRecord &item, bool priceAsked);

} // namespace movements
