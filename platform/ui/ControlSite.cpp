// The control site of windows made by class id: calls on the control's
// automation interface, which its widget hands out.
#include <cstdarg>

#include "platform/ole/OleDispatchDriver.h"
#include "platform/ole/OleException.h"
#include "platform/ui/WindowHost.h"
#include "platform/ui/Wnd.h"

namespace {

// A driver over the control's interface that does not release it.
COleDispatchDriver controlDriver(const CWnd& wnd)
{
    vq::WindowHost* h = wnd.host();
    IDispatch* dispatch = h ? h->controlDispatch() : nullptr;
    if (!dispatch)
        AfxThrowOleException(E_NOINTERFACE);
    return COleDispatchDriver(dispatch, FALSE);
}

} // namespace

void CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...)
{
    COleDispatchDriver driver = controlDriver(*this);
    va_list args;
    va_start(args, pbParamInfo);
    try {
        driver.InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void CWnd::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    controlDriver(*this).GetProperty(dwDispID, vtProp, pvProp);
}
