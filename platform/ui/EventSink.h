#pragma once
// Event sink maps: a control made by class id fires events (a dispatch id
// and its arguments) to the window that contains it, which looks them up in
// its chain of sink maps by control id and dispatch id and calls the handler.
// Arguments are coerced to the VTS_ codes listed for the entry as dispatch
// maps coerce theirs; by-reference codes reach the handler as pointers to the
// control's own storage.
//
//     BEGIN_EVENTSINK_MAP(CMyDialog, CDialog)
//         ON_EVENT(CMyDialog, 1020, 5, OnPoint, VTS_PI2 VTS_PI4 VTS_PI4)
//     END_EVENTSINK_MAP()
#include <vector>

#include "platform/ole/DispatchMap.h"

class CWnd;

namespace vq {

// Calls the handler with the entry's coerced arguments; FALSE when an argument cannot be coerced.
using EventHandler = BOOL (*)(CWnd* target, VARIANT* args, UINT count, const char* paramCodes);

struct EventSinkEntry {
    UINT controlId; // 0 ends the table
    DISPID dispid;
    const char* paramCodes;
    EventHandler handler;
};

struct EventSinkMap {
    const EventSinkMap* (*baseMap)(); // NULL for the root
    const EventSinkEntry* entries;
};

// Coerces args (natural order) in place to the codes; by-reference arguments are left as they are.
BOOL coerceEventArgs(VARIANT* args, UINT count, const char* paramCodes);

template <auto F> struct EventMethod;

template <class C, class R, class... A, R (C::*F)(A...)> struct EventMethod<F> {
    static BOOL call(CWnd* target, VARIANT* args, UINT count, const char* paramCodes) {
        if (count < sizeof...(A) || !coerceEventArgs(args, count, paramCodes))
            return FALSE;
        C* obj = static_cast<C*>(target);
        callHandler<void, A...>([obj](auto&&... a) { (obj->*F)(std::forward<decltype(a)>(a)...); }, args,
                                nullptr, std::index_sequence_for<A...>{});
        return TRUE;
    }
};

// Fires an event of the control (a window of the layer) to its parent window; args in natural order.
// TRUE when a handler took it.
BOOL fireControlEvent(HWND control, DISPID dispid, std::vector<VARIANT>& args);

} // namespace vq

#define DECLARE_EVENTSINK_MAP()                                                                              \
public:                                                                                                      \
    static const vq::EventSinkMap* GetThisEventSinkMap();                                                    \
    const vq::EventSinkMap* GetEventSinkMap() const override;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                                             \
    const vq::EventSinkMap* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); }              \
    const vq::EventSinkMap* theClass::GetThisEventSinkMap()                                                  \
    {                                                                                                        \
        using TheBaseClass = baseClass;                                                                      \
        static const vq::EventSinkEntry entries[] = {

#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams)                                                \
    {id, dispid, vtsParams, &vq::EventMethod<&theClass::pfnHandler>::call},

#define END_EVENTSINK_MAP()                                                                                  \
    {0, 0, nullptr, nullptr}                                                                                 \
    }                                                                                                        \
    ;                                                                                                        \
    static const vq::EventSinkMap map = {&TheBaseClass::GetThisEventSinkMap, &entries[0]};                  \
    return &map;                                                                                             \
    }
