#pragma once
// CDispatch: the holder of one remote object through which every automation
// client calls its server by member name. A call by name looks the member up
// (GetIDsOfNames), or takes its DISPID from a call of the same name made
// before on the same interface, and invokes it with a typed result. A name the server
// does not know makes the call do nothing: out forms leave their result as
// it was and value forms return their default (0, 0.0, "", NULL, FALSE,
// VT_EMPTY). A server exception is raised as COleDispatchException with the
// server's code and texts; any other failure, and a result that does not
// convert to the asked type, as COleException.
//
// Out forms by pointer type: short* (VT_I2), LONG* (VT_I4), double* (VT_R8),
// CString* (VT_BSTR), IDispatch** (VT_DISPATCH, the caller owns a
// reference), VARIANT* (the caller clears it); BOOL and DATE, whose C++
// types are those of LONG and double, have their own names
// (GetPropertyBool, CallMethodBool, GetPropertyDate).
#include "datacore/automation/DispParams.h"
#include "platform/mfc/String.h"
#include "platform/ole/OleDispatchDriver.h"

class CDispatch : public COleDispatchDriver {
public:
    CDispatch() = default;
    // Holds p without adding a reference.
    CDispatch(IDispatch* p, BOOL autoRelease) : COleDispatchDriver(p, autoRelease) {}
    // Holds the same interface with a reference of its own (auto-release TRUE).
    CDispatch(const CDispatch& other) = default;
    CDispatch& operator=(const CDispatch& other) {
        COleDispatchDriver::operator=(other);
        return *this;
    }
    ~CDispatch() = default;

    // The member's DISPID, or DISPID_UNKNOWN (-1) when there is no interface or no such member.
    DISPID GetIDOfName(const char* name);
    virtual void Invoke(DISPID dispid, WORD wFlags, DISPPARAMS* params, VARTYPE vtRet, void* pvRet);

    void GetProperty(DISPID dispid, DISPPARAMS* params, short* result);
    void GetProperty(DISPID dispid, DISPPARAMS* params, LONG* result);
    void GetProperty(DISPID dispid, DISPPARAMS* params, double* result);
    void GetProperty(DISPID dispid, DISPPARAMS* params, CString* result);
    void GetProperty(DISPID dispid, DISPPARAMS* params, IDispatch** result);
    void GetProperty(DISPID dispid, DISPPARAMS* params, VARIANT* result);
    void GetPropertyBool(DISPID dispid, DISPPARAMS* params, BOOL* result);
    void GetPropertyDate(DISPID dispid, DISPPARAMS* params, DATE* result);
    void GetProperty(const char* name, DISPPARAMS* params, short* result);
    void GetProperty(const char* name, DISPPARAMS* params, LONG* result);
    void GetProperty(const char* name, DISPPARAMS* params, double* result);
    void GetProperty(const char* name, DISPPARAMS* params, CString* result);
    void GetProperty(const char* name, DISPPARAMS* params, IDispatch** result);
    void GetProperty(const char* name, DISPPARAMS* params, VARIANT* result);
    void GetPropertyBool(const char* name, DISPPARAMS* params, BOOL* result);
    void GetPropertyDate(const char* name, DISPPARAMS* params, DATE* result);

    void PutProperty(DISPID dispid, DISPPARAMS* params);
    void PutProperty(const char* name, DISPPARAMS* params);

    void CallMethod(DISPID dispid, DISPPARAMS* params);
    void CallMethod(DISPID dispid, DISPPARAMS* params, short* result);
    void CallMethod(DISPID dispid, DISPPARAMS* params, LONG* result);
    void CallMethod(DISPID dispid, DISPPARAMS* params, double* result);
    void CallMethod(DISPID dispid, DISPPARAMS* params, CString* result);
    void CallMethod(DISPID dispid, DISPPARAMS* params, IDispatch** result);
    void CallMethod(DISPID dispid, DISPPARAMS* params, VARIANT* result);
    void CallMethodBool(DISPID dispid, DISPPARAMS* params, BOOL* result);
    void CallMethod(const char* name, DISPPARAMS* params);
    void CallMethod(const char* name, DISPPARAMS* params, short* result);
    void CallMethod(const char* name, DISPPARAMS* params, LONG* result);
    void CallMethod(const char* name, DISPPARAMS* params, double* result);
    void CallMethod(const char* name, DISPPARAMS* params, CString* result);
    void CallMethod(const char* name, DISPPARAMS* params, IDispatch** result);
    void CallMethod(const char* name, DISPPARAMS* params, VARIANT* result);
    void CallMethodBool(const char* name, DISPPARAMS* params, BOOL* result);

    short GetPropertyI2(const char* name, DISPPARAMS* params = nullptr);
    LONG GetPropertyI4(const char* name, DISPPARAMS* params = nullptr);
    double GetPropertyR8(const char* name, DISPPARAMS* params = nullptr);
    DATE GetPropertyDate(const char* name, DISPPARAMS* params = nullptr);
    CString GetPropertyString(const char* name, DISPPARAMS* params = nullptr);
    IDispatch* GetPropertyDispatch(const char* name, DISPPARAMS* params = nullptr);
    BOOL GetPropertyBool(const char* name, DISPPARAMS* params = nullptr);
    short CallMethodI2(const char* name, DISPPARAMS* params = nullptr);
    LONG CallMethodI4(const char* name, DISPPARAMS* params = nullptr);
    double CallMethodR8(const char* name, DISPPARAMS* params = nullptr);
    CString CallMethodString(const char* name, DISPPARAMS* params = nullptr);
    IDispatch* CallMethodDispatch(const char* name, DISPPARAMS* params = nullptr);
    BOOL CallMethodBool(const char* name, DISPPARAMS* params = nullptr);
    VARIANT CallMethodVariant(const char* name, DISPPARAMS* params = nullptr);

private:
    // The form by DISPID: the empty block for no block, the named argument of a put, then Invoke.
    void InvokeWith(DISPID dispid, WORD wFlags, DISPPARAMS* params, VARTYPE vtRet, void* pvRet);
    // The form by name: the member's DISPID as remembered from an earlier call
    // on the same interface, else looked up. A remembered member of a server
    // that has since ended is looked up again, and the call then does nothing
    // as a call on a name the server does not know.
    void InvokeByName(const char* name, WORD wFlags, DISPPARAMS* params, VARTYPE vtRet, void* pvRet);

    // The last few names called, with their members.
    struct KnownName {
        unsigned holding = 0; // m_nHolding when it was looked up
        IDispatch* target = nullptr;
        DISPID dispid = DISPID_UNKNOWN;
        char name[32] = {};
    };
    static constexpr int kKnownNames = 4;
    KnownName m_known[kKnownNames];
    int m_nNextKnown = 0;
};
