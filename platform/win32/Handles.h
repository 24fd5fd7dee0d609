#pragma once
// Opaque handles of the platform: kernel object handles (processes) and
// top-level window handles. Their values mean nothing outside the tables
// that hand them out.
#include "platform/win32/WinTypes.h"

using HANDLE = void*;
struct HWND__;
using HWND = HWND__*;

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
