/*
 * Carries OLE failures as C++ exceptions and turns them into text or status codes. COleException
 * holds only a status, whose text is looked up when asked for, while COleDispatchException carries
 * the description, source and help data of a server or of the throwing code. The throw functions
 * allocate the exception and throw a pointer, so handlers must catch by pointer. Process goes the
 * other way, reducing a caught exception to a status.
 */
#include "platform/ole/OleException.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/Resource.h"
#include "platform/ole/Bstr.h"

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {

// Cuts the text to fit and always terminates it: with nMaxError 5, "Member not found." becomes
// "Memb". A cut text still returns TRUE; FALSE means there was no buffer to write to.
BOOL copyText(const CString& text, LPSTR lpszError, UINT nMaxError) {
    if (!lpszError || nMaxError == 0)
        return FALSE;
    size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), nMaxError - 1);
    std::memcpy(lpszError, static_cast<LPCSTR>(text), n);
    lpszError[n] = '\0';
    return TRUE;
}

struct StatusName {
    HRESULT hr;
    const char* text;
};

// statusText searches from the top and takes the first match, so the order is free as long as each
// code appears once.
const StatusName kStatusNames[] = {
    {S_OK, "The operation completed successfully."},
    {S_FALSE, "The operation completed with a false result."},
    {E_NOTIMPL, "Not implemented."},
    {E_NOINTERFACE, "No such interface supported."},
    {E_POINTER, "Invalid pointer."},
    {E_ABORT, "Operation aborted."},
    {E_FAIL, "Unspecified error."},
    {E_UNEXPECTED, "Catastrophic failure."},
    {E_ACCESSDENIED, "Access is denied."},
    {E_HANDLE, "Invalid handle."},
    {E_OUTOFMEMORY, "Not enough memory is available to complete this operation."},
    {E_INVALIDARG, "One or more arguments are invalid."},
    {DISP_E_UNKNOWNINTERFACE, "Unknown interface."},
    {DISP_E_MEMBERNOTFOUND, "Member not found."},
    {DISP_E_PARAMNOTFOUND, "Parameter not found."},
    {DISP_E_TYPEMISMATCH, "Type mismatch."},
    {DISP_E_UNKNOWNNAME, "Unknown name."},
    {DISP_E_NONAMEDARGS, "No named arguments."},
    {DISP_E_BADVARTYPE, "Bad variable type."},
    {DISP_E_EXCEPTION, "Exception occurred."},
    {DISP_E_OVERFLOW, "Out of present range."},
    {DISP_E_BADINDEX, "Invalid index."},
    {DISP_E_UNKNOWNLCID, "Unknown language."},
    {DISP_E_ARRAYISLOCKED, "Memory is locked."},
    {DISP_E_BADPARAMCOUNT, "Invalid number of parameters."},
    {DISP_E_PARAMNOTOPTIONAL, "Parameter not optional."},
    {DISP_E_NOTACOLLECTION, "Does not support a collection."},
    {DISP_E_DIVBYZERO, "Division by zero."},
    {TYPE_E_ELEMENTNOTFOUND, "Element not found."},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation."},
    {CLASS_E_CLASSNOTAVAILABLE, "The class factory cannot supply the requested class."},
    {REGDB_E_CLASSNOTREG, "Class not registered."},
    {CO_E_NOTINITIALIZED, "OLE has not been initialized."},
    {CO_E_CLASSSTRING, "Invalid class string."},
    {CO_E_APPNOTFOUND, "The application was not found."},
    {CO_E_DLLNOTFOUND, "The server module was not found."},
    {CO_E_SERVER_EXEC_FAILURE, "Server execution failed."},
    {RPC_E_DISCONNECTED, "The object invoked has disconnected from its clients."},
    {RPC_E_SERVERFAULT, "The server threw an exception."},
    {RPC_S_SERVER_UNAVAILABLE, "The RPC server is unavailable."},
    {RPC_S_CALL_FAILED, "The remote procedure call failed."},
};

} // namespace

CString vq::statusText(HRESULT hr) {
    for (const StatusName& s : kStatusNames)
        if (s.hr == hr)
            return CString(s.text);
    CString text;
    // A status without an entry is shown as its eight hex digits; the cast makes a negative
    // HRESULT print as its unsigned bit pattern.
    text.Format("Error 0x%08X.", static_cast<unsigned>(hr));
    return text;
}

BOOL COleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    // A bare status has no help topic, so the caller gets 0 instead of an unset value.
    if (pnHelpContext)
        *pnHelpContext = 0;
    return copyText(vq::statusText(m_sc), lpszError, nMaxError);
}

// Chooses by runtime class. COleDispatchException is registered directly under CException, so it
// does not match COleException and ends as E_UNEXPECTED; its own codes are not consulted.
SCODE COleException::Process(const CException* pAnyException) {
    if (!pAnyException)
        return E_UNEXPECTED;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(pAnyException)->m_sc;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return E_OUTOFMEMORY;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException)))
        return E_NOTIMPL;
    return E_UNEXPECTED;
}

// A help id of -1 stands for none and is stored as 0.
COleDispatchException::COleDispatchException(LPCSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_strDescription(lpszDescription),
      m_dwHelpContext(nHelpID == static_cast<UINT>(-1) ? 0 : nHelpID), m_scError(0) {}

BOOL COleDispatchException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext)
        *pnHelpContext = m_dwHelpContext;
    // The copy's result is ignored: the return value says whether there is a description, even
    // when no buffer was given. With an empty description, a supplied buffer still receives an
    // empty string.
    copyText(m_strDescription, lpszError, nMaxError);
    return !m_strDescription.IsEmpty();
}

void AfxThrowOleException(SCODE sc) {
    throw new COleException(sc);
}

void AfxThrowOleDispatchException(WORD wCode, LPCSTR lpszDescription, UINT nHelpID) {
    throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

void AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID) {
    CString description(vq::loadResourceString(nDescriptionID));
    // Without a help id of its own, the exception uses the string's id as help context, so
    // description 200 gives help context 200.
    if (nHelpID == static_cast<UINT>(-1))
        nHelpID = nDescriptionID;
    throw new COleDispatchException(description, nHelpID, wCode);
}

namespace {
// Copies the text before freeing the BSTR, then nulls the caller's pointer so that later cleanup
// of the same EXCEPINFO cannot free it twice.
CString takeText(BSTR& s) {
    CString text(vq::bstrToUtf8(s));
    SysFreeString(s);
    s = nullptr;
    return text;
}
} // namespace

void vq::throwDispatchException(EXCEPINFO& info) {
    // A server may postpone filling in the details until they are wanted, so this must run before
    // any field is read.
    if (info.pfnDeferredFillIn)
        info.pfnDeferredFillIn(&info);
    // Starts with an empty description and no help id; the lines below replace both from info. The
    // three strings in info are freed on the way, leaving null pointers.
    auto* e = new COleDispatchException(nullptr, 0, info.wCode);
    e->m_strSource = takeText(info.bstrSource);
    e->m_strDescription = takeText(info.bstrDescription);
    e->m_strHelpFile = takeText(info.bstrHelpFile);
    e->m_dwHelpContext = info.dwHelpContext;
    e->m_scError = info.scode;
    throw e;
}
