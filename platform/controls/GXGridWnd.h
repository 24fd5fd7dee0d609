#pragma once
// The editable grid window of the leak windows (CGXGridWnd), attached to a
// dialog template item of the window class "GXWND" with SubclassDlgItem.
// Rows and columns count from 0, row 0 and column 0 being ordinary caption
// cells. Cells keep texts in the grid engine's compact store and one style
// each (interior, text colour, font, enabled, alignment), shared between the
// cells that look alike. Only an enabled cell can be edited: a person's edit
// (a double click, then Enter) or a scripted GridEdit stores the text, then
// calls OnValidateCell, whose FALSE puts the previous text back.
#include <string>
#include <vector>

#include "platform/mfc/String.h"
#include "platform/ui/Wnd.h"

using ROWCOL = unsigned long;

// A face, size in points and character set (the set is kept; texts are UTF-8 anyway).
class CGXFont {
public:
    CGXFont& SetFaceName(LPCSTR face) {
        m_face = face ? face : "";
        return *this;
    }
    CGXFont& SetSize(double points) {
        m_size = points;
        return *this;
    }
    CGXFont& SetCharSet(int charSet) {
        m_charSet = charSet;
        return *this;
    }
    const std::string& GetFaceName() const { return m_face; }
    double GetSize() const { return m_size; }
    int GetCharSet() const { return m_charSet; }
    bool operator==(const CGXFont&) const = default;

private:
    std::string m_face;
    double m_size = 9;
    int m_charSet = 0;
};

// A cell style (alignments are DT_ values): what a style range sets; unset attributes keep the cell's own.
class CGXStyle {
public:
    CGXStyle& SetInterior(COLORREF c) {
        m_interior = c;
        m_has |= kInterior;
        return *this;
    }
    CGXStyle& SetTextColor(COLORREF c) {
        m_text = c;
        m_has |= kText;
        return *this;
    }
    CGXStyle& SetFont(const CGXFont& f) {
        m_font = f;
        m_has |= kFont;
        return *this;
    }
    CGXStyle& SetEnabled(BOOL b) {
        m_enabled = b != FALSE;
        m_has |= kEnabled;
        return *this;
    }
    CGXStyle& SetHorizontalAlignment(DWORD a) {
        m_hAlign = a;
        m_has |= kHAlign;
        return *this;
    }
    CGXStyle& SetVerticalAlignment(DWORD a) {
        m_vAlign = a;
        m_has |= kVAlign;
        return *this;
    }

    COLORREF GetInterior() const { return m_interior; }
    COLORREF GetTextColor() const { return m_text; }
    const CGXFont& GetFont() const { return m_font; }
    BOOL GetEnabled() const { return m_enabled; }
    DWORD GetHorizontalAlignment() const { return m_hAlign; }
    DWORD GetVerticalAlignment() const { return m_vAlign; }

    // This style with the attributes that other sets laid over it.
    CGXStyle merged(const CGXStyle& other) const;
    bool operator==(const CGXStyle&) const = default;

private:
    enum : unsigned { kInterior = 1, kText = 2, kFont = 4, kEnabled = 8, kHAlign = 16, kVAlign = 32 };
    COLORREF m_interior = 0xFFFFFF;
    COLORREF m_text = 0x000000;
    CGXFont m_font;
    bool m_enabled = true;
    DWORD m_hAlign = DT_LEFT;
    DWORD m_vAlign = DT_VCENTER;
    unsigned m_has = 0;
};

// A rectangle of cells, inclusive.
class CGXRange {
public:
    CGXRange(ROWCOL row, ROWCOL col) : top(row), left(col), bottom(row), right(col) {}
    CGXRange(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r) : top(t), left(l), bottom(b), right(r) {}
    ROWCOL top, left, bottom, right;
};

class CGXProperties {
public:
    void SetMarkColHeader(BOOL b) { m_markColHeader = b; }
    BOOL GetMarkColHeader() const { return m_markColHeader; }

private:
    BOOL m_markColHeader = FALSE;
};

// The grid's options as the dialogs set them; kept and read back, the stand-in's own behaviour fixed.
class CGXGridParam {
public:
    void EnableUndo(BOOL b) { m_undo = b; }
    void EnableTrackRowHeight(WORD flags) { m_trackRowHeight = flags; }
    void EnableTrackColWidth(WORD flags) { m_trackColWidth = flags; }
    void EnableMoveRows(BOOL b) { m_moveRows = b; }
    void EnableMoveCols(BOOL b) { m_moveCols = b; }
    void EnableSelection(WORD flags) { m_selection = flags; }
    CGXProperties* GetProperties() { return &m_properties; }

    BOOL IsEnableUndo() const { return m_undo; }
    WORD GetTrackRowHeight() const { return m_trackRowHeight; }
    WORD GetTrackColWidth() const { return m_trackColWidth; }
    BOOL IsEnableMoveRows() const { return m_moveRows; }
    BOOL IsEnableMoveCols() const { return m_moveCols; }
    WORD GetSelection() const { return m_selection; }

private:
    BOOL m_undo = TRUE;
    WORD m_trackRowHeight = 1;
    WORD m_trackColWidth = 1;
    BOOL m_moveRows = TRUE;
    BOOL m_moveCols = TRUE;
    WORD m_selection = 0;
    CGXProperties m_properties;
};

namespace vq::grid {
class GridEngine;
}

class CGXGridWnd : public CWnd {
public:
    CGXGridWnd();
    ~CGXGridWnd() override;

    // Once after the window is attached: the grid's own state starts (1 x 1 cells, default styles).
    void Initialize();
    CGXGridParam* GetParam() { return &m_param; }

    BOOL SetRowCount(ROWCOL nRows);
    BOOL SetColCount(ROWCOL nCols);
    // The last row and column index (the counts without row and column 0).
    ROWCOL GetRowCount() const;
    ROWCOL GetColCount() const;
    BOOL SetColWidth(ROWCOL nFrom, ROWCOL nTo, int nWidth);
    BOOL SetRowHeight(ROWCOL nFrom, ROWCOL nTo, int nHeight);
    int GetColWidth(ROWCOL nCol) const;
    int GetRowHeight(ROWCOL nRow) const;
    BOOL SetStyleRange(const CGXRange& range, const CGXStyle& style);
    BOOL SetValueRange(const CGXRange& range, LPCSTR lpszValue);
    CString GetValueRowCol(ROWCOL nRow, ROWCOL nCol) const;
    CGXStyle GetStyleRowCol(ROWCOL nRow, ROWCOL nCol) const;
    BOOL LockUpdate(BOOL bLock = TRUE);
    void Redraw();

    // Called when an edited cell is committed, after its text is stored; FALSE puts the old text back.
    virtual BOOL OnValidateCell(ROWCOL nRow, ROWCOL nCol);

    // Commits a text into a cell as a person's edit does; FALSE for a disabled or absent cell.
    BOOL CommitCellEdit(ROWCOL nRow, ROWCOL nCol, LPCSTR lpszText);
    vq::grid::GridEngine* engine() const;

    // Makes sure the window class is registered (the library registers it when loaded).
    static bool RegisterClass();

protected:
    void PreSubclassWindow() override;

private:
    size_t styleIndex(ROWCOL r, ROWCOL c) const;
    bool cellInGrid(ROWCOL nRow, ROWCOL nCol) const;
    // A non-empty range of existing cells.
    bool rangeInGrid(const CGXRange& range) const;
    void refresh();

    CGXGridParam m_param;
    std::vector<CGXStyle> m_styles;     // distinct styles, 0 the default
    std::vector<uint16_t> m_cellStyles; // per cell, row-major
    int m_cols = 0;
    BOOL m_locked = FALSE;
};
