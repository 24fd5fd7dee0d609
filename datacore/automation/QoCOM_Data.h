#pragma once
// CQoCOM_Data: the client of a remote SEA data set: its serial number and
// creation time, frequency domain, subsystems and which subsystems are
// connected in which band. A member the server lacks reads as 0, 0.0, ""
// or FALSE and leaves out-wrappers and lists as they were.
#include <ctime>

#include "datacore/automation/QoCOM_MElement.h"
#include "datacore/automation/QoCOM_SubsystemTable.h"

class CQoSubsystemTable;
class CStringList;

class CQoCOM_Data : public CQoCOM_MElement {
public:
    UINT GetSerialNumber() const;
    // The creation time read as local time; 0 when the server gives no
    // moment from 1900 on (as when it lacks the member).
    time_t GetTimeCreated() const;
    int GetFreqCount() const;
    double GetFreq(int band) const;
    void GetFreqInfo(int& type, double& start, double& end) const;
    void SetFreqInfo(int type, double start, double end);
    int GetSubsystemCount() const;
    CString GetSubsystem(int index) const;
    BOOL GetSubsystemTable(CQoCOM_SubsystemTable* out) const;
    // The data set's table receives a copy of the names of the given remote table.
    void SetSubsystemTable(CQoCOM_SubsystemTable* pTable);
    // The connection flags of the pair in the band (the low byte of the server's answer).
    BYTE GetConnectionType(const char* a, const char* b, int band) const;
    // Appends the subsystems connected with name in the band, in the server's order.
    void GetConnections(const char* name, int band, BYTE type, CStringList& out) const;
    void GetConnections(const char* name, int band, BYTE type, CQoSubsystemTable& out) const;
    BOOL CreateConnectionInfo(CQoCOM_SubsystemTable* pTable);
    BOOL UpdateConnectionInfo();
};
