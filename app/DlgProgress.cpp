/*
 * Drives a self-deleting modeless progress window from inside a running calculation. The caller
 * shows it, calls SetRange, then alternates StepIt with CheckCancel, and ends with Close.
 * Cancelling is only a flag: OnCancel sets it while CheckCancel dispatches messages, and
 * CheckCancel reports and clears it. Both StepIt and CheckCancel refresh the time estimate in the
 * caption, which also serves as the sign that a cancel is pending.
 */
#include "app/DlgProgress.h"

#include "app/ResourceIds.h"
#include "app/SingleWindow.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApp.h"
#include "platform/win32/Clock.h"

CDlgProgress* CDlgProgress::s_pInstance = nullptr;

BEGIN_MESSAGE_MAP(CDlgProgress, CDialog)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

constexpr int kMessageBytes = 60;

// The first n bytes of UTF-8 text, without a character cut in two.
CString cutAtCharacter(LPCSTR text, int n)
{
    std::string s = text ? text : "";
    if (static_cast<int>(s.size()) <= n)
        return CString(s.c_str());
    // s[end] is the first byte left out. While it is a continuation byte (10xxxxxx) the cut lies
    // inside a character, so end moves back to the lead byte. One ASCII letter followed by
    // three-byte characters has lead bytes at 1, 4, ... 58, 61, so a limit of 60 gives 58.
    size_t end = static_cast<size_t>(n);
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    return CString(std::string_view(s).substr(0, end));
}

} // namespace

CDlgProgress::CDlgProgress() : CDialog(IDD_DLG_PROGRESS) {}

CDlgProgress::~CDlgProgress()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CDlgProgress* CDlgProgress::Show(CWnd* pParent)
{
    return vq::showSingleWindow(s_pInstance, [] { return new CDlgProgress; }, IDD_DLG_PROGRESS, pParent);
}

void CDlgProgress::Close()
{
    if (s_pInstance)
        s_pInstance->DestroyWindow(); // the object deletes itself when its window is gone
}

void CDlgProgress::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // This attaches the bar during CDialog::OnInitDialog. Until then its handle is null, and
    // SetRange, StepIt and UpdateTimeEstimate return without effect.
    DDX_Control(pDX, IDC_PROGRESS, m_ctrlProgress);
    DDX_Text(pDX, IDC_TEXT_1022, m_strStatus);
    DDX_Text(pDX, IDC_TEXT_1021, m_strSecond);
    DDX_Text(pDX, IDC_TEXT_1020, m_strMessage);
}

BOOL CDlgProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CDlgProgress::SetRange(int nLow, int nHigh, int nStep)
{
    if (!m_ctrlProgress.m_hWnd)
        return;
    m_ctrlProgress.SetRange32(nLow, nHigh);
    m_ctrlProgress.SetStep(nStep);
    m_ctrlProgress.SetPos(nLow);
    m_tmStart = vq::clock().wallTime();
}

void CDlgProgress::SetMessage(LPCSTR lpszMessage, BOOL bUpdate)
{
    if (!m_hWnd)
        return;
    m_strMessage = cutAtCharacter(lpszMessage, kMessageBytes);
    // Without bUpdate the text is only stored; the next UpdateData(FALSE), from either setter,
    // brings it to the screen with the other lines.
    if (bUpdate) {
        UpdateData(FALSE);
        UpdateWindow();
    }
}

void CDlgProgress::SetStatus(LPCSTR lpszStatus, BOOL bUpdate)
{
    if (!m_hWnd)
        return;
    m_strStatus = lpszStatus;
    if (bUpdate) {
        UpdateData(FALSE);
        UpdateWindow();
    }
}

void CDlgProgress::StepIt()
{
    if (!m_ctrlProgress.m_hWnd)
        return;
    m_ctrlProgress.StepIt();
    UpdateTimeEstimate();
}

BOOL CDlgProgress::CheckCancel()
{
    MSG msg;
    // The null window handle takes messages for all windows of this thread, so their handlers run
    // inside the calculation's call. IsDialogMessage must come first, since a modeless dialog gets
    // its Tab, Enter and Esc handling from it.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!m_hWnd || !::IsDialogMessage(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    UpdateTimeEstimate();
    // The flag is copied before the message box, which runs its own message loop. Several presses
    // between two polls count as one.
    BOOL cancel = m_bCancel;
    if (cancel)
        AfxMessageBox(IDS_CANCELLED, MB_OK);
    m_bCancel = 0;
    return cancel;
}

// The remaining time is the elapsed time per step times the steps left, in
// floating point so that steps of less than a second still count.
void CDlgProgress::UpdateTimeEstimate()
{
    if (!m_ctrlProgress.m_hWnd)
        return;
    int low = 0, high = 0;
    m_ctrlProgress.GetRange(low, high);
    int pos = m_ctrlProgress.GetPos();
    // No step is done yet, so there is no time per step, and the division below would be by zero.
    if (pos == low)
        return;
    long long elapsed = static_cast<long long>(vq::clock().wallTime() - m_tmStart);
    // With range 0 to 100, position 25 and 3000 s elapsed, a step takes 120 s and 75 steps leave
    // 9000 s: 2 hours 30 minutes remaining, 0 hours 50 minutes elapsed.
    double remaining = static_cast<double>(high - pos) * (static_cast<double>(elapsed) / (pos - low));
    int remainingHours = static_cast<int>(remaining / 3600);
    int remainingMinutes = static_cast<int>((remaining - remainingHours * 3600.0) / 60.0 + 0.5);
    int elapsedHours = static_cast<int>(elapsed / 3600 - 24 * (elapsed / 86400));
    int elapsedMinutes = static_cast<int>(elapsed / 60 - 60 * (elapsed / 3600));
    CString caption;
    GetWindowText(caption);
    CString cancelling;
    cancelling.LoadString(IDS_CANCELLING);
    // Once OnCancel has set this caption, the estimate must not overwrite it.
    if (caption == cancelling)
        return;
    CString estimate;
    estimate.Format(IDS_TIME_ESTIMATE, remainingHours, remainingMinutes, elapsedHours, elapsedMinutes);
    SetWindowText(estimate);
}

// Cancel (the button or Esc) marks the calculation for stopping; the window stays.
void CDlgProgress::OnCancel()
{
    // The base class is not called, because its OnCancel would end the dialog while the
    // calculation still uses it.
    m_bCancel = 1;
    CString cancelling;
    cancelling.LoadString(IDS_CANCELLING);
    SetWindowText(cancelling);
}

// Enter must not end the window the calculation still drives.
void CDlgProgress::OnOK() {}

void CDlgProgress::OnClose() { OnCancel(); }

void CDlgProgress::PostNcDestroy() { delete this; }
