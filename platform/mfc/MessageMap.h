#pragma once
// Message maps: each class that handles messages or commands keeps one static
// table of entries and a link to its base class's table. A window looks a
// message up in its chain of tables; a command (WM_COMMAND, a notification,
// an update request) is routed through CCmdTarget::OnCmdMsg of one or more
// targets. An entry's handler is a plain function made by the macros below,
// which calls the member with the arguments unpacked from the message.
//
//     BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//         ON_BN_CLICKED(1000, OnBrowse)
//         ON_WM_SIZE()
//     END_MESSAGE_MAP()
#include "platform/win32/WinTypes.h"

class CCmdTarget;

// Marks message handlers in class declarations.
#ifndef afx_msg
#define afx_msg
#endif

// This value also travels in the high word of OnCmdMsg's nCode, where it tells a notification from
// a command.
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_COMMAND = 0x0111;
constexpr int CN_COMMAND = 0;
// As a DWORD this is 0xFFFFFFFF, whose high word is 0xFFFF and not WM_NOTIFY, so OnCmdMsg treats
// an update request as WM_COMMAND with code -1.
constexpr int CN_UPDATE_COMMAND_UI = -1;

namespace vq {

// Reflected notifications carry these messages when a parent hands them back to the control.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// One message being handled: the handler reads its arguments and may set a result.
struct MessageCall {
    UINT message = 0;
    // For calls made by OnCmdMsg this is the command or control id, which the range macros pass on
    // to the member; lParam then stays 0.
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    void* extra = nullptr; // CCmdUI* for update handlers, AFX_NOTIFY* for notifications
    // Stays 0 unless the entry's macro assigns the member's return value. Notification handlers
    // answer through AFX_NOTIFY::pResult instead.
    LRESULT result = 0;
    BOOL handled = TRUE; // an update handler that calls ContinueRouting clears it
};

using MessageHandler = void (*)(CCmdTarget* target, MessageCall& call);

// An entry matches when message and code are equal and the id lies within firstId to lastId, both
// ends included. Window messages therefore have to be looked up with code 0 and id 0.
struct MessageEntry {
    UINT message;  // 0 ends the table
    int code;      // notification code (commands: CN_COMMAND or CN_UPDATE_COMMAND_UI)
    UINT firstId;  // command or control id range; 0..0 for window messages
    UINT lastId;
    // Null only in the terminating entry, which the search never returns.
    MessageHandler handler;
};

struct MessageMap {
    // A function and not a pointer to the map, because each map is a static inside its class's
    // GetThisMessageMap and is reached by calling it.
    const MessageMap* (*baseMap)(); // NULL for the root
    const MessageEntry* entries;
};

// The first entry of the chain for a message (and code and id), or NULL.
const MessageEntry* findMessageEntry(const MessageMap* map, UINT message, int code, UINT id);

} // namespace vq

struct NMHDR;

// What OnCmdMsg receives in pExtra for a WM_NOTIFY notification.
struct AFX_NOTIFY {
    // The handler writes its answer straight through this pointer, so whoever fills the structure
    // keeps the target alive for the whole call.
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Filled by OnCmdMsg instead of calling the handler, to ask whether one exists.
struct AFX_CMDHANDLERINFO {
    // Set to the object whose map holds the entry. The handler must be called with this target,
    // since it casts the pointer to that class without a check.
    CCmdTarget* pTarget;
    vq::MessageHandler handler;
};

#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const vq::MessageMap* GetThisMessageMap();                                                        \
    const vq::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const vq::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }                    \
    const vq::MessageMap* theClass::GetThisMessageMap()                                                      \
    {                                                                                                        \
        using ThisClass = theClass;                                                                          \
        using TheBaseClass = baseClass;                                                                      \
        static const vq::MessageEntry entries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    {0, 0, 0, 0, nullptr}                                                                                    \
    }                                                                                                        \
    ;                                                                                                        \
    static_assert(sizeof(ThisClass) > 0, "an empty map names its class too");                                \
    static const vq::MessageMap map = {&TheBaseClass::GetThisMessageMap, &entries[0]};                       \
    return &map;                                                                                             \
    }

#define VQ_MSG_ENTRY(message, code, first, last, body)                                                       \
    {message, code, first, last, [](CCmdTarget* vqTarget, vq::MessageCall& vqCall) {                       \
         ThisClass* self = static_cast<ThisClass*>(vqTarget);                                               \
         (void)self;                                                                                         \
         (void)vqCall;                                                                                       \
         body;                                                                                               \
     }},

// Commands and control notifications (void handler()).
#define ON_COMMAND(id, memberFxn) VQ_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, self->memberFxn())
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    VQ_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, self->memberFxn(static_cast<UINT>(vqCall.wParam)))
#define ON_CONTROL(code, id, memberFxn) VQ_MSG_ENTRY(WM_COMMAND, code, id, id, self->memberFxn())
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                        \
    VQ_MSG_ENTRY(WM_COMMAND, code, id, idLast, self->memberFxn(static_cast<UINT>(vqCall.wParam)))
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CLBN_CHKCHANGE(id, memberFxn) ON_CONTROL(CLBN_CHKCHANGE, id, memberFxn)

// Update handlers (void handler(CCmdUI*)).
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                  \
    VQ_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, {                                                 \
        CCmdUI* pCmdUI = static_cast<CCmdUI*>(vqCall.extra);                                                 \
        pCmdUI->m_bContinueRouting = FALSE;                                                                  \
        self->memberFxn(pCmdUI);                                                                             \
        vqCall.handled = !pCmdUI->m_bContinueRouting;                                                        \
    })
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                    \
    VQ_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, {                                             \
        CCmdUI* pCmdUI = static_cast<CCmdUI*>(vqCall.extra);                                                 \
        pCmdUI->m_bContinueRouting = FALSE;                                                                  \
        self->memberFxn(pCmdUI);                                                                             \
        vqCall.handled = !pCmdUI->m_bContinueRouting;                                                        \
    })

// WM_NOTIFY notifications (void handler(NMHDR*, LRESULT*)).
#define ON_NOTIFY(code, id, memberFxn)                                                                       \
    VQ_MSG_ENTRY(WM_NOTIFY, code, id, id, {                                                                  \
        AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(vqCall.extra);                                              \
        self->memberFxn(n->pNMHDR, n->pResult);                                                              \
    })
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                         \
    VQ_MSG_ENTRY(WM_NOTIFY, code, id, idLast, {                                                              \
        AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(vqCall.extra);                                              \
        self->memberFxn(static_cast<UINT>(vqCall.wParam), n->pNMHDR, n->pResult);                            \
    })

// Notifications a parent hands back to the control that sent them.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                  \
    VQ_MSG_ENTRY(vq::WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, self->memberFxn())
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                   \
    VQ_MSG_ENTRY(vq::WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, {                                              \
        AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(vqCall.extra);                                              \
        self->memberFxn(n->pNMHDR, n->pResult);                                                              \
    })

// Any message by number (LRESULT handler(WPARAM, LPARAM)), e.g. WM_USER + 100.
#define ON_MESSAGE(message, memberFxn)                                                                       \
    VQ_MSG_ENTRY(message, 0, 0, 0, vqCall.result = self->memberFxn(vqCall.wParam, vqCall.lParam))

// Window messages with their customary handlers.
#define ON_WM_CREATE()                                                                                       \
    VQ_MSG_ENTRY(WM_CREATE, 0, 0, 0,                                                                         \
                 vqCall.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(vqCall.lParam)))
#define ON_WM_DESTROY() VQ_MSG_ENTRY(WM_DESTROY, 0, 0, 0, self->OnDestroy())
#define ON_WM_CLOSE() VQ_MSG_ENTRY(WM_CLOSE, 0, 0, 0, self->OnClose())
#define ON_WM_PAINT() VQ_MSG_ENTRY(WM_PAINT, 0, 0, 0, self->OnPaint())
#define ON_WM_SIZE()                                                                                         \
    VQ_MSG_ENTRY(WM_SIZE, 0, 0, 0,                                                                           \
                 self->OnSize(static_cast<UINT>(vqCall.wParam), static_cast<short>(LOWORD(vqCall.lParam)),   \
                              static_cast<short>(HIWORD(vqCall.lParam))))
#define ON_WM_DRAWITEM()                                                                                     \
    VQ_MSG_ENTRY(WM_DRAWITEM, 0, 0, 0,                                                                       \
                 self->OnDrawItem(static_cast<int>(vqCall.wParam),                                           \
                                  reinterpret_cast<LPDRAWITEMSTRUCT>(vqCall.lParam)))
#define VQ_MOUSE_ENTRY(message, memberFxn)                                                                   \
    VQ_MSG_ENTRY(message, 0, 0, 0,                                                                           \
                 self->memberFxn(static_cast<UINT>(vqCall.wParam),                                           \
                                 CPoint(static_cast<short>(LOWORD(vqCall.lParam)),                           \
                                        static_cast<short>(HIWORD(vqCall.lParam)))))
#define ON_WM_LBUTTONDOWN() VQ_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() VQ_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() VQ_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() VQ_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() VQ_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEACTIVATE()                                                                                          \
    VQ_MSG_ENTRY(WM_MOUSEACTIVATE, 0, 0, 0,                                                                            \
                 vqCall.result = self->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(vqCall.wParam)),        \
                                                       LOWORD(vqCall.lParam), HIWORD(vqCall.lParam)))
#define ON_WM_SETCURSOR()                                                                                              \
    VQ_MSG_ENTRY(WM_SETCURSOR, 0, 0, 0,                                                                                \
                 vqCall.result = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(vqCall.wParam)),            \
                                                   LOWORD(vqCall.lParam), HIWORD(vqCall.lParam)))
#define ON_WM_CANCELMODE() VQ_MSG_ENTRY(WM_CANCELMODE, 0, 0, 0, self->OnCancelMode())
#define ON_WM_CAPTURECHANGED()                                                                                         \
    VQ_MSG_ENTRY(WM_CAPTURECHANGED, 0, 0, 0,                                                                           \
                 self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(vqCall.lParam))))
#define ON_WM_MOUSEMOVE() VQ_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_KEYDOWN()                                                                                                \
    VQ_MSG_ENTRY(WM_KEYDOWN, 0, 0, 0,                                                                                  \
                 self->OnKeyDown(static_cast<UINT>(vqCall.wParam), LOWORD(vqCall.lParam), HIWORD(vqCall.lParam)))
#define ON_WM_KEYUP()                                                                                                  \
    VQ_MSG_ENTRY(WM_KEYUP, 0, 0, 0,                                                                                    \
                 self->OnKeyUp(static_cast<UINT>(vqCall.wParam), LOWORD(vqCall.lParam), HIWORD(vqCall.lParam)))
#define ON_WM_SETFOCUS()                                                                                               \
    VQ_MSG_ENTRY(WM_SETFOCUS, 0, 0, 0, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(vqCall.wParam))))
#define ON_WM_KILLFOCUS()                                                                                    \
    VQ_MSG_ENTRY(WM_KILLFOCUS, 0, 0, 0,                                                                      \
                 self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(vqCall.wParam))))
#define ON_WM_CTLCOLOR()                                                                                     \
    VQ_MSG_ENTRY(WM_CTLCOLOR, 0, 0, 0, {                                                                     \
        auto* c = reinterpret_cast<vq::CtlColorRequest*>(vqCall.lParam);                                     \
        vqCall.result = reinterpret_cast<LRESULT>(self->OnCtlColor(c->pDC, c->pWnd, c->nCtlColor));          \
    })
#define ON_WM_ERASEBKGND()                                                                                   \
    VQ_MSG_ENTRY(WM_ERASEBKGND, 0, 0, 0,                                                                     \
                 vqCall.result = self->OnEraseBkgnd(reinterpret_cast<CDC*>(vqCall.wParam)))
#define ON_WM_SHOWWINDOW()                                                                                   \
    VQ_MSG_ENTRY(WM_SHOWWINDOW, 0, 0, 0,                                                                     \
                 self->OnShowWindow(static_cast<BOOL>(vqCall.wParam), static_cast<UINT>(vqCall.lParam)))
#define ON_WM_NCDESTROY() VQ_MSG_ENTRY(WM_NCDESTROY, 0, 0, 0, self->OnNcDestroy())
