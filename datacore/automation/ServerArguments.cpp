/*
 * Checks what automation clients pass in and prepares what they get back. Handlers turn a dispatch
 * pointer into an object of a known class, or test an index, before they touch the model; a failed
 * test ends in throwServerError, which raises a dispatch exception with a code, a message string
 * and usually the argument's position. Handlers depend on that exception to leave them, as they do
 * not test for failure afterwards. In the other direction, objects and texts are turned into
 * interface pointers and strings for the client.
 */
#include "datacore/automation/ServerArguments.h"

#include "datacore/model/MElement.h"
#include "datacore/model/QoSubsystemTable.h"

#include "platform/ole/Bstr.h"
#include "platform/ole/Variant.h"

// An unlisted code gives 0, so a new error code needs its own case here to have a message.
UINT vq::serverErrorStringId(WORD code) {
    switch (code) {
    case kNoResultList:
        return 11906;
    case kValueNotAcceptable:
        return 11901;
    case kIndexOutOfRange:
        return 11902;
    case kNullObject:
        return 11903;
    case kWrongType:
        return 11904;
    case kNoSubsystemTable:
        return 11910;
    default:
        return 0;
    }
}

void vq::throwServerError(WORD code, int position) {
    // These two codes are raised without a position; the argument is ignored for them.
    if (code == kNoResultList || code == kNoSubsystemTable)
        QfxThrowOleDispatchException(code, serverErrorStringId(code), 0);
    QfxThrowOleDispatchException(code, serverErrorStringId(code), 0, position);
}

// Automation marks an omitted optional argument this way, so the error code has to be tested along
// with the type.
bool vq::isMissingArgument(const VARIANT& v) {
    return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND;
}

BOOL vq::optionalFlag(const VARIANT& v, BOOL defaultValue, int position) {
    return optionalArgument<bool>(v, defaultValue != FALSE, position) ? TRUE : FALSE;
}

// Null comes back for a null pointer, for an interface that does not belong to a CCmdTarget of
// this program, and for an object of another class. Callers that must tell these apart test the
// pointer first.
CCmdTarget* vq::commandTargetOf(IDispatch* pDispatch, const CRuntimeClass* pClass) {
    CCmdTarget* target = pDispatch ? CCmdTarget::FromIDispatch(pDispatch) : nullptr;
    return target && target->IsKindOf(pClass) ? target : nullptr;
}

// With a nullCode of 0 a null pointer is not treated separately and raises wrongCode. The result
// is never null.
CCmdTarget* vq::objectArgument(IDispatch* pDispatch, const CRuntimeClass* pClass, int position, WORD nullCode,
                               WORD wrongCode) {
    if (!pDispatch && nullCode)
        throwServerError(nullCode, position);
    CCmdTarget* target = commandTargetOf(pDispatch, pClass);
    if (!target)
        throwServerError(wrongCode, position);
    return target;
}

CMElement* vq::elementArgument(IDispatch* pDispatch, int position, WORD nullCode, WORD wrongCode) {
    // The cast needs no further test because objectArgument has already matched the runtime class;
    // the class named here and the cast type must stay the same.
    return static_cast<CMElement*>(
        objectArgument(pDispatch, RUNTIME_CLASS(CMElement), position, nullCode, wrongCode));
}

CMElementList* vq::elementListArgument(IDispatch* pDispatch, int position, WORD nullCode, WORD wrongCode) {
    return static_cast<CMElementList*>(
        objectArgument(pDispatch, RUNTIME_CLASS(CMElementList), position, nullCode, wrongCode));
}

CQoSubsystemTable* vq::subsystemTableArgument(IDispatch* pDispatch, int position, WORD nullCode,
                                              WORD wrongCode) {
    return static_cast<CQoSubsystemTable*>(
        objectArgument(pDispatch, RUNTIME_CLASS(CQoSubsystemTable), position, nullCode, wrongCode));
}

// The count is exclusive: for 3, indexes 0 to 2 pass. A count of 0 refuses every index.
void vq::checkIndex(long index, long count, int position) {
    if (index < 0 || index >= count)
        throwServerError(kIndexOutOfRange, position);
}

void vq::checkNotNegative(long value, int position) {
    if (value < 0)
        throwServerError(kIndexOutOfRange, position);
}

// TRUE adds a reference for the client, who has to release it; a null target gives a null pointer.
IDispatch* vq::dispatchForCaller(CCmdTarget* pTarget) {
    return pTarget ? pTarget->GetIDispatch(TRUE) : nullptr;
}

BSTR vq::bstrForCaller(const CString& text) {
    return bstrFromUtf8(text.str());
}

// The position is fixed at 1, so this suits only members that take the class name as their first
// argument.
const CRuntimeClass* vq::runtimeClassArgument(const char* className) {
    const CRuntimeClass* pClass = CRuntimeClass::FromName(className);
    if (!pClass)
        throwServerError(kValueNotAcceptable, 1);
    return pClass;
}
