/*
 * Declares the handle types, message and notification records, and numeric constants the window
 * layer shares. Handles are pointers to structs that are only declared here, so code passes them
 * around and compares them but cannot look inside. A message carries two integers, so records such
 * as NMHDR travel as a pointer in lParam and the word-packing helpers put two 16-bit values into
 * one parameter. Many constant groups reuse the same numbers, so a value has a meaning only
 * together with the message, control class or field it came from.
 */
#pragma once
// The window layer's handles, structures and constants: messages,
// notifications, window and control styles, drawing flags and virtual keys,
// with the values the system's code and resources expect.
#include "platform/mfc/MessageMap.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Rect.h"

using ULONG_PTR = uintptr_t;

// Each handle gets its own struct tag, so the compiler rejects an HPEN where an HBRUSH is wanted.
// HGDIOBJ is the exception: as a void pointer it takes any of them, and going back needs a cast.
struct HDC__;
using HDC = HDC__*;
// HICON and HCURSOR are one type, so overloads cannot tell an icon from a cursor.
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HPEN__;
using HPEN = HPEN__*;
using HGDIOBJ = void*;
struct HMENU__;
using HMENU = HMENU__*;
struct HACCEL__;
using HACCEL = HACCEL__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HHOOK__;
using HHOOK = HHOOK__*;

// Resource names: an integer id cast to a text pointer.
inline LPCSTR MAKEINTRESOURCE(UINT id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id & 0xFFFF)); }
// An id made by MAKEINTRESOURCE has nothing above its low 16 bits: id 5 becomes address 5, and 5
// >> 16 is 0. Test this before reading the pointer as text, because an id does not point at any. A
// null pointer also answers true.
inline bool IS_INTRESOURCE(LPCSTR p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }
// The first argument lands in the low word: MAKELPARAM(640, 480) is 0x01E00280. Values wider than
// 16 bits lose their upper part.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(MAKELONG(lo, hi)); }
// The cast to short restores the sign. A point left of the client area has a low word such as
// 0xFFFB, which must come back as -5 and not as 65531; this happens whenever the mouse is captured
// and dragged outside.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lp))); }

// The initializers make a fresh MSG a WM_NULL for no window.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{0, 0};
};
using LPMSG = MSG*;

// The common head of WM_NOTIFY records. WindowHost::notify passes its address in lParam, and a
// handler that knows the code casts it to the larger record, so such a record must begin with it.
// Nothing here is initialized: the sender fills in all three fields.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    // Signed, because the NM_ and LVN_ codes are negative.
    int code;
};
using LPNMHDR = NMHDR*;

// What a window is being created with. The fields have no initial values.
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height comes before width and y before x, so a positional initializer must list them in that
    // order.
    int cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// One request to draw an owner-drawn item. CtlType holds an ODT_ value, itemAction tells why
// drawing is needed (ODA_ bits) and itemState how the item should look afterwards (ODS_ bits).
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// Font measures: tmHeight is tmAscent plus tmDescent and already includes tmInternalLeading.
// tmExternalLeading is extra space between lines, so with a height of 16 and an external leading
// of 1, lines are 17 apart.
struct TEXTMETRIC {
    LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
    LONG tmAveCharWidth, tmMaxCharWidth;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

// Window messages.
constexpr UINT WM_NULL = 0x0000;
// An answer of -1 means that creation failed; callWindowProc gives that answer too when the
// handler throws a CException or std::exception.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
// Only a request: the window still exists and its handler decides whether to destroy it.
// WM_DESTROY is what marks the start of the teardown.
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
// The last message of a window. destroyTree sends it after the children have been torn down, while
// the handle can still be looked up.
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_CTLCOLOR = 0x0019; // one message for every CTLCOLOR_ kind (lParam: vq::CtlColorRequest*)
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
// From here up, numbers belong to the window class that defines them, so the same number can mean
// different things to two classes.
constexpr UINT WM_USER = 0x0400;
// Framework messages.
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;

// These two are meaningful to dialogs only, as they sit in the private range.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
// Stands in the high word of the DM_GETDEFID answer when the low word holds a default button id.
// For id 1 the answer is 0x534B0001; without this mark the low word is not an id.
constexpr WORD DC_HASDEFID = 0x534B;

// Hit-test codes and the answers to WM_MOUSEACTIVATE.
constexpr UINT HTNOWHERE = 0;
// WindowHost::routeMouseAt sends this as the low word of lParam with WM_MOUSEACTIVATE and
// WM_SETCURSOR.
constexpr UINT HTCLIENT = 1;
constexpr int MA_ACTIVATE = 1;
// Both "ANDEAT" answers make routeMouseAt drop the press, so the window gets no button-down
// message for it.
constexpr int MA_ACTIVATEANDEAT = 2;
constexpr int MA_NOACTIVATE = 3;
constexpr int MA_NOACTIVATEANDEAT = 4;

// WM_SIZE kinds.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// Mouse key state.
constexpr UINT MK_LBUTTON = 0x0001;
// These are bits to be combined: the left button held with Shift gives 0x0005.
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

// Control notifications (WM_COMMAND).
constexpr int BN_CLICKED = 0;
// Codes are unique only within one kind of control: 5 is also CBN_EDITCHANGE, and 1 is both
// CBN_SELCHANGE and LBN_SELCHANGE. A handler must go by the control id as well. The code travels
// in the high word of wParam, so it has to fit in 16 bits.
constexpr int BN_DOUBLECLICKED = 5;
constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_CHANGE = 0x0300;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_DBLCLK = 2;
constexpr int CBN_SETFOCUS = 3;
constexpr int CBN_KILLFOCUS = 4;
constexpr int CBN_EDITCHANGE = 5;
constexpr int CBN_DROPDOWN = 7;
constexpr int CBN_CLOSEUP = 8;
constexpr int CBN_SELENDOK = 9;
constexpr int CBN_SELENDCANCEL = 10;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int CLBN_CHKCHANGE = 40;

// Common notifications (WM_NOTIFY).
constexpr int NM_CLICK = -2;
// Negative numbers keep these apart from the WM_COMMAND codes above; compare them with the signed
// NMHDR::code.
constexpr int NM_DBLCLK = -3;
constexpr int NM_RETURN = -4;
constexpr int NM_RCLICK = -5;
constexpr int NM_SETFOCUS = -7;
constexpr int NM_KILLFOCUS = -8;
constexpr int LVN_ITEMCHANGING = -100;
// Sent after the change has been made. LVN_ITEMCHANGING comes before it, and in Win32 a nonzero
// answer to that one refuses the change.
constexpr int LVN_ITEMCHANGED = -101;
constexpr int LVN_INSERTITEM = -102;
constexpr int LVN_DELETEITEM = -103;
constexpr int LVN_DELETEALLITEMS = -104;
constexpr int LVN_COLUMNCLICK = -108;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// General window styles use the upper 16 bits and leave the lower 16 to the control class (BS_,
// ES_, LBS_ and so on), which is why one DWORD holds both.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// This is WS_BORDER and WS_DLGFRAME together. Test it with (style & WS_CAPTION) == WS_CAPTION, or
// a window with just a border passes as one with a caption.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// The same bits as WS_GROUP and WS_TABSTOP. On a dialog control they mean grouping and tab order,
// on a window with a caption they mean the two boxes.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Comes to 0x00CF0000.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Extended styles live in a DWORD of their own (dwExStyle) and must not be mixed with the WS_
// values: WS_EX_STATICEDGE has the same number as WS_GROUP.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;

// Button styles.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_3STATE = 0x0005;
constexpr DWORD BS_AUTO3STATE = 0x0006;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_OWNERDRAW = 0x000B;
// The button kind is a number in the low four bits, not a set of flags: BS_AUTOCHECKBOX (3)
// contains the bits of BS_DEFPUSHBUTTON and BS_CHECKBOX. Mask first, then compare, as
// createWindowWidget does: 0x50010003 & 0x000F is 3, a check box.
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr DWORD BS_LEFTTEXT = 0x0020;
constexpr DWORD BS_ICON = 0x0040;
constexpr DWORD BS_BITMAP = 0x0080;
constexpr DWORD BS_LEFT = 0x0100;
constexpr DWORD BS_RIGHT = 0x0200;
// BS_LEFT and BS_RIGHT together, as BS_VCENTER is BS_TOP and BS_BOTTOM together. Testing for
// BS_LEFT alone also matches centred text.
constexpr DWORD BS_CENTER = 0x0300;
constexpr DWORD BS_TOP = 0x0400;
constexpr DWORD BS_BOTTOM = 0x0800;
constexpr DWORD BS_VCENTER = 0x0C00;
constexpr DWORD BS_MULTILINE = 0x2000;
constexpr DWORD BS_FLAT = 0x8000;

// Button states and check marks.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;
// A bit on top of the check mark, which takes the low two bits: a checked button held down reads
// 0x0005.
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;

// Static styles.
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_BLACKRECT = 0x0004;
constexpr DWORD SS_GRAYRECT = 0x0005;
constexpr DWORD SS_WHITERECT = 0x0006;
constexpr DWORD SS_BLACKFRAME = 0x0007;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD SS_BITMAP = 0x000E;
constexpr DWORD SS_ETCHEDHORZ = 0x0010;
constexpr DWORD SS_ETCHEDFRAME = 0x0012;
// Static kinds need five bits, since SS_ETCHEDHORZ and SS_ETCHEDFRAME go past 0x000F. As with
// buttons, mask and compare.
constexpr DWORD SS_TYPEMASK = 0x001F;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD SS_NOTIFY = 0x0100;
constexpr DWORD SS_CENTERIMAGE = 0x0200;
constexpr DWORD SS_SUNKEN = 0x1000;

// Edit styles.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
// Picks the widget: createWindowWidget makes a TextEditWidget with this bit and a LineEditWidget
// without it.
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

// Combo box styles and answers.
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
// Equals CBS_SIMPLE | CBS_DROPDOWN, so compare the low two bits as a number.
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;
// Index 0 is a valid item, so check for a negative answer and not for zero.
constexpr int CB_ERR = -1;
constexpr int CB_ERRSPACE = -2;

// List box styles and answers.
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
// Also decides the classes used: createDefaultWrapper answers a CCheckListBox for a list box with
// this bit, and createWindowWidget passes it on to ListBoxWidget.
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
// LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER, so it brings general window styles along.
constexpr DWORD LBS_STANDARD = 0x00A00003;
constexpr int LB_ERR = -1;

// List view styles, extended styles, states and flags.
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
// The view kind is a number, with LVS_ICON being 0. LVS_LIST (3) includes the LVS_REPORT bit, so a
// plain bit test for report view would match it too.
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
// Extended list view styles are kept apart from the window style: 0x0004 is a check box here but
// LVS_SINGLESEL there.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Puts a one-based state image index into bits 12 to 15; 0 means no image. With LVS_EX_CHECKBOXES
// image 1 is unchecked and 2 is checked, so checked is 0x2000. An index above 15 would spill out
// of LVIS_STATEIMAGEMASK.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;

// Begins with the NMHDR, so the pointer a WM_NOTIFY handler receives can be cast to this type.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    // Compare the new and old state to learn what changed: ticking a box takes the state image
    // bits from 0x1000 to 0x2000, while selecting a row changes LVIS_SELECTED.
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;
using NM_LISTVIEW = NMLISTVIEW;

// Deriving from NMLISTVIEW lets a pointer to this record go wherever an LPNMLISTVIEW is expected.
struct NMITEMACTIVATE : NMLISTVIEW {
    UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// Progress bar styles.
constexpr DWORD PBS_SMOOTH = 0x01;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
// The "NO" flags each hold one thing back; passing 0 moves, sizes, reorders and activates all at
// once. To change only the size, pass SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE, which is 0x0016.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Owner-draw kinds, actions and states.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODS_NOACCEL = 0x0100;
constexpr UINT ODS_NOFOCUSRECT = 0x0200;

// WM_CTLCOLOR kinds.
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// DrawText flags.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
// In Win32 this and DT_BOTTOM take effect only together with DT_SINGLELINE.
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
// Measures only: the rectangle is adjusted to the text and nothing is drawn.
constexpr UINT DT_CALCRECT = 0x0400;
// Without this flag an ampersand is not shown but underlines the next character, and a doubled one
// gives a single ampersand. Set it for text that comes from data.
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

// Text alignment.
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// Contains the TA_RIGHT bit, as TA_BASELINE contains TA_BOTTOM. Mask with 6 or 24 and compare, or
// centred text is taken for right-aligned.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Pens and brushes.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int BLACK_BRUSH = 4;
// Stock brushes, pens and fonts share one run of indexes, so the number alone tells which object
// is meant.
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DEFAULT_GUI_FONT = 17;

// DrawFrameControl.
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
// State bits are added to a button kind: a checked radio button held down is 0x0004 | 0x0200 |
// 0x0400, or 0x0604.
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_FLAT = 0x4000;

// DrawState.
constexpr UINT DST_COMPLEX = 0x0000;
constexpr UINT DST_TEXT = 0x0001;
constexpr UINT DST_PREFIXTEXT = 0x0002;
constexpr UINT DST_ICON = 0x0003;
constexpr UINT DST_BITMAP = 0x0004;
constexpr UINT DSS_NORMAL = 0x0000;
// Added to a DST_ kind, which is a number in the low bits: a disabled icon is 0x0023.
constexpr UINT DSS_DISABLED = 0x0020;

// LoadImage.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
// In Win32 a shared image belongs to the system, and the caller must not destroy it.
constexpr UINT LR_SHARED = 0x8000;
// Macros, because a constexpr constant cannot be initialized through the reinterpret_cast in
// MAKEINTRESOURCE.
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
// String resources are stored in blocks of 16, and the block number is id / 16 + 1: string 100 is
// entry 4 of block 7.
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

// Menu flags.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_STRING = 0x0000;
// MF_ENABLED, MF_STRING and MF_BYCOMMAND are 0 and cannot be tested with &. An item is enabled
// when neither this bit nor MF_DISABLED is set.
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// Accelerator flags.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
// With FVIRTKEY the accelerator's key is a virtual key, otherwise a character. Ctrl+S is FVIRTKEY
// | FCONTROL (0x09) with key 0x53.
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// Hooks.
constexpr int WH_KEYBOARD = 2;
constexpr int HC_ACTION = 0;

// Virtual keys.
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
// The Alt key.
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_KANA = 0x15;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
// Function keys are consecutive: F5 is VK_F1 + 4, or 0x74. Letters and digits need no constants,
// as their key codes equal the ASCII capitals and digits.
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;

// System colours (GetSysColor).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
// WindowHost::routePaint fills its image with this colour before it sends WM_ERASEBKGND, so it
// shows wherever nothing else is painted.
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;

// PeekMessage.
constexpr UINT PM_NOREMOVE = 0x0000;
// Without this flag the message stays queued, and the next peek finds it again.
constexpr UINT PM_REMOVE = 0x0001;

// Standard dialog control ids.
constexpr int IDC_STATIC = -1;

// Cursors.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_NO MAKEINTRESOURCE(32648)

class CDC;
class CWnd;
namespace vq {
// What WM_CTLCOLOR carries: the control's paint context, the control and its kind.
struct CtlColorRequest {
    CDC* pDC;
    CWnd* pWnd;
    UINT nCtlColor;
};
} // namespace vq
