#pragma once
// CVQNRBWorksheet: one worksheet of the pre/post tool's project: its trim
// layers, its subsystems with their cavities and gaps, and its leaks, read
// and written member by member. Nearly every value crosses as text. Made
// empty on the caller's stack and filled by CVQNRBWrapper::FindWorksheet;
// an empty one raises code 2 "QO_COM:Null Dispatch".
#include "datacore/automation/QoCOMObject.h"
#include "platform/mfc/String.h"

class CVQNRBLeak;

class CVQNRBWorksheet : public CQoCOMObject {
public:
    CVQNRBWorksheet() = default;
    ~CVQNRBWorksheet() override = default;

    int GetLayerCount();
    CString GetLayerPartNo(int layer);
    CString GetLayerMaterialNo(int layer);
    // 0 when the tool's text is exactly "FRONT", else 1.
    int GetLayerEditSide(int layer);
    // The leading number of the tool's text (0.0 when there is none).
    double GetLayerThickness(int layer);
    CString GetLayerMaterialName(LPCSTR lpszPartNo, LPCSTR lpszMaterialNo);
    BOOL DeleteLayer(int layer);

    int GetSubsystemCount();
    CString GetSubsystemName(int subsystem);
    int GetSubsystemCavityCount(int subsystem);
    CString GetSubsystemCavity(int subsystem, int cavity);
    CString GetSubsystemSurfaceCavity(int subsystem);
    void SetSubsystemGap(int subsystem, LPCSTR lpszGap);

    int GetLeakCount();
    // The subsystem the leak pierces; "" after showing the description of a dispatch exception.
    CString GetLeakShell(int leak);
    // Reads the leak into the record; FALSE after showing the description of a
    // dispatch exception (the record keeps what was read until then).
    BOOL GetLeak(int leak, CVQNRBLeak* pLeak);
    // Writes the record's depth, width and length, its flag and, when the flag
    // is set, its rows' widths back; FALSE after showing the description of a
    // dispatch exception (what was written until then stays written).
    BOOL SetLeak(int leak, CVQNRBLeak* pLeak);
};
