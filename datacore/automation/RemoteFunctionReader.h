#pragma once
// Reads a remote frequency function through its dispatch interface, for the
// copies that the function classes make of one. Each member's id is looked up
// once, and the value loops then only invoke by id with argument blocks that
// are reused, so that copying a large function costs one call per value and
// nothing else. A member that the source lacks reads as 0 (or as the empty
// text); a failed call raises as CDispatch raises.
#include "datacore/automation/DispParams.h"
#include "datacore/automation/Dispatch.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/String.h"

class CQoSubsystemTable;

namespace vq {

class RemoteFunctionReader {
public:
    // Takes over the caller's reference to the source, released with the reader.
    explicit RemoteFunctionReader(IDispatch* pSource) : m_source(pSource, TRUE) {}

    bool hasSource() const { return m_source.m_lpDispatch != nullptr; }
    DISPID id(const char* name) { return m_source.GetIDOfName(name); }

    // A count property; false when the source answers a negative count.
    bool readCount(const char* name, UINT& count);
    // Whether a x b x c values fit one function (at least one band counted).
    static bool countsFit(UINT nFreq, UINT b, UINT c = 1);

    double value(DISPID member, LONG a);
    double value(DISPID member, LONG a, LONG b);
    double value(DISPID member, LONG a, LONG b, LONG c);
    CString text(DISPID member, LONG a);

    // Fills a table with text(member, j) for j below count (made when there is none).
    void readNames(DISPID member, UINT count, CQoSubsystemTable& table);

private:
    CDispatch m_source;
    CDispParams m_one{1};
    CDispParams m_two{2};
    CDispParams m_three{3};
};

// Runs body(reader) over the source, whose reference it takes over. FALSE
// without a source; an MFC exception raised by a call (dispatch or OLE
// exception) ends the copy with FALSE, and what was copied before stays.
template <class Body> BOOL copyRemoteFunction(IDispatch* pSource, Body&& body) {
    RemoteFunctionReader source(pSource);
    if (!source.hasSource())
        return FALSE;
    try {
        return body(source);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

} // namespace vq
