/*
 * Answers message boxes and keeps the wait cursor, through an installed driver or through Qt. A
 * box request goes to the driver when one is set; otherwise it is printed to stderr and given its
 * default answer when headless, or shown as a QMessageBox over its owner. Wait cursor calls nest
 * by a counter, and just the outermost begin and end reach Qt and the driver. The box code reads
 * the same counter to decide whether it must cover the wait cursor.
 */
#include "platform/ui/UiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <memory>

#include "platform/mfc/Resource.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

vq::UiDriver* g_driver = nullptr;
int g_waitCount = 0;

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int answer;
    const char* text;
};

// The order matters: the default button is picked by its index in this list. An unlisted type gets
// a lone OK.
std::vector<ButtonSpec> buttonsOf(UINT type)
{
    const ButtonSpec ok{QMessageBox::Ok, IDOK, "OK"}, cancel{QMessageBox::Cancel, IDCANCEL, "キャンセル"},
        yes{QMessageBox::Yes, IDYES, "はい(&Y)"}, no{QMessageBox::No, IDNO, "いいえ(&N)"},
        retry{QMessageBox::Retry, IDRETRY, "再試行(&R)"}, abort{QMessageBox::Abort, IDABORT, "中止(&A)"},
        ignore{QMessageBox::Ignore, IDIGNORE, "無視(&I)"};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {retry, cancel};
    default: return {ok};
    }
}

QMessageBox::Icon iconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int realMessageBox(const MessageBoxRequest& request, LPCSTR caption, CWnd* ownerHint)
{
    if (vq::isHeadless()) {
        std::fprintf(stderr, "[message box %u] %s\n", request.promptId, request.text.c_str());
        return vq::defaultMessageBoxAnswer(request.type);
    }
    CWnd* owner = CWnd::GetSafeOwner(ownerHint);
    QWidget* ownerWidget = owner ? owner->widget() : nullptr;
    // On the heap: when the owner is destroyed while the box runs, its child box goes with it.
    auto* box = new QMessageBox(iconOf(request.type),
                                QString::fromStdString(caption ? caption : vq::applicationTitle()),
                                vq::displayText(request.text), QMessageBox::NoButton, ownerWidget);
    std::vector<ButtonSpec> specs = buttonsOf(request.type);
    // For example, MB_YESNOCANCEL with MB_DEFBUTTON2 gives index 1, which is No. An index past the
    // end of the list matches no button, so no default is set here.
    int defaultIndex = (request.type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (request.type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
    for (size_t i = 0; i < specs.size(); ++i) {
        QAbstractButton* b = box->addButton(specs[i].button);
        b->setText(QString::fromUtf8(specs[i].text));
        if (static_cast<int>(i) == defaultIndex)
            box->setDefaultButton(specs[i].button);
    }
    box->setWindowModality(Qt::NonModal);
    // Qt stacks override cursors, so the arrow covers the wait cursor during the box and the
    // restore uncovers it.
    if (g_waitCount > 0)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    bool answered = vq::runDialogOverOwner(owner ? owner->GetSafeHwnd() : nullptr, box);
    if (g_waitCount > 0)
        QApplication::restoreOverrideCursor();
    // Without an answer the owner may already have deleted the box, so the pointer is owned and
    // read only when answered.
    std::unique_ptr<QMessageBox> finished(answered ? box : nullptr);
    QAbstractButton* clicked = finished ? finished->clickedButton() : nullptr;
    for (const ButtonSpec& s : specs)
        if (clicked && finished->standardButton(clicked) == s.button)
            return s.answer;
    // Esc: Cancel where there is one; an OK-only box answers OK.
    for (const ButtonSpec& s : specs)
        if (s.answer == IDCANCEL)
            return IDCANCEL;
    // With no click and no Cancel button, MB_YESNO ends here as IDNO.
    return specs.size() == 1 ? specs[0].answer : IDNO;
}

// The comma expression installs the hook during static initialization; the bool exists just to run
// it.
const bool g_hookInstalled =
    (vq::setMessageBoxHook([](const MessageBoxRequest& r) { return vq::showMessageBox(r); }), true);

} // namespace

// Returns the previous driver so that a caller can put it back; nullptr selects the real boxes
// again.
vq::UiDriver* vq::setUiDriver(UiDriver* driver) { return std::exchange(g_driver, driver); }

vq::UiDriver* vq::uiDriver() { return g_driver; }

int vq::showMessageBox(const MessageBoxRequest& request, LPCSTR caption, CWnd* owner)
{
    if (g_driver) {
        // The owner is disabled while the box is up, as with a real box.
        CWnd* boxOwner = CWnd::GetSafeOwner(owner);
        OwnerDisabled disabled(boxOwner ? boxOwner->GetSafeHwnd() : nullptr);
        return g_driver->messageBox(request);
    }
    return realMessageBox(request, caption, owner);
}

std::string vq::applicationTitle()
{
    std::string title = loadResourceString(AFX_IDS_APP_TITLE);
    if (!title.empty())
        return title;
    if (CWinApp* app = AfxGetApp(); app && app->m_pszAppName)
        return app->m_pszAppName;
    return "VQLT2";
}

void vq::beginWaitCursor()
{
    if (g_waitCount++ == 0) {
        ensureQtApplication();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (g_driver)
            g_driver->waitCursor(true);
    }
}

void vq::endWaitCursor()
{
    // An unmatched end is ignored, so the count stays at zero or above and no foreign override
    // cursor is popped.
    if (g_waitCount == 0)
        return;
    if (--g_waitCount == 0) {
        QApplication::restoreOverrideCursor();
        if (g_driver)
            g_driver->waitCursor(false);
    }
}

void vq::restoreWaitCursor()
{
    // Replaces the top override cursor instead of pushing one, so the single restore in
    // endWaitCursor still balances.
    if (g_waitCount > 0)
        QApplication::changeOverrideCursor(Qt::WaitCursor);
}

int vq::waitCursorCount() { return g_waitCount; }
