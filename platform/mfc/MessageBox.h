#pragma once
// AfxMessageBox and the one hook through which every message box passes, so
// that the window layer can show real boxes and tests can answer and record them.
#include <functional>
#include <string>

#include "platform/win32/WinTypes.h"

struct MessageBoxRequest {
    std::string text;
    UINT type = MB_OK;   // MB_* button, icon and default flags
    UINT promptId = 0;   // string id when shown by id, else 0
};

namespace vq {
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
// Installs the hook and returns the previous one. With no hook installed a box
// is written to standard error and answered with its default button.
MessageBoxHook setMessageBoxHook(MessageBoxHook hook);
// The answer a box gets when nobody is there to press a button.
int defaultMessageBoxAnswer(UINT type);
// Told of every AfxMessageBox as it opens, before anyone answers it: whoever stands for the engineer's
// other windows sees the moments the program waits on the engineer. Returns a key for the removal.
using MessageBoxObserver = std::function<void(const MessageBoxRequest&)>;
int addMessageBoxObserver(MessageBoxObserver observer);
void removeMessageBoxObserver(int key);
} // namespace vq

int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
