/*
 * Gives access to the band frequencies of a remote function and to the operations that touch all
 * its values at once. Values of single bands are left to the derived classes, because the number
 * of indices differs between them: band alone, band and direction, or band, row and column.
 */
#include "datacore/automation/QoCOM_FuncElement.h"

using namespace vq;

int CQoCOM_FuncElement::GetDataCount() const {
    return callByName(*this, &CDispatch::GetPropertyI4, "DataCount");
}

double CQoCOM_FuncElement::GetDataIndex(int band) const {
    return callByName(*this, &CDispatch::GetPropertyR8, "DataIndex", {argI4(band)});
}

void CQoCOM_FuncElement::SetDataIndex(int band, double frequency) {
    callByName(*this, &CDispatch::PutProperty, "DataIndex", {argI4(band), argR8(frequency)});
}

int CQoCOM_FuncElement::FindDataIndex(double frequency) const {
    return callByName(*this, &CDispatch::CallMethodI4, "FindDataIndex", {argR8(frequency)});
}

void CQoCOM_FuncElement::SetAllValues(double value) {
    callByName(*this, &CDispatch::CallMethod, "SetAllValues", {argR8(value)});
}

void CQoCOM_FuncElement::Empty() {
    callByName(*this, &CDispatch::CallMethod, "Empty");
}
