/*
 * Message boxes become a request that either the installed hook or the default-button rule
 * answers. The text form turns a null pointer into empty text, and the id form loads its string
 * first and keeps the id in the request.
 */
#include "platform/mfc/MessageBox.h"

#include <cstdio>

#include "platform/mfc/Resource.h"

namespace {
vq::MessageBoxHook& hook()
{
    static vq::MessageBoxHook h;
    return h;
}

int show(MessageBoxRequest request)
{
    if (hook())
        return hook()(request);
    std::fprintf(stderr, "[message box] %s\n", request.text.c_str());
    return vq::defaultMessageBoxAnswer(request.type);
}
} // namespace

vq::MessageBoxHook vq::setMessageBoxHook(MessageBoxHook h)
{
    MessageBoxHook previous = std::move(hook());
    hook() = std::move(h);
    return previous;
}

int vq::defaultMessageBoxAnswer(UINT type)
{
    // Each column is one button set. MB_YESNOCANCEL | MB_DEFBUTTON2 gives buttons = 3 and
    // second[3] = IDNO; two-button sets repeat their second button in third.
    static const int first[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY};
    static const int second[] = {IDOK, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL};
    static const int third[] = {IDOK, IDCANCEL, IDIGNORE, IDCANCEL, IDNO, IDCANCEL};
    UINT buttons = type & MB_TYPEMASK;
    if (buttons > 5)
        return IDOK;
    switch (type & MB_DEFMASK) {
    case MB_DEFBUTTON2: return second[buttons];
    case MB_DEFBUTTON3: return third[buttons];
    default: return first[buttons];
    }
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) { return show({lpszText ? lpszText : "", nType, 0}); }

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT)
{
    return show({vq::loadResourceString(nIDPrompt), nType, nIDPrompt});
}
