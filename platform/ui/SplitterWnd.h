#pragma once
// CSplitterWnd, static form: a grid of panes (views made by runtime class)
// inside a frame, laid out by column and row sizes. A column whose ideal
// width is below its minimum collapses; its width goes to its nearest shown
// neighbour (the left one first), and the last shown column takes what is
// left of the client width. Rows follow the same rules. Panes are separated
// by bars; a person does not drag them.
#include <vector>

#include "platform/ui/Wnd.h"

struct CCreateContext;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = 0xE900);
    // The pane's view, created as a child of the splitter with the pane's id; it joins the context's
    // document.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return static_cast<int>(0xE900 + row * 16 + col); }
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    virtual void RecalcLayout();
    // The pane that the frame's active view is, and making a pane the active view.
    CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
    void SetActivePane(int row, int col, CWnd* pWnd = nullptr);

    static constexpr int kBarWidth = 4;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    struct Track {
        int ideal = 0;
        int minimum = 0;
        int current = 0;
        // A track whose ideal size is below its minimum is collapsed.
        bool shown() const { return ideal >= minimum; }
    };
    static void layoutTracks(std::vector<Track>& tracks, int total);

    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<Track> m_cols;
    std::vector<Track> m_rows;
    std::vector<HWND> m_panes; // by row and column; the views delete themselves
};
