#pragma once
// CQoRMVDataDoc: the document of the RMV viewer, one rpm-indexed set and the selected entry.
#include "platform/ui/Document.h"

class CQoRpmSelFunc;

class CQoRMVDataDoc : public CDocument {
    DECLARE_DYNCREATE(CQoRMVDataDoc)
public:
    CQoRMVDataDoc() = default;

    CQoRpmSelFunc* GetData() const { return m_pData; }
    // Stores a set (NULL keeps the one held) and titles the document; every view refreshes with hint 0.
    void SetData(CQoRpmSelFunc* pData);
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int n) { m_nIndex = n; }
    int GetRpmSMA() const { return m_nRpmSMA; }
    void SetRpmSMA(int n) { m_nRpmSMA = n; }

    BOOL OnNewDocument() override;
    void Serialize(CArchive&) override {}
    // The set and its tables stop naming a frame of this document that closes.
    void PreCloseFrame(CFrameWnd* pFrame) override;
    void OnCloseDocument() override;

private:
    CQoRpmSelFunc* m_pData = nullptr; // not owned
    int m_nIndex = 0;
    int m_nRpmSMA = 0;
};
