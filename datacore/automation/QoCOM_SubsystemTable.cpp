/*
 * Edits a remote list of subsystem names in place, by position or by name. Since the table lives
 * in the server, a position obtained from GetIndex holds only until the next deletion, swap or
 * sort.
 */
#include "datacore/automation/QoCOM_SubsystemTable.h"

using namespace vq;

int CQoCOM_SubsystemTable::GetCount() const {
    return callByName(*this, &CDispatch::GetPropertyI4, "Count");
}

CString CQoCOM_SubsystemTable::GetItem(int index) const {
    return callByName(*this, &CDispatch::GetPropertyString, "Item", {argI4(index)});
}

void CQoCOM_SubsystemTable::SetItem(int index, const char* name) {
    callByName(*this, &CDispatch::PutProperty, "Item", {argI4(index), argString(name)});
}

void CQoCOM_SubsystemTable::Add(const char* name) {
    callByName(*this, &CDispatch::CallMethod, "Add", {argString(name)});
}

void CQoCOM_SubsystemTable::Delete(const char* name) {
    callByName(*this, &CDispatch::CallMethod, "Delete", {argString(name)});
}

void CQoCOM_SubsystemTable::Delete(int index) {
    // Deletion by position has its own remote name, DeleteAt, so the server need not tell the
    // overloads apart by argument type as it must for Remove on elements.
    callByName(*this, &CDispatch::CallMethod, "DeleteAt", {argI4(index)});
}

void CQoCOM_SubsystemTable::DeleteAll() {
    callByName(*this, &CDispatch::CallMethod, "DeleteAll");
}

int CQoCOM_SubsystemTable::GetIndex(const char* name) const {
    // The remote method is called Index, without the Get that the lookups of the function clients
    // carry.
    return callByName(*this, &CDispatch::CallMethodI4, "Index", {argString(name)});
}

void CQoCOM_SubsystemTable::Swap(int i, int j) {
    callByName(*this, &CDispatch::CallMethod, "Swap", {argI4(i), argI4(j)});
}

void CQoCOM_SubsystemTable::Sort() {
    callByName(*this, &CDispatch::CallMethod, "Sort");
}
