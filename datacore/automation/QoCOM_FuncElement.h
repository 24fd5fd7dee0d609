#pragma once
// CQoCOM_FuncElement: the client of a remote frequency-function table: its
// bands and their frequencies, and the operations on all its values.
#include "datacore/automation/QoCOM_TableData.h"

class CQoCOM_FuncElement : public CQoCOM_TableData {
public:
    int GetDataCount() const;
    // The band's frequency in Hz.
    double GetDataIndex(int band) const;
    void SetDataIndex(int band, double frequency);
    // The band whose frequency matches, as the server's search finds it.
    int FindDataIndex(double frequency) const;
    void SetAllValues(double value);
    void Empty();
};
