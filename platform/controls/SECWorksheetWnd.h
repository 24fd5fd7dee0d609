#pragma once
// SECWorksheetWnd: the worksheet-style MDI child frame that the data viewer
// frames derive from. It adds nothing to the MDI child frame's behaviour;
// what it sets up it does in its constructor, because derived frames call
// CMDIChildWnd::OnCreate directly.
#include "platform/ui/MDIFrameWnd.h"

class SECWorksheetWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(SECWorksheetWnd)
public:
    SECWorksheetWnd() = default;
};
