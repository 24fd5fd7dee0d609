#pragma once
// CQoCOMObject: the base of every client wrapper of a remote object. It
// owns one reference to the object through its CDispatch; copies own one
// each. The layout is the same in the library and the application, which
// both build this class.
//
// The helpers below make one wrapper operation one late-bound call:
//   return vq::callByName(*this, &CDispatch::GetPropertyR8, "Value", {vq::argI4(band)});
// builds the argument block (argument 0 first), takes a counted copy of the
// wrapper's dispatch, calls the given form of CDispatch by member name and
// lets the copy and the block go.
#include <initializer_list>

#include "datacore/automation/Dispatch.h"

class CQoCOMObject {
public:
    CQoCOMObject() = default;
    CQoCOMObject(const CQoCOMObject& other) = default; // the copy holds a reference of its own
    CQoCOMObject& operator=(const CQoCOMObject& other) {
        m_dispatch = other.m_dispatch;
        return *this;
    }
    virtual ~CQoCOMObject() = default;

    // A counted copy of the held dispatch; raises a dispatch exception with
    // code 2 "QO_COM:Null Dispatch" when nothing is held.
    CDispatch GetDispatch() const;
    // Holds the given object; the argument's own reference goes with it, so
    // the wrapper ends with exactly one.
    void SetDispatch(CDispatch dispatch) { m_dispatch = dispatch; }

protected:
    CDispatch m_dispatch;
};

namespace vq {

// The dispatch exception of a wrapper that holds no object: code 2 "QO_COM:Null Dispatch".
[[noreturn]] void throwNullDispatch();

// One argument of a call by name: the type it is sent as and its value.
struct DispArg {
    VARTYPE vt;
    union Value {
        short i2;
        LONG i4;
        int n;
        double r8;
        BOOL flag;         // sent as VARIANT_BOOL -1 or 0
        const char* text;  // sent as a new BSTR owned by the argument block
        IDispatch* object; // sent as it stands, without a reference
    } value;
};

inline DispArg argI2(short v) {
    return {VT_I2, {.i2 = v}};
}
inline DispArg argI4(LONG v) {
    return {VT_I4, {.i4 = v}};
}
inline DispArg argInt(int v) {
    return {VT_INT, {.n = v}};
}
inline DispArg argR8(double v) {
    return {VT_R8, {.r8 = v}};
}
inline DispArg argBool(BOOL v) {
    return {VT_BOOL, {.flag = v}};
}
inline DispArg argString(const char* v) {
    return {VT_BSTR, {.text = v}};
}
// Another wrapper's remote object as its bare interface pointer. The wrapper
// is asked now, so that an empty wrapper (or none at all) raises "QO_COM:Null
// Dispatch" before anything is sent.
DispArg argObject(const CQoCOMObject* wrapper);

// Sets the arguments into the block by position, argument 0 first.
void setArgs(CDispParams& params, std::initializer_list<DispArg> args);

// One call by member name on the wrapper's object through the given form of
// CDispatch (a value form such as GetPropertyI4, or PutProperty/CallMethod).
// The wrapper's dispatch is taken after the arguments are set, so an empty
// wrapper raises before anything is sent.
template <class R>
R callByName(const CQoCOMObject& target, R (CDispatch::*form)(const char*, DISPPARAMS*), const char* member,
             std::initializer_list<DispArg> args = {}) {
    CDispParams params(static_cast<int>(args.size()));
    setArgs(params, args);
    return (target.GetDispatch().*form)(member, &params);
}

// Hands a returned object, whose reference now belongs to the client, to
// out: FALSE and out unchanged when no object came back, TRUE otherwise.
// Without an out-wrapper the reference is released at once.
BOOL attachObject(IDispatch* object, CQoCOMObject* out);

} // namespace vq
