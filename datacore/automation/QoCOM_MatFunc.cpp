/*
 * Addresses a remote matrix of values by band, row and column, and translates between subsystem
 * names and their row or column positions. Rows and columns have separate counts and lookups, so a
 * position found for a row must not be used as a column.
 */
#include "datacore/automation/QoCOM_MatFunc.h"

using namespace vq;

int CQoCOM_MatFunc::GetRowSubsystemCount() const {
    return callByName(*this, &CDispatch::GetPropertyI4, "RowSubsystemCount");
}

int CQoCOM_MatFunc::GetColSubsystemCount() const {
    return callByName(*this, &CDispatch::GetPropertyI4, "ColSubsystemCount");
}

CString CQoCOM_MatFunc::GetRowSubsystem(int index) const {
    return callByName(*this, &CDispatch::GetPropertyString, "RowSubsystem", {argI4(index)});
}

CString CQoCOM_MatFunc::GetColSubsystem(int index) const {
    return callByName(*this, &CDispatch::GetPropertyString, "ColSubsystem", {argI4(index)});
}

int CQoCOM_MatFunc::GetRowSubsystemIndex(const char* name) const {
    // The lookup is a method whose name begins with Get, whereas the reverse lookup from index to
    // name is a property without that prefix.
    return callByName(*this, &CDispatch::CallMethodI4, "GetRowSubsystemIndex", {argString(name)});
}

int CQoCOM_MatFunc::GetColSubsystemIndex(const char* name) const {
    return callByName(*this, &CDispatch::CallMethodI4, "GetColSubsystemIndex", {argString(name)});
}

double CQoCOM_MatFunc::GetValue(int band, int row, int col) const {
    return callByName(*this, &CDispatch::GetPropertyR8, "Value", {argI4(band), argI4(row), argI4(col)});
}

void CQoCOM_MatFunc::SetValue(int band, int row, int col, double value) {
    // The indices must stay in the order band, row, column, since all three are VT_I4 and a swap
    // would pass unnoticed by the type checks.
    callByName(*this, &CDispatch::PutProperty, "Value", {argI4(band), argI4(row), argI4(col), argR8(value)});
}
