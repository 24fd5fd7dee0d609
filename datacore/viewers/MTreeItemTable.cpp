#include "datacore/viewers/MTreeItemTable.h"

#include <algorithm>
#include <unordered_set>

#include "datacore/model/MElement.h"

void CMTreeItem::ReleaseTreeItem()
{
    CTreeCtrlEx* tree = m_item.GetTreeCtrl();
    if (tree && m_item.GetHandle())
        tree->DeleteItem(m_item.GetHandle());
}

CMTreeItemTable::CMTreeItemTable() = default;

CMTreeItemTable::~CMTreeItemTable() = default;

void CMTreeItemTable::CreateRootItem(CTreeCtrlEx& tree)
{
    m_pTree = &tree;
    m_root = std::make_unique<CMTreeItem>(tree.GetRootItem(), nullptr);
}

void CMTreeItemTable::AddItem(CMElement* pElement)
{
    if (!pElement)
        return;
    if (CMTreeItem* record = GetTreeItem(pElement)) {
        CTreeCursor item = record->GetTreeItem();
        if (CTreeCtrlEx* tree = item.GetTreeCtrl())
            tree->SetItem(item.GetHandle(), TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, pElement->GetName(),
                          pElement->GetID(), pElement->GetID(), 0, 0, 0);
        return;
    }
    CMTreeItem* parent = pElement->GetParent() ? GetTreeItem(pElement->GetParent()) : nullptr;
    // Without a root record the level is the top one.
    if (!parent && !m_root && m_pTree)
        m_root = std::make_unique<CMTreeItem>(CTreeCursor(nullptr, m_pTree), nullptr);
    if (!parent)
        parent = m_root.get();
    if (!parent)
        return;
    CTreeCursor under = parent->GetTreeItem();
    if (!under.GetTreeCtrl())
        under = CTreeCursor(under.GetHandle(), m_pTree);
    CTreeCursor item = under.InsertItem(pElement->GetName(), pElement->GetID(), TVI_LAST);
    // An insert that failed (a parent item that went) leaves no record, so that none names no item.
    if (!item.GetHandle())
        return;
    auto record = std::make_unique<CMTreeItem>(item, pElement);
    m_byElement[pElement] = record.get();
    m_byItem[item.GetHandle()] = record.get();
    m_slot[record.get()] = m_records.size();
    m_records.push_back(std::move(record));
    ++m_live;
}

void CMTreeItemTable::DeleteItem(CMElement* pElement)
{
    if (!pElement)
        return;
    for (int i = 0; i < pElement->GetChildCount(); ++i)
        DeleteItem(pElement->GetChild(i));
    if (CMTreeItem* record = GetTreeItem(pElement)) {
        record->ReleaseTreeItem();
        removeRecord(record);
    }
}

void CMTreeItemTable::DeleteItem(UINT index)
{
    if (CMTreeItem* record = GetTreeItem(index))
        DeleteItem(record->GetAssociatedElement());
}

void CMTreeItemTable::removeRecord(CMTreeItem* record)
{
    auto slot = m_slot.find(record);
    if (slot == m_slot.end())
        return;
    m_byElement.erase(record->GetAssociatedElement());
    if (auto it = m_byItem.find(record->GetTreeItem().GetHandle()); it != m_byItem.end() && it->second == record)
        m_byItem.erase(it);
    size_t at = slot->second;
    m_slot.erase(slot);
    m_records[at].reset();
    m_holes = true;
    --m_live;
}

// The slots close up when an index is asked for, once for any number of deletions.
void CMTreeItemTable::compact()
{
    if (!m_holes)
        return;
    std::erase_if(m_records, [](const std::unique_ptr<CMTreeItem>& r) { return !r; });
    for (size_t i = 0; i < m_records.size(); ++i)
        m_slot[m_records[i].get()] = i;
    m_holes = false;
    m_firstLive = 0;
}

CMTreeItem* CMTreeItemTable::GetTreeItem(UINT index)
{
    // The first record (the protected one, asked at every deletion) is found without closing up the slots.
    if (index == 0 && m_holes) {
        while (m_firstLive < m_records.size() && !m_records[m_firstLive])
            ++m_firstLive;
        return m_firstLive < m_records.size() ? m_records[m_firstLive].get() : nullptr;
    }
    compact();
    return index < m_records.size() ? m_records[index].get() : nullptr;
}

CMTreeItem* CMTreeItemTable::GetTreeItem(CTreeCursor& item)
{
    auto it = m_byItem.find(item.GetHandle());
    return it == m_byItem.end() ? nullptr : it->second;
}

CMTreeItem* CMTreeItemTable::GetTreeItem(CMElement* pElement)
{
    auto it = m_byElement.find(pElement);
    return it == m_byElement.end() ? nullptr : it->second;
}

UINT CMTreeItemTable::GetNumberOfTreeItem() { return static_cast<UINT>(m_live); }

int CMTreeItemTable::GetIndexOfItem(CMElement* pElement)
{
    CMTreeItem* record = GetTreeItem(pElement);
    if (!record)
        return -1;
    compact();
    return static_cast<int>(m_slot[record]);
}

// The result of exchanging, for every pair of children, records that stand in
// the wrong order: the children's records, in child order, take the slots they held.
void CMTreeItemTable::ResetItems(CMElement* pElement)
{
    if (!pElement)
        return;
    compact();
    std::vector<CMTreeItem*> inOrder;
    std::vector<size_t> slots;
    for (int i = 0; i < pElement->GetChildCount(); ++i)
        if (CMTreeItem* record = GetTreeItem(pElement->GetChild(i))) {
            inOrder.push_back(record);
            slots.push_back(m_slot[record]);
        }
    std::vector<std::unique_ptr<CMTreeItem>> taken;
    taken.reserve(inOrder.size());
    for (CMTreeItem* record : inOrder)
        taken.push_back(std::move(m_records[m_slot[record]]));
    std::sort(slots.begin(), slots.end());
    for (size_t k = 0; k < taken.size(); ++k) {
        m_slot[taken[k].get()] = slots[k];
        m_records[slots[k]] = std::move(taken[k]);
    }
}

void CMTreeItemTable::clearRecords()
{
    m_records.clear();
    m_byElement.clear();
    m_byItem.clear();
    m_slot.clear();
    m_live = 0;
    m_holes = false;
    m_firstLive = 0;
    m_root.reset();
}

void CMTreeItemTable::SortItemByName() { clearRecords(); }

BOOL vq::deleteElementsFromLast(CMElementList* pList, const std::function<BOOL(CMElement*)>& deleteOne)
{
    if (!pList)
        return TRUE;
    int n = pList->GetSize();
    // Before anything goes: where each element stands in the list.
    std::unordered_map<const CMElement*, std::vector<int>> positions;
    for (int i = 0; i < n; ++i)
        positions[pList->At(i)].push_back(i);
    // Entry i goes with entry j when j comes before it (a later index) and is it or one of its ancestors.
    std::vector<std::vector<int>> takenWith(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        for (const CMElement* e = pList->At(i); e; e = e->GetParent())
            if (auto it = positions.find(e); it != positions.end())
                for (int j : it->second)
                    if (j > i)
                        takenWith[static_cast<size_t>(i)].push_back(j);
    std::vector<bool> gone(static_cast<size_t>(n), false);
    for (int i = n - 1; i >= 0; --i) {
        const auto& with = takenWith[static_cast<size_t>(i)];
        if (std::any_of(with.begin(), with.end(), [&](int j) { return gone[static_cast<size_t>(j)]; })) {
            gone[static_cast<size_t>(i)] = true;
            continue;
        }
        if (!deleteOne(pList->At(i)))
            return FALSE;
        gone[static_cast<size_t>(i)] = true;
    }
    return TRUE;
}
