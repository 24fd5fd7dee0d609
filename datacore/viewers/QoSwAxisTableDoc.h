#pragma once
// CQoSwAxisTableDoc: the document of the swept-axis viewer, an rpm-indexed
// set seen along two axes. View type 0: the first index runs over the rpm
// entries, the second over the data rows of the selected entry's table;
// view type 1: the first over the data rows of entry 0's table, the second
// over the rpm entries; other types show nothing. Without a set, or for an
// index out of range, counts are 0, texts empty and values 0.
#include <vector>

#include "platform/ui/Document.h"

class CQoRpmSelFunc;
class CQoTableData;
class CWnd;

class CQoSwAxisTableDoc : public CDocument {
    DECLARE_DYNCREATE(CQoSwAxisTableDoc)
public:
    CQoSwAxisTableDoc();
    // Deletes the set when it owns it.
    ~CQoSwAxisTableDoc() override;

    virtual void SetViewType(int nType) { m_nViewType = nType; }
    virtual void SetParentWnd(CWnd* pWnd) { m_pParentWnd = pWnd; }
    // A set (not NULL) is stored with the own flag and gives the title; views are not refreshed.
    virtual void SetRpmSelFunc(CQoRpmSelFunc* pSet, int nOwn);
    virtual CWnd* GetParentWnd() const { return m_pParentWnd; }
    virtual CQoRpmSelFunc* GetRpmSelFunc() const { return m_pRpmSelFunc; }
    // The table-data type of entry 0's table; -1 without a set or entry 0.
    virtual int GetTableDataType() const;
    virtual int GetViewType() const { return m_nViewType; }

    int Get1stIndexCount() const;
    int Get2ndIndexCount() const;
    int GetSubsetCount() const;
    double Get1stIndex(int i) const;
    double Get2ndIndex(int i) const;
    double GetValue(int i, int j) const;
    double GetValue(int first, int second, int subset) const;
    CString Get1stIndexAsString(int i) const;
    CString Get2ndIndexAsString(int i) const;
    CString GetValueAsString(int i, int j, UINT precision) const;
    CString GetValueAsString(int first, int second, int subset, UINT table) const;
    CString GetGraphTitle() const;
    CString GetGraphSubTitle() const { return CString(); }
    CString GetSubsetName(int j) const;
    int GetCurSel1stIndex() const { return m_nCurSel1st; }
    void SetCurSel1stIndex(int n) { m_nCurSel1st = n; }
    int GetCurSel2ndIndex() const { return m_nCurSel2nd; }
    void SetCurSel2ndIndex(int n) { m_nCurSel2nd = n; }
    const COLORREF* GetColorList() const { return m_colors.data(); }
    int GetColorListCount() const { return static_cast<int>(m_colors.size()); }
    COLORREF GetCellColor(int, int) const { return 0; }

    BOOL OnNewDocument() override;
    void Serialize(CArchive&) override {}
    void PreCloseFrame(CFrameWnd* pFrame) override;
    void OnCloseDocument() override;

private:
    CQoTableData* Table(int k) const;
    // A cell text of table k; empty without the table.
    CString Cell(int k, int row, int col, UINT table, UINT precision) const;
    // The rpm of entry i; 0 outside the entries.
    double Rpm(int i) const;
    int DataRows(int k) const;

    int m_nCurSel1st = 0;
    int m_nCurSel2nd = 0;
    int m_nViewType = 0;
    CQoRpmSelFunc* m_pRpmSelFunc = nullptr; // owned when m_nOwn is 1
    int m_nOwn = 0;
    CWnd* m_pParentWnd = nullptr; // not owned
    std::vector<COLORREF> m_colors;
};
