/*
 * Holds one traits row per document type and the lookups on it, plus the rules for the price a new
 * document line starts from.
 */
#include "movements/DocumentTypes.h"

namespace movements {

namespace {

using enum ItemPickKind;

// Fields follow DocTypeTraits order. Other must stay the last row, because both lookups fall back
// to it.
constexpr DocTypeTraits kTypes[] = {
    {DocType::Receipt, 'B', +1, PartnerKind::Supplier, true, true, PickStockItemOrNew, LinePrice::LastPurchase, true, false, false},
    {DocType::Return, 'V', +1, PartnerKind::Customer, true, true, PickStockItemOrNew, LinePrice::Retail, true, false, true},
    {DocType::Delivery, 'S', -1, PartnerKind::Customer, true, true, PickItem, LinePrice::Retail, true, true, true},
    {DocType::Scrap, 'E', -1, PartnerKind::None, false, true, PickStockItem, LinePrice::Book, false, true, false},
    {DocType::OwnUse, 'J', -1, PartnerKind::None, false, true, PickStockItem, LinePrice::Book, false, true, false},
    {DocType::Assembly, 'O', 0, PartnerKind::Customer, false, false, PickItem, LinePrice::None, false, false, false},
    {DocType::Other, 0, 0, PartnerKind::Customer, true, false, PickItem, LinePrice::None, false, false, false},
};

} // namespace

const DocTypeTraits &docType(DocType type)
{
    for (const DocTypeTraits &t : kTypes)
        if (t.type == type) return t;
    return kTypes[std::size(kTypes) - 1];
}

const DocTypeTraits &docType(const QString &code)
{
    // Only one-character codes can match: "S" gives Delivery, while "SS" or "" give Other. Other's
    // 0 code is skipped.
    if (code.size() == 1)
        for (const DocTypeTraits &t : kTypes)
            if (t.code != 0 && code.at(0) == QLatin1Char(t.code)) return t;
    return docType(DocType::Other);
}

QString docTypeCode(DocType type)
{
    const char c = docType(type).code;
    // Other yields an empty code.
    return c ? QString(QLatin1Char(c)) : QString();
}

// ubeszar 0 marks an item never bought, so its book price is offered instead.
double PurchasePrice(const masterdata::ItemRecord &item) { return item.ubeszar != 0 ? item.ubeszar : item.nyilv_ar; }

double NewLinePrice(const DocTypeTraits &t, const masterdata::ItemRecord &item, bool priceAsked)
{
    switch (t.linePrice) {
    // With the prompt, a receipt line offers the purchase price for checking; without it, the book
    // price is used.
    case LinePrice::LastPurchase: return priceAsked ? PurchasePrice(item) : item.nyilv_ar;
    case LinePrice::Retail: return item.kisker_ar;
    case LinePrice::Book: return item.nyilv_ar;
    case LinePrice::None: break;
    }
    return 0;
}

} // namespace movements
