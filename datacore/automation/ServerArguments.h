#pragma once
// What every automation member of the data core's classes does with its
// arguments and results: optional arguments take their default when the
// caller leaves them out and are otherwise converted strictly; object
// arguments must be command targets of this process of the expected class;
// refused arguments raise a dispatch exception whose text is the host's
// string resource formatted with the argument's 1-based position; objects go
// out as their IDispatch with a reference added for the caller.
#include "datacore/automation/AutomationHelpers.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/ole/OleTypes.h"

class CMElement;
class CMElementList;
class CQoSubsystemTable;

namespace vq {

// The error codes of the server interfaces.
enum ServerError : WORD {
    kNoResultList = 1,       // a result list could not be made (no position)
    kValueNotAcceptable = 2, // negative size, unknown class name, object of the wrong kind in a list
    kIndexOutOfRange = 3,
    kNullObject = 4,
    kWrongType = 5,         // an optional argument that does not convert, an object of the wrong class
    kNoSubsystemTable = 10, // a data set without a table to copy names into (no position)
};

// The host's string resource that describes a code.
UINT serverErrorStringId(WORD code);

// Raises the dispatch exception of a code; codes 1 and 10 pass no position.
[[noreturn]] void throwServerError(WORD code, int position = 0);

// An optional argument that the caller left out.
bool isMissingArgument(const VARIANT& v);

// An optional argument: its default when left out, otherwise its strict
// conversion (by-reference values allowed); a failed conversion is code 5 at
// the argument's position.
template <class T> T optionalArgument(const VARIANT& v, T defaultValue, int position) {
    if (isMissingArgument(v))
        return defaultValue;
    T value{};
    if (FAILED(VariantToXXX(&v, &value, 1)))
        throwServerError(kWrongType, position);
    return value;
}

// A BOOL flag: sent as VT_BOOL.
BOOL optionalFlag(const VARIANT& v, BOOL defaultValue, int position);

// The command target of this process behind an interface, when it is of the class; NULL otherwise.
CCmdTarget* commandTargetOf(IDispatch* pDispatch, const CRuntimeClass* pClass);

// An object argument of a class: code nullCode when the pointer is NULL (0:
// NULL counts as an object of the wrong kind), wrongCode when it is not a
// command target of this process of the class.
CCmdTarget* objectArgument(IDispatch* pDispatch, const CRuntimeClass* pClass, int position, WORD nullCode,
                           WORD wrongCode);
CMElement* elementArgument(IDispatch* pDispatch, int position, WORD nullCode, WORD wrongCode);
CMElementList* elementListArgument(IDispatch* pDispatch, int position, WORD nullCode, WORD wrongCode);
CQoSubsystemTable* subsystemTableArgument(IDispatch* pDispatch, int position, WORD nullCode, WORD wrongCode);

// Code 3 at the position unless 0 <= index < count.
void checkIndex(long index, long count, int position);
// Code 3 at the position unless 0 <= value.
void checkNotNegative(long value, int position);

// The object's IDispatch with a reference added for the caller; NULL for no object.
IDispatch* dispatchForCaller(CCmdTarget* pTarget);

// A new BSTR of the text, for the caller to free.
BSTR bstrForCaller(const CString& text);

// The serializable runtime class of exactly this name; code 2 at position 1 when there is none.
const CRuntimeClass* runtimeClassArgument(const char* className);

} // namespace vq
