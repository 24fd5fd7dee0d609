/*
 * Keeps one process-wide open flag and one memory block beside Qt's clipboard, which holds the
 * actual text. Emptying, writing and reading require OpenClipboard first. The block backs the
 * handle given to callers, and each new block replaces and frees the one before.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <cstring>
#include <string>

#include "platform/ui/QtApp.h"
#include "platform/ui/UiDriver.h"

namespace {

struct ClipboardState {
    bool open = false;
    HGLOBAL data = nullptr; // the block handed over by SetClipboardData, or made by GetClipboardData
};

ClipboardState& state()
{
    static ClipboardState s;
    return s;
}

void dropData()
{
    if (state().data)
        GlobalFree(state().data);
    state().data = nullptr;
}

} // namespace

BOOL OpenClipboard(HWND)
{
    if (state().open)
        return FALSE;
    // Must come before any use of QGuiApplication::clipboard(); the calls that insist on an open
    // clipboard rely on it having run here.
    vq::ensureQtApplication();
    state().open = true;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!state().open)
        return FALSE;
    // The block is kept, so a handle obtained while open stays usable after closing.
    state().open = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!state().open)
        return FALSE;
    dropData();
    QGuiApplication::clipboard()->clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem)
{
    // A refused call leaves the block with the caller.
    if (!state().open || uFormat != CF_TEXT || !hMem)
        return nullptr;
    auto block = static_cast<HGLOBAL>(hMem);
    const char* p = static_cast<const char*>(GlobalLock(block));
    // The block's size bounds the search for the terminator.
    std::string text = p ? std::string(p, strnlen(p, GlobalSize(block))) : std::string();
    GlobalUnlock(block);
    dropData();
    state().data = block;
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    if (vq::UiDriver* d = vq::uiDriver())
        d->clipboardWritten(text);
    return hMem;
}

HANDLE GetClipboardData(UINT uFormat)
{
    if (!state().open || uFormat != CF_TEXT)
        return nullptr;
    QString text = QGuiApplication::clipboard()->text();
    // Only a null string means no text; an empty one still yields a one-byte block.
    if (text.isNull())
        return nullptr;
    QByteArray bytes = text.toUtf8();
    dropData();
    // One byte more for the terminator: "abc" takes 4.
    state().data = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(bytes.size()) + 1);
    char* p = static_cast<char*>(GlobalLock(state().data));
    std::memcpy(p, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
    GlobalUnlock(state().data);
    return state().data;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    vq::ensureQtApplication();
    return format == CF_TEXT && !QGuiApplication::clipboard()->text().isEmpty();
}
