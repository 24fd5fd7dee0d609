/*
 * Loads a reference-counted subsystem table from an archive, maps its names to indexes and
 * replaces text inside the names. Renaming works on the table itself, so all its holders see the
 * result, and it skips text that an earlier pass already replaced.
 */
#include "datacore/model/SharedSubsystemTable.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/Archive.h"

std::unordered_map<std::string, UINT> vq::firstNameIndex(const SharedSubsystemTable& table, UINT count)
{
    std::unordered_map<std::string, UINT> index;
    // The caller's count may differ from the table's, so the smaller one limits the loop; emplace
    // keeps the first index of a repeated name.
    for (UINT i = 0; i < count && static_cast<int>(i) < table.count(); ++i)
        index.emplace(table.get()->At(static_cast<int>(i)).str(), i);
    return index;
}

void vq::SharedSubsystemTable::load(CArchive& ar)
{
    BOOL created = FALSE;
    auto* pTable = static_cast<CQoSubsystemTable*>(ar.ReadObject(RUNTIME_CLASS(CQoSubsystemTable), &created));
    // A table read earlier already has an owner for its first reference, so adopting it again
    // would release it once too often.
    if (created)
        adopt(pTable);
    else
        share(pTable);
}

BOOL vq::replaceNameOnce(CString& name, const char* pszOld, const char* pszNew)
{
    if (!pszOld || !*pszOld)
        return FALSE;
    const std::string& text = name.str();
    const std::string oldText(pszOld), newText(pszNew ? pszNew : "");
    // Where new occurs, so that its inner occurrences of old are left alone.
    std::vector<size_t> newAt;
    // Steps by one character, so overlapping occurrences of new are found too.
    if (!newText.empty())
        for (size_t p = text.find(newText); p != std::string::npos; p = text.find(newText, p + 1))
            newAt.push_back(p);
    auto insideNew = [&](size_t p) {
        // Replacing A by AB in "AB A" keeps the A at 0 and changes the one at 3, giving "AB AB"; a
        // second run changes nothing.
        for (size_t q : newAt)
            if (q <= p && p + oldText.size() <= q + newText.size())
                return true;
        return false;
    };
    std::string result;
    bool changed = false;
    size_t from = 0;
    for (size_t p = text.find(oldText); p != std::string::npos; p = text.find(oldText, p)) {
        result.append(text, from, p - from);
        if (insideNew(p)) {
            result.append(oldText);
        } else {
            result.append(newText);
            changed = true;
        }
        p += oldText.size();
        from = p;
    }
    if (!changed)
        return FALSE;
    result.append(text, from, std::string::npos);
    name = CString(std::string_view(result));
    return TRUE;
}

BOOL vq::replaceSubsystemNames(CQoSubsystemTable* pTable, const char* pszOld, const char* pszNew)
{
    if (!pTable)
        return FALSE;
    BOOL changed = FALSE;
    for (int i = 0; i < pTable->GetCount(); ++i)
        if (replaceNameOnce(pTable->At(i), pszOld, pszNew))
            changed = TRUE;
    return changed;
}
