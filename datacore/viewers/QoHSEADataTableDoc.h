#pragma once
// CQoHSEADataTableDoc: the document of the HSEA viewer, one table with row,
// column and frequency selections.
#include "platform/ui/Document.h"

class CQoTableData;
class CWnd;

class CQoHSEADataTableDoc : public CDocument {
    DECLARE_DYNCREATE(CQoHSEADataTableDoc)
public:
    CQoHSEADataTableDoc() = default;

    virtual void SetOrderTracking(BOOL b) { m_bOrderTracking = b; }
    virtual BOOL IsOrderTracking() const { return m_bOrderTracking; }
    virtual void SetParentWnd(CWnd* pWnd) { m_pParentWnd = pWnd; }
    virtual CWnd* GetParentWnd() const { return m_pParentWnd; }
    virtual UINT GetFrequencyIndex() const { return m_nFrequencyIndex; }
    virtual UINT GetRowIndex() const { return m_nRowIndex; }
    virtual UINT GetColumnIndex() const { return m_nColumnIndex; }
    virtual CQoTableData* GetTableData() const { return m_pTableData; }
    virtual void SetFrequencyIndex(UINT n) { m_nFrequencyIndex = n; }
    virtual void SetRowIndex(UINT n) { m_nRowIndex = n; }
    virtual void SetColumnIndex(UINT n) { m_nColumnIndex = n; }
    // Stores a table (NULL keeps the one held), titles "%s - %s"; every view refreshes with hint 0.
    virtual void SetTableData(CQoTableData* pData);

    BOOL OnNewDocument() override;
    void Serialize(CArchive&) override {}
    void PreCloseFrame(CFrameWnd* pFrame) override;
    void OnCloseDocument() override;

private:
    BOOL m_bOrderTracking = FALSE;
    UINT m_nRowIndex = 0;
    UINT m_nColumnIndex = 0;
    UINT m_nFrequencyIndex = 0;
    CQoTableData* m_pTableData = nullptr; // not owned
    CWnd* m_pParentWnd = nullptr;         // not owned
};
