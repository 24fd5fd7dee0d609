/*
 * Moves values between dialog controls and the caller's variables, in the direction that
 * m_bSaveAndValidate gives. The DDX functions find their control through PrepareCtrl, which
 * remembers its id so that a later Fail can return the focus to it. Fail throws, so an exchange
 * that fails ends the whole pass: variables read before it have their new values, later ones keep
 * their old ones.
 */
#include "platform/ui/DataExchange.h"

#include <charconv>
#include <cstdio>

#include "platform/mfc/Exception.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/FrameworkIds.h"

namespace {

std::string trimmed(const CString& s)
{
    std::string t = s.str();
    size_t a = t.find_first_not_of(" \t");
    size_t b = t.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
}

// Whole text as a number, in the C locale whatever the user's locale.
template <class T>
bool parseNumber(const CString& text, T& value)
{
    std::string t = trimmed(text);
    // from_chars accepts a minus sign but no plus sign, so " +12 " is reduced to "12" first.
    if (!t.empty() && t[0] == '+')
        t.erase(0, 1);
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // from_chars stops at the first character it cannot use, so "12a" yields 12 but is rejected
    // because the end was not reached.
    return !t.empty() && ec == std::errc() && end == t.data() + t.size();
}

template <class T>
void exchangeNumber(CDataExchange* pDX, int nIDC, T& value, const char* format, UINT failureId)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    CWnd* ctrl = CWnd::FromHandle(h);
    if (pDX->m_bSaveAndValidate) {
        CString text;
        ctrl->GetWindowText(text);
        // Parsed into a local, so a rejected text leaves value unchanged; Fail does not return.
        T parsed{};
        if (!parseNumber(text, parsed)) {
            AfxMessageBox(failureId, MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = parsed;
    } else {
        ctrl->SetWindowText(vq::formatC(format, value).c_str());
    }
}

} // namespace

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    CWnd* ctrl = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!ctrl) {
        std::fprintf(stderr, "data exchange: no control %d\n", nIDC);
        Fail();
    }
    m_idLastControl = nIDC;
    return ctrl->m_hWnd;
}

void CDataExchange::Fail()
{
    // The focus moves only while reading, and only if a control was prepared before.
    if (m_bSaveAndValidate && m_idLastControl && m_pDlgWnd)
        if (CWnd* ctrl = m_pDlgWnd->GetDlgItem(m_idLastControl))
            ctrl->SetFocus();
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* ctrl = CWnd::FromHandle(pDX->PrepareEditCtrl(nIDC));
    if (pDX->m_bSaveAndValidate)
        ctrl->GetWindowText(value);
    else
        ctrl->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { exchangeNumber(pDX, nIDC, value, "%d", AFX_IDP_PARSE_INT); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { exchangeNumber(pDX, nIDC, value, "%u", AFX_IDP_PARSE_INT); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { exchangeNumber(pDX, nIDC, value, "%ld", AFX_IDP_PARSE_INT); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    exchangeNumber(pDX, nIDC, value, "%.15g", AFX_IDP_PARSE_REAL);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    // A control whose window object is not a CButton is skipped and value stays as it is.
    auto* button = dynamic_cast<CButton*>(CWnd::FromHandle(pDX->PrepareCtrl(nIDC)));
    if (!button)
        return;
    if (pDX->m_bSaveAndValidate)
        value = button->GetCheck();
    else
        button->SetCheck(value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Already attached by an earlier exchange, so repeated passes do not subclass twice.
    if (rControl.m_hWnd)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(h))
        pDX->Fail();
}
