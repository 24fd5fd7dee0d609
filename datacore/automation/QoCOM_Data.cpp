/*
 * Reads and edits a remote data set through calls by member name, turning the automation types of
 * the answers into plain C++ and MFC types. Scalars need only a cast, a date is rebuilt as local
 * time, and a list of connected subsystems arrives as a variant holding a string array. That array
 * passes through appendNames into a string list, from which the table overload of GetConnections
 * then fills its table. No answer is cached, so a caller that needs several values in agreement
 * must make sure the data set does not change between calls.
 */
#include "datacore/automation/QoCOM_Data.h"

#include "datacore/model/QoSubsystemTable.h"
#include "platform/mfc/List.h"
#include "platform/mfc/Time.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/OleVariant.h"
#include "platform/ole/SafeArray.h"

using namespace vq;

UINT CQoCOM_Data::GetSerialNumber() const {
    // The serial number travels as a signed VT_I4 and the cast restores the unsigned value:
    // 4294967295 arrives as -1 and comes out as 4294967295 again.
    return static_cast<UINT>(callByName(*this, &CDispatch::GetPropertyI4, "SerialNumber"));
}

time_t CQoCOM_Data::GetTimeCreated() const {
    COleDateTime created(callByName(*this, &CDispatch::GetPropertyDate, "DateCreated"));
    // Before 1900 (the empty answer is 1899-12-30) there is no CTime to make.
    if (created.GetStatus() != COleDateTime::valid || created.GetYear() < 1900)
        return 0;
    // The final -1 leaves it to the C runtime to decide whether daylight saving applied on that
    // date; a fixed 0 or 1 would shift times by an hour for part of the year.
    CTime time(created.GetYear(), created.GetMonth(), created.GetDay(), created.GetHour(),
               created.GetMinute(), created.GetSecond(), -1);
    return time.GetTime();
}

int CQoCOM_Data::GetFreqCount() const {
    return callByName(*this, &CDispatch::GetPropertyI4, "FreqCount");
}

double CQoCOM_Data::GetFreq(int band) const {
    return callByName(*this, &CDispatch::GetPropertyR8, "Freq", {argI4(band)});
}

// Three separate calls fill the three results in turn, so an exception from the second or third
// leaves the earlier ones already overwritten.
void CQoCOM_Data::GetFreqInfo(int& type, double& start, double& end) const {
    type = callByName(*this, &CDispatch::GetPropertyI2, "FreqDomainType");
    start = callByName(*this, &CDispatch::GetPropertyR8, "StartFreq");
    end = callByName(*this, &CDispatch::GetPropertyR8, "EndFreq");
}

void CQoCOM_Data::SetFreqInfo(int type, double start, double end) {
    // The type goes out as VT_I2, the type that the server's dispatch map declares, so it must fit
    // in 16 bits.
    callByName(*this, &CDispatch::CallMethod, "SetFreqInfo",
               {argI2(static_cast<short>(type)), argR8(start), argR8(end)});
}

int CQoCOM_Data::GetSubsystemCount() const {
    return callByName(*this, &CDispatch::GetPropertyI4, "SubsystemCount");
}

CString CQoCOM_Data::GetSubsystem(int index) const {
    return callByName(*this, &CDispatch::GetPropertyString, "Subsystem", {argI4(index)});
}

BOOL CQoCOM_Data::GetSubsystemTable(CQoCOM_SubsystemTable* out) const {
    return attachObject(callByName(*this, &CDispatch::GetPropertyDispatch, "SubsystemTable"), out);
}

void CQoCOM_Data::SetSubsystemTable(CQoCOM_SubsystemTable* pTable) {
    callByName(*this, &CDispatch::PutProperty, "SubsystemTable", {argObject(pTable)});
}

BYTE CQoCOM_Data::GetConnectionType(const char* a, const char* b, int band) const {
    short type = callByName(*this, &CDispatch::CallMethodI2, "ConnectionType",
                            {argString(a), argString(b), argI4(band)});
    // The mask drops the sign extension of the 16-bit answer: -1 becomes 255, and 0x0103 becomes
    // 3.
    return static_cast<BYTE>(type & 0xFF);
}

namespace {
// The names of a one-dimensional string array, appended in index order.
void appendNames(const VARIANT& names, CStringList& out) {
    // Only an exact one-dimensional BSTR array is read. The server answers VT_EMPTY when nothing
    // is connected, and that ends here with the list unchanged.
    if (names.vt != (VT_ARRAY | VT_BSTR) || !names.parray || SafeArrayGetDim(names.parray) != 1)
        return;
    // These starting bounds describe an empty range, so the loop does not run if the bounds cannot
    // be read. Reading both bounds also admits arrays that do not start at 0: bounds 1 and 3 give
    // three names.
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(names.parray, 1, &lower);
    SafeArrayGetUBound(names.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        // SafeArrayGetElement hands back a copy of the string, which this loop owns and must free
        // once it is converted. A failed read stops the loop but keeps the names appended so far.
        BSTR name = nullptr;
        if (FAILED(SafeArrayGetElement(names.parray, &i, &name)))
            break;
        out.AddTail(CString(vq::bstrToUtf8(name)));
        SysFreeString(name);
    }
}
} // namespace

void CQoCOM_Data::GetConnections(const char* name, int band, BYTE type, CStringList& out) const {
    VARIANT answer = callByName(*this, &CDispatch::CallMethodVariant, "GetConnections2",
                                {argString(name), argI4(band), argI2(static_cast<short>(type))});
    COleVariant names; // frees the answer
    // Attach takes over the contents of the variant without copying them, so answer must not be
    // cleared as well. The array stays alive until names goes out of scope, after appendNames has
    // copied the strings.
    names.Attach(answer);
    appendNames(names, out);
}

void CQoCOM_Data::GetConnections(const char* name, int band, BYTE type, CQoSubsystemTable& out) const {
    // The 10 is the list's allocation block size, not a limit on the number of names.
    CStringList names(10);
    GetConnections(name, band, type, names);
    // GetNext returns the current name and moves pos on; pos becomes null after the last name and
    // is null from the start for an empty list.
    for (POSITION pos = names.GetHeadPosition(); pos;)
        out.Add(names.GetNext(pos));
}

BOOL CQoCOM_Data::CreateConnectionInfo(CQoCOM_SubsystemTable* pTable) {
    return callByName(*this, &CDispatch::CallMethodBool, "CreateConnectionInfo", {argObject(pTable)});
}

BOOL CQoCOM_Data::UpdateConnectionInfo() {
    return callByName(*this, &CDispatch::CallMethodBool, "UpdateConnectionInfo");
}
