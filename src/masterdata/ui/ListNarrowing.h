#pragma once
// A search condition as a list takes it: the index lookup it carries is asked for only when the
// list's own walk needs it (SqlListModel::Narrowing).
#include "listmodel/SqlListModel.h"
#include "masterdata/ItemSearch.h"

namespace masterdata {

inline ListNarrowing listNarrowing(const SqlCondition &c, bool askFirst = false)
{
    ListNarrowing n;
    n.text = c.searched;
    n.askFirst = askFirst;
    n.walkWhere = c.unsearchedWhere;
    n.walkBinds = c.unsearchedBinds;
    if (c.narrowed)
        n.read = [narrowed = c.narrowed](QString &where, QVariantList &binds, bool endOnly) {
            const SqlCondition found = narrowed(endOnly);
            if (found.where.isEmpty()) return false;
            where = found.where;
            binds = found.binds;
            return true;
        };
    return n;
}

} // namespace masterdata
