#pragma once
// The one-window-at-a-time rule of the loading and progress windows: Show
// returns the window that exists, or makes one modeless over the parent (the
// main window when there is none) and shows it; the window clears the
// instance pointer when it deletes itself after its destruction.
#include "platform/ui/Dialog.h"
#include "platform/ui/WinApp.h"

namespace vq {

template <class Window, class Make>
Window* showSingleWindow(Window*& instance, Make make, UINT templateId, CWnd* pParent)
{
    if (instance)
        return instance;
    Window* window = make();
    if (!window->Create(templateId, pParent ? pParent : AfxGetMainWnd())) {
        delete static_cast<CWnd*>(window); // the window classes keep their destructors to themselves
        return nullptr;
    }
    instance = window;
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    return window;
}

} // namespace vq
