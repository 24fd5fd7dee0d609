#pragma once
// The exceptions of automation calls: COleException carries a failing status
// (HRESULT); COleDispatchException carries what a server reported for a
// member that raised an exception (code, texts, help context, status).
// Both are thrown by pointer, as every exception of the framework.
#include "platform/mfc/Exception.h"
#include "platform/ole/OleTypes.h"

class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc = S_OK) : m_sc(sc) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
    // The status an exception stands for: m_sc of an OLE exception, E_OUTOFMEMORY
    // for a memory exception, E_UNEXPECTED for any other.
    static SCODE Process(const CException* pAnyException);

    SCODE m_sc;
};

class COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(LPCSTR lpszDescription, UINT nHelpID, WORD wCode);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    WORD m_wCode;
    CString m_strDescription;
    DWORD m_dwHelpContext;
    CString m_strHelpFile;
    CString m_strSource;
    SCODE m_scError;
};

[[noreturn]] void AfxThrowOleException(SCODE sc);
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, LPCSTR lpszDescription, UINT nHelpID = 0);
// The description is the string resource nDescriptionID (empty when no module has it).
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID,
                                               UINT nHelpID = static_cast<UINT>(-1));

namespace vq {
// Raises what a server reported with DISP_E_EXCEPTION: calls the deferred
// fill-in first when there is one, moves the texts into a COleDispatchException
// (freeing the strings) and throws it.
[[noreturn]] void throwDispatchException(EXCEPINFO& info);
// A text for a status: the run time's own codes by name and meaning, others in hexadecimal.
CString statusText(HRESULT hr);
} // namespace vq
