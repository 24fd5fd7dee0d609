/*
 * Gives client wrappers their counted access to the remote object, fills argument blocks from
 * typed values and passes returned objects on, raising one fixed exception where a wrapper holds
 * nothing.
 */
#include "datacore/automation/QoCOMObject.h"

#include "platform/ole/OleException.h"

CDispatch CQoCOMObject::GetDispatch() const {
    if (!m_dispatch.m_lpDispatch)
        vq::throwNullDispatch();
    return m_dispatch;
}

namespace vq {

void throwNullDispatch() {
    AfxThrowOleDispatchException(2, "QO_COM:Null Dispatch", 0);
}

DispArg argObject(const CQoCOMObject* wrapper) {
    if (!wrapper)
        throwNullDispatch();
    // The counted copy goes again at once: the server receives the bare pointer.
    return {VT_DISPATCH, {.object = wrapper->GetDispatch().m_lpDispatch}};
}

void setArgs(CDispParams& params, std::initializer_list<DispArg> args) {
    int i = 0;
    for (const DispArg& arg : args) {
        if (arg.vt == VT_BSTR)
            params.SetString(i, arg.value.text);
        else if (arg.vt == VT_BOOL)
            params.SetBool(i, arg.value.flag);
        else
            params.SetArg(i, arg.vt, &arg.value);
        ++i;
    }
}

BOOL attachObject(IDispatch* object, CQoCOMObject* out) {
    if (!object)
        return FALSE;
    // Takes over the returned reference without adding one and releases it on leaving the scope; a
    // wrapper in out keeps a reference of its own.
    CDispatch owner(object, TRUE);
    if (out)
        out->SetDispatch(owner);
    return TRUE;
}

} // namespace vq
