#include "platform/mfc/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/mfc/Resource.h"

namespace {
vq::MessageBoxHook& hook()
{
    static vq::MessageBoxHook h;
    return h;
}

std::vector<std::pair<int, vq::MessageBoxObserver>>& observers()
{
    static std::vector<std::pair<int, vq::MessageBoxObserver>> list;
    return list;
}

int show(MessageBoxRequest request)
{
    // A copy: an observer may add or remove observers while it is told. One removed meanwhile is not told.
    const auto watching = observers();
    for (const auto& [key, observer] : watching)
        if (std::any_of(observers().begin(), observers().end(),
                        [key = key](const auto& o) { return o.first == key; }))
            observer(request);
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

int vq::addMessageBoxObserver(MessageBoxObserver observer)
{
    static int nextKey = 0;
    observers().emplace_back(++nextKey, std::move(observer));
    return nextKey;
}

void vq::removeMessageBoxObserver(int key)
{
    auto& list = observers();
    list.erase(std::remove_if(list.begin(), list.end(), [key](const auto& o) { return o.first == key; }),
               list.end());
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
