#pragma once
// CQoCOMObject: the base of every client wrapper of a remote object. It
// owns one reference to the object through its CDispatch; copies own one
// each. The layout is the same in the library and the application, which
// both build this class.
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
