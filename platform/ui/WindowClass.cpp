/*
 * Keeps a process-wide table of window classes by name, filled by registration and read back as
 * copies. Names are matched exactly, including case, and the instance handle plays no part in the
 * lookup.
 */
#include "platform/ui/WindowClass.h"

#include <map>
#include <string>

#include "platform/win32/Process.h"

constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;

namespace {

std::map<std::string, WNDCLASS>& classes()
{
    static std::map<std::string, WNDCLASS> c;
    return c;
}

} // namespace

BOOL RegisterClass(const WNDCLASS* lpWndClass)
{
    if (!lpWndClass || !lpWndClass->lpszClassName || !*lpWndClass->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto [it, added] = classes().emplace(lpWndClass->lpszClassName, *lpWndClass);
    if (!added) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return FALSE;
    }
    // Points the stored name at the map's own key, so the caller's name buffer may go away after
    // the call.
    it->second.lpszClassName = it->first.c_str();
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR lpszClassName, WNDCLASS* lpWndClass)
{
    auto it = lpszClassName ? classes().find(lpszClassName) : classes().end();
    if (it == classes().end())
        return FALSE;
    if (lpWndClass)
        *lpWndClass = it->second;
    return TRUE;
}

BOOL UnregisterClass(LPCSTR lpszClassName, HINSTANCE)
{
    return lpszClassName && classes().erase(lpszClassName) ? TRUE : FALSE;
}

BOOL AfxRegisterClass(WNDCLASS* lpWndClass)
{
    // A null output pointer turns GetClassInfo into a mere test for existence, so registering a
    // class twice succeeds and keeps the first attributes.
    if (lpWndClass && GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, nullptr))
        return TRUE;
    return RegisterClass(lpWndClass);
}
