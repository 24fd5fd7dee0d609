/*
 * Each control builder picks a window class and its type bits, then passes through control(),
 * which fills a DialogItem value. dialog() fills the caption, frame style and font of the
 * enclosing template and adds no controls. Everything here is returned by value, and no window is
 * created.
 */
#pragma once
// Builders of dialog template items, one per statement of a resource script
// (PUSHBUTTON, LTEXT, EDITTEXT, ...): the item is a visible child control
// with the statement's usual styles, in dialog units.
#include <string>

#include "platform/mfc/Resource.h"
#include "platform/ui/WinUser.h"

namespace vq::dlg {

inline DialogItem control(std::string text, UINT id, std::string windowClass, DWORD style, short x, short y, short cx,
                          short cy, DWORD exStyle = 0)
{
    DialogItem item;
    item.windowClass = std::move(windowClass);
    item.text = std::move(text);
    item.id = id;
    // The child and visible bits are ORed in last, so a caller's style can add bits but cannot
    // make a hidden control. To start hidden, WS_VISIBLE has to be cleared in the returned item.
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.exStyle = exStyle;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

// The button type is a number in the low bits of the style, not a set of flags. The style argument
// should therefore carry only other bits, such as WS_GROUP or WS_DISABLED.
inline DialogItem pushButton(std::string text, UINT id, short x, short y, short cx, short cy, DWORD style = 0)
{
    return control(std::move(text), id, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}

inline DialogItem defPushButton(std::string text, UINT id, short x, short y, short cx, short cy, DWORD style = 0)
{
    return control(std::move(text), id, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}

inline DialogItem ownerDrawButton(std::string text, UINT id, short x, short y, short cx, short cy, DWORD style = 0)
{
    return control(std::move(text), id, "BUTTON", BS_OWNERDRAW | WS_TABSTOP | style, x, y, cx, cy);
}

inline DialogItem autoCheckBox(std::string text, UINT id, short x, short y, short cx, short cy, DWORD style = 0)
{
    return control(std::move(text), id, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | style, x, y, cx, cy);
}

// No WS_TABSTOP: the box is only a frame with a label, so the Tab key passes it by.
inline DialogItem groupBox(std::string text, UINT id, short x, short y, short cx, short cy)
{
    return control(std::move(text), id, "BUTTON", BS_GROUPBOX, x, y, cx, cy);
}

inline DialogItem ltext(std::string text, UINT id, short x, short y, short cx, short cy, DWORD style = 0)
{
    return control(std::move(text), id, "STATIC", SS_LEFT | style, x, y, cx, cy);
}

inline DialogItem ctext(std::string text, UINT id, short x, short y, short cx, short cy, DWORD style = 0)
{
    return control(std::move(text), id, "STATIC", SS_CENTER | style, x, y, cx, cy);
}

inline DialogItem rtext(std::string text, UINT id, short x, short y, short cx, short cy, DWORD style = 0)
{
    return control(std::move(text), id, "STATIC", SS_RIGHT | style, x, y, cx, cy);
}

// An icon static showing the icon resource iconId.
inline DialogItem icon(UINT iconId, UINT id, short x, short y)
{
    // The text carries the resource id in the "#number" notation: iconId 128 becomes "#128". The
    // size is fixed in dialog units.
    return control("#" + std::to_string(iconId), id, "STATIC", SS_ICON, x, y, 21, 20);
}

// A picture static showing the bitmap resource bitmapId, drawn into the control's rectangle.
inline DialogItem picture(UINT bitmapId, UINT id, short x, short y, short cx, short cy) {
    return control("#" + std::to_string(bitmapId), id, "STATIC", SS_BITMAP, x, y, cx, cy);
}

// A style given here replaces the default instead of adding to it. Passing ES_PASSWORD alone loses
// ES_AUTOHSCROLL, so pass both to keep the scrolling.
inline DialogItem editText(UINT id, short x, short y, short cx, short cy, DWORD style = ES_AUTOHSCROLL)
{
    return control("", id, "EDIT", style | WS_BORDER | WS_TABSTOP, x, y, cx, cy, WS_EX_CLIENTEDGE);
}

// The default holds the combo box type. For a sorted list pass CBS_DROPDOWNLIST | CBS_SORT, not
// CBS_SORT alone.
inline DialogItem comboBox(UINT id, short x, short y, short cx, short cy, DWORD style = CBS_DROPDOWNLIST)
{
    return control("", id, "COMBOBOX", style | WS_VSCROLL | WS_TABSTOP, x, y, cx, cy);
}

inline DialogItem listView(UINT id, short x, short y, short cx, short cy, DWORD style = LVS_REPORT)
{
    return control("", id, "SysListView32", style | WS_BORDER | WS_TABSTOP, x, y, cx, cy);
}

inline DialogItem listBox(UINT id, short x, short y, short cx, short cy, DWORD style = LBS_NOTIFY)
{
    return control("", id, "LISTBOX", style | WS_BORDER | WS_VSCROLL | WS_TABSTOP, x, y, cx, cy);
}

inline DialogItem progress(UINT id, short x, short y, short cx, short cy, DWORD style = 0)
{
    return control("", id, "msctls_progress32", style | WS_BORDER, x, y, cx, cy);
}

// A dialog: a pop-up with caption and system menu unless the style says otherwise.
inline DialogTemplate dialog(std::string caption, short x, short y, short cx, short cy,
                             DWORD style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                             std::string fontName = "ＭＳ Ｐゴシック", int pointSize = 9)
{
    DialogTemplate t;
    // DS_SETFONT marks the font fields as valid, so it is added even when the caller replaces the
    // whole style.
    t.style = style | DS_SETFONT;
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;
    t.caption = std::move(caption);
    t.fontName = std::move(fontName);
    t.pointSize = pointSize;
    return t;
}

} // namespace vq::dlg
