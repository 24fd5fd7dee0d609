// Events of contained controls delivered through the containing window's sink maps.
#include "platform/ui/EventSink.h"

#include "platform/mfc/Exception.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/WindowHost.h"
#include "platform/ui/Wnd.h"

// Walks the arguments and codes in step and stops at the shorter list, so surplus arguments, and
// all of them when paramCodes is null, stay as they came. On FALSE the arguments before the
// failing one may already be converted.
BOOL vq::coerceEventArgs(VARIANT* args, UINT count, const char* paramCodes)
{
    for (UINT i = 0; i < count && paramCodes && paramCodes[i]; ++i) {
        VARTYPE vt = varTypeOfParamCode(static_cast<unsigned char>(paramCodes[i]));
        if (vt & VT_BYREF) {
            // The handler writes into the control's storage, which must be of the listed type.
            if (args[i].vt != vt)
                return FALSE;
            continue;
        }
        if (args[i].vt == vt)
            continue;
        // The conversion goes into a separate variant, so a failed one leaves args[i] intact. On
        // success the old value is cleared first and the plain copy hands over what coerced holds,
        // which is why coerced itself is not cleared.
        VARIANT coerced;
        VariantInit(&coerced);
        if (FAILED(VariantChangeType(&coerced, &args[i], 0, vt)))
            return FALSE;
        VariantClear(&args[i]);
        args[i] = coerced;
    }
    return TRUE;
}

BOOL vq::fireControlEvent(HWND control, DISPID dispid, std::vector<VARIANT>& args)
{
    WindowHost* host = WindowHost::fromHandle(control);
    if (!host || host->windowDestroyed)
        return FALSE;
    WindowHost* parent = host->parentHost();
    CWnd* target = parent ? parent->wnd : nullptr;
    if (!target)
        return FALSE;
    // The search runs from the window's own class towards the root and stops at the first match,
    // so a derived entry hides a base entry for the same control and event.
    for (const EventSinkMap* map = target->GetEventSinkMap(); map; map = map->baseMap ? map->baseMap() : nullptr)
        for (const EventSinkEntry* e = map->entries; e && e->handler; ++e)
            if (e->controlId == host->ctrlId && e->dispid == dispid) {
                // A handler's exception ends the event as the framework ends a command.
                try {
                    return e->handler(target, args.data(), static_cast<UINT>(args.size()), e->paramCodes);
                } catch (CException* ex) {
                    if (!ex->IsKindOf(RUNTIME_CLASS(CUserException)))
                        ex->ReportError(MB_OK | MB_ICONEXCLAMATION, AFX_IDP_COMMAND_FAILURE);
                    ex->Delete();
                    // The event counts as taken although its handler threw.
                    return TRUE;
                }
            }
    return FALSE;
}
