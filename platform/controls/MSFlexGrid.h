#pragma once
// CMSFlexGrid: the wrapper class of the FlexGrid control (platform/controls/
// FlexGrid.h), bound to a template item with DDX_Control. Every member is one
// call of the control by member id through CWnd::InvokeHelper.
#include "platform/ui/Wnd.h"

class CMSFlexGrid : public CWnd {
    DECLARE_DYNCREATE(CMSFlexGrid)
public:
    long GetRows();
    void SetRows(long nNewValue);
    long GetCols();
    void SetCols(long nNewValue);
    long GetFixedRows();
    void SetFixedRows(long nNewValue);
    long GetFixedCols();
    void SetFixedCols(long nNewValue);
    long GetTopRow();
    void SetTopRow(long nNewValue);
    long GetLeftCol();
    void SetLeftCol(long nNewValue);
    long GetRow();
    void SetRow(long nNewValue);
    long GetCol();
    void SetCol(long nNewValue);
    long GetRowSel();
    void SetRowSel(long nNewValue);
    long GetColSel();
    void SetColSel(long nNewValue);
    long GetColWidth(long index);
    void SetColWidth(long index, long nNewValue);
    CString GetTextMatrix(long Row, long Col);
    void SetTextMatrix(long Row, long Col, LPCSTR lpszNewValue);
};
