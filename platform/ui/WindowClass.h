#pragma once
// Window classes registered by name (RegisterClass, AfxRegisterClass): the
// class style, cursor and background brush a window of that class gets. A
// window made with such a name is a plain window of the layer; its class
// attributes are read back with GetClassInfo.
#include "platform/ui/WinUser.h"
#include "platform/win32/Handles.h"

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_SAVEBITS = 0x0800;

struct WNDCLASS {
    UINT style = 0;
    LRESULT (*lpfnWndProc)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
};

// FALSE for a class without a name, or one already registered (GetLastError: ERROR_CLASS_ALREADY_EXISTS).
BOOL RegisterClass(const WNDCLASS* lpWndClass);
BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR lpszClassName, WNDCLASS* lpWndClass);
BOOL UnregisterClass(LPCSTR lpszClassName, HINSTANCE hInstance);
// TRUE when the class exists already or is registered now.
BOOL AfxRegisterClass(WNDCLASS* lpWndClass);
