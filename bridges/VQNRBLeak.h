#pragma once
// CVQNRBLeak: one leak of a pre/post worksheet as the application copies it
// out of the pre/post tool and back: eight texts (name, shell, depth, width,
// length, area, resistance, type), whether the width is given per
// frequency, and the frequency rows. A plain record on the caller's stack;
// its accessors check no index, the caller keeps them in range.
#include "datacore/model/QoArray.h"
#include "platform/mfc/String.h"

class CVQNRBLeak {
public:
    // One frequency row: frequency, TL, IL1, IL2 and the width value of that band.
    struct LeakFunc {
        CString m_strFreq;
        CString m_strTL;
        CString m_strIL1;
        CString m_strIL2;
        CString m_strWidthValue;
    };

    // The texts by position.
    enum Field { Name, Shell, Depth, Width, Length, Area, Resist, Type, FieldCount };

    CVQNRBLeak() = default;

    CString& GetField(int i) { return m_strField[i]; }
    int GetFuncCount() const { return m_arrFunc.GetSize(); }
    // Rows beyond n go; new rows are empty; 0 or less empties the rows.
    void SetFuncCount(int n) { m_arrFunc.SetSize(n); }
    CString& GetFuncFreq(int i) { return m_arrFunc[i].m_strFreq; }
    CString& GetFuncTL(int i) { return m_arrFunc[i].m_strTL; }
    CString& GetFuncIL1(int i) { return m_arrFunc[i].m_strIL1; }
    CString& GetFuncIL2(int i) { return m_arrFunc[i].m_strIL2; }
    CString& GetFuncWidthValue(int i) { return m_arrFunc[i].m_strWidthValue; }

    CString m_strField[FieldCount];
    BOOL m_bWidthFreq = FALSE;
    CQoArray<LeakFunc> m_arrFunc;
};

// The rows' stored form, should a record ever be stored: each row's five texts in the CString form.
inline void SerializeElements(CArchive& ar, CVQNRBLeak::LeakFunc* pElements, INT_PTR nCount) {
    for (INT_PTR i = 0; i < nCount; ++i) {
        CVQNRBLeak::LeakFunc& row = pElements[i];
        vq::serializeEach(ar, &row.m_strFreq, 1);
        vq::serializeEach(ar, &row.m_strTL, 1);
        vq::serializeEach(ar, &row.m_strIL1, 1);
        vq::serializeEach(ar, &row.m_strIL2, 1);
        vq::serializeEach(ar, &row.m_strWidthValue, 1);
    }
}
