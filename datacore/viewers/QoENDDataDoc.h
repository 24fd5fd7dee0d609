#pragma once
// CQoENDDataDoc: the document of the END viewer, one frequency-function table.
#include "platform/ui/Document.h"

class CQoTableData;

class CQoENDDataDoc : public CDocument {
    DECLARE_DYNCREATE(CQoENDDataDoc)
public:
    CQoENDDataDoc() = default;

    CQoTableData* GetData() const { return m_pData; }
    // Stores a table (NULL keeps the one held) and titles the document; every view refreshes with hint 0.
    void SetData(CQoTableData* pData);
    int GetRpmSMA() const { return m_nRpmSMA; }
    void SetRpmSMA(int n) { m_nRpmSMA = n; }

    BOOL OnNewDocument() override;
    void Serialize(CArchive&) override {}
    // The table stops naming a frame of this document that closes.
    void PreCloseFrame(CFrameWnd* pFrame) override;
    void OnCloseDocument() override;

private:
    CQoTableData* m_pData = nullptr; // not owned
    int m_nRpmSMA = 0;
};
