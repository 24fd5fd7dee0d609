#pragma once
// CFrameWnd: the main window of a document: menu, accelerators, tool bar,
// status bar and the view in the middle. Commands go to the active view (and
// its document), then to the frame, then to the application. Closing it asks
// the document first (the save prompt).
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/Wnd.h"

constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CControlBar;
class CDocument;
class CMenu;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;
    using CWnd::Create;
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Title (first field of the string resource), menu, accelerators and icon of the resource id.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = 0xE900);

    // The active view; NULL once that view's window is gone.
    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    CDocument* GetActiveDocument();
    // The frame whose view is active: this one (an MDI frame answers with its active child).
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void ActivateFrame(int nCmdShow = -1);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    void SetMessageText(LPCSTR lpszText);
    CMenu* GetMenu() const;
    // Runs the update handlers of the tool bars (what the idle time does).
    void updateControlBars();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CString m_strTitle;
    BOOL m_bAutoMenuEnable = TRUE;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    // A key indicator of the status bar is enabled (shows its text) while its lock key is toggled on.
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    afx_msg BOOL OnBarCheck(UINT nID);
    DECLARE_MESSAGE_MAP()

    UINT m_nIDResource = 0;

private:
    void buildMenu(UINT nIDResource);
    // The window that an accelerator of this frame sends its command to.
    virtual CWnd* acceleratorTarget();

    CView* m_pViewActive = nullptr; // not owned; valid while m_hWndViewActive names it
    HWND m_hWndViewActive = nullptr;
    CCreateContext* m_pCreateContext = nullptr;
    DWORD m_dwDockStyle = 0;
    HICON m_hIcon = nullptr; // the frame's icon from its resource, owned
};
