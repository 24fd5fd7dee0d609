/*
 * Defines the runtime class information that lets MFC create this frame dynamically.
 */
#include "platform/controls/SECWorksheetWnd.h"

IMPLEMENT_DYNCREATE(SECWorksheetWnd, CMDIChildWnd)
