#pragma once
// The clipboard: text (CF_TEXT) in UTF-8, shared with the desktop's
// clipboard through Qt. Writes are reported to the UI driver.
#include "platform/ui/WinUser.h"
#include "platform/win32/GlobalMemory.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;

BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Takes ownership of hMem (a global block holding NUL-terminated UTF-8 text).
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The clipboard's block, valid until the clipboard changes; NULL without text.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
