#pragma once
// The current thread's main window as the layers below the window layer see
// it: a target for synchronous messages. The window layer installs the sender.
#include <functional>

#include "platform/win32/WinTypes.h"

namespace vq {
using MessageSender = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;
// Installs the sender and returns the previous one.
MessageSender setMainWindowSender(MessageSender sender);
// A sender to the current main window; empty when there is none.
MessageSender mainWindowSender();
} // namespace vq
