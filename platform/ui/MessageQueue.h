#pragma once
// The thread's message queue and pumps. PostMessage queues a message; it runs
// after the handler that posted it has returned, when the event loop or a
// pump gets to it. A pump (PeekMessage, IsDialogMessage, TranslateMessage,
// DispatchMessage) may be run from inside any handler: what arrives then,
// commands included, is dispatched from inside it. Each round of PeekMessage
// calls (until one finds nothing) is one pump for the UI driver.
#include <cstddef>

#include "platform/ui/WinUser.h"

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Waits for a message; FALSE for WM_QUIT.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
// Dialog keys for the dialog hDlg: Esc is IDCANCEL, Enter the focused push
// button or the default button. TRUE when the message was for the dialog and handled.
BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg);
void PostQuitMessage(int nExitCode);

namespace vq {
// Runs the posted messages and the window events that are waiting, without waiting for more.
void processPendingMessages();
// Runs the message loop until WM_QUIT and returns its exit code.
int runMessageLoop();
bool isQuitPosted();
// Forgets a posted WM_QUIT (tests that run several loops).
void clearQuit();
size_t postedMessageCount();
} // namespace vq
