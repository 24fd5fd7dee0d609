/*
 * Maps two viewer indexes and a subset onto cells of a set of tables, one table per rpm entry. The
 * view type decides which index picks the table and which the row, and the private helpers absorb
 * a missing set or table. Row 0 and column 0 of a table hold headings and index values, so data
 * positions are shifted by one. Numbers are parsed from cell text.
 */
#include "datacore/viewers/QoSwAxisTableDoc.h"

#include "datacore/model/QoRpmSelFunc.h"
#include "datacore/viewers/ViewerText.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CQoSwAxisTableDoc, CDocument)

CQoSwAxisTableDoc::CQoSwAxisTableDoc() : m_colors{0xFF00FF, 0x800000, 0x8000, 0x80, 0x808000} {}

CQoSwAxisTableDoc::~CQoSwAxisTableDoc() {
    // Closing the frames cleared the set's registrations of them (PreCloseFrame, OnCloseDocument).
    if (m_nOwn == 1)
        delete m_pRpmSelFunc;
}

BOOL CQoSwAxisTableDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

// Ownership follows the flag: with 1 the destructor deletes the set, with other values the caller
// keeps it and it must outlive its use here.
void CQoSwAxisTableDoc::SetRpmSelFunc(CQoRpmSelFunc* pSet, int nOwn) {
    if (!pSet)
        return;
    m_pRpmSelFunc = pSet;
    m_nOwn = nOwn;
    SetTitle(vq::viewerTitle(pSet->GetName()));
}

void CQoSwAxisTableDoc::PreCloseFrame(CFrameWnd* pFrame) {
    vq::clearFrameRegistration(m_pRpmSelFunc, pFrame);
    CDocument::PreCloseFrame(pFrame);
}

void CQoSwAxisTableDoc::OnCloseDocument() {
    // Done before the base call, which destroys the frames and may delete this document.
    for (CFrameWnd* f : vq::framesOf(*this))
        vq::clearFrameRegistration(m_pRpmSelFunc, f);
    CDocument::OnCloseDocument();
}

CQoTableData* CQoSwAxisTableDoc::Table(int k) const {
    return m_pRpmSelFunc ? m_pRpmSelFunc->GetRpmData(k) : nullptr;
}

double CQoSwAxisTableDoc::Rpm(int i) const {
    // The range is checked here, so callers may pass an index that no longer fits the set.
    return m_pRpmSelFunc && i >= 0 && i < m_pRpmSelFunc->GetRpmCount() ? m_pRpmSelFunc->GetRpm(i) : 0.0;
}

CString CQoSwAxisTableDoc::Cell(int k, int row, int col, UINT table, UINT precision) const {
    CQoTableData* t = Table(k);
    // Negative positions must stop here, since the cast to UINT would turn -1 into a huge index.
    if (!t || row < 0 || col < 0)
        return CString();
    return t->GetTableCellData(static_cast<UINT>(row), static_cast<UINT>(col), table, precision);
}

int CQoSwAxisTableDoc::DataRows(int k) const {
    CQoTableData* t = Table(k);
    // The heading row is not counted: 11 table rows give 10 data rows. A table without rows gives
    // -1, which the callers clamp to 0.
    return t ? static_cast<int>(t->GetTableRowCount(0)) - 1 : 0;
}

int CQoSwAxisTableDoc::GetTableDataType() const {
    CQoTableData* t = Table(0);
    return t ? t->GetTableDataType() : -1;
}

int CQoSwAxisTableDoc::Get1stIndexCount() const {
    switch (m_nViewType) {
    case 0:
        return m_pRpmSelFunc ? m_pRpmSelFunc->GetRpmCount() : 0;
    case 1:
        // Entry 0's table stands for the whole set here, so its rows set the range even where
        // another entry's table is longer or shorter.
        return std::max(0, DataRows(0));
    default:
        return 0;
    }
}

int CQoSwAxisTableDoc::Get2ndIndexCount() const {
    switch (m_nViewType) {
    case 0:
        // In this view type the count follows the selected first index and can change with it.
        return std::max(0, DataRows(m_nCurSel1st));
    case 1:
        return m_pRpmSelFunc ? m_pRpmSelFunc->GetRpmCount() : 0;
    default:
        return 0;
    }
}

int CQoSwAxisTableDoc::GetSubsetCount() const {
    CQoTableData* t = Table(0);
    // Column 0 holds the index values: 4 columns give 3 subsets.
    return t ? std::max(0, static_cast<int>(t->GetTableColCount(0)) - 1) : 0;
}

double CQoSwAxisTableDoc::Get1stIndex(int i) const {
    switch (m_nViewType) {
    case 0:
        return Rpm(i);
    case 1:
        // Index 4 is read from row 5, column 0 of entry 0's table.
        return vq::atofC(Cell(0, i + 1, 0, 0, 3));
    default:
        return 0;
    }
}

double CQoSwAxisTableDoc::Get2ndIndex(int i) const {
    switch (m_nViewType) {
    case 0:
        // The index values come from the selected entry's own table, so they may differ between
        // entries.
        return vq::atofC(Cell(m_nCurSel1st, i + 1, 0, 0, 3));
    case 1:
        return Rpm(i);
    default:
        return 0;
    }
}

// Here i is the second index and j the subset; the first index is the document's selection. With 2
// selected, (4, 1) reads table 2, row 5, column 2 in view type 0, and table 4, row 3, column 2 in
// view type 1.
CString CQoSwAxisTableDoc::GetValueAsString(int i, int j, UINT precision) const {
    switch (m_nViewType) {
    case 0:
        return Cell(m_nCurSel1st, i + 1, j + 1, 0, precision);
    case 1:
        return Cell(i, m_nCurSel1st + 1, j + 1, 0, precision);
    default:
        return CString();
    }
}

// Takes the first index from the caller and ignores the selection. For (1, 4, 0), view type 0
// reads table 1, row 5, column 1, and view type 1 reads table 4, row 2, column 1.
CString CQoSwAxisTableDoc::GetValueAsString(int first, int second, int subset, UINT table) const {
    switch (m_nViewType) {
    case 0:
        return Cell(first, second + 1, subset + 1, table, 0);
    case 1:
        return Cell(second, first + 1, subset + 1, table, 0);
    default:
        return CString();
    }
}

double CQoSwAxisTableDoc::GetValue(int i, int j) const {
    // The value goes through text made with precision 3, so it carries no more detail than that
    // text.
    return vq::atofC(GetValueAsString(i, j, 3));
}

// The table argument is 0: the value of the cell, whatever kind of function holds it.
double CQoSwAxisTableDoc::GetValue(int first, int second, int subset) const {
    return vq::atofC(GetValueAsString(first, second, subset, 0u));
}

CString CQoSwAxisTableDoc::Get1stIndexAsString(int i) const {
    return vq::indexText(Get1stIndex(i));
}
CString CQoSwAxisTableDoc::Get2ndIndexAsString(int i) const {
    return vq::indexText(Get2ndIndex(i));
}

// In view type 1 the selected first index is the table argument: a band of a matrix function.
CString CQoSwAxisTableDoc::GetGraphTitle() const {
    switch (m_nViewType) {
    case 0:
        // The corner cell, row 0 and column 0, holds the title.
        return Cell(m_nCurSel1st, 0, 0, 0, 0);
    case 1:
        return Cell(0, 0, 0, static_cast<UINT>(std::max(0, m_nCurSel1st)), 0);
    default:
        return CString();
    }
}

CString CQoSwAxisTableDoc::GetSubsetName(int j) const {
    switch (m_nViewType) {
    case 0:
        // Subset names are the headings in row 0, from column 1 on.
        return Cell(m_nCurSel1st, 0, j + 1, 0, 0);
    case 1:
        return Cell(0, 0, j + 1, static_cast<UINT>(std::max(0, m_nCurSel1st)), 0);
    default:
        return CString();
    }
}
