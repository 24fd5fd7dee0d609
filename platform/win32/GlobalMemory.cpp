#include "platform/win32/GlobalMemory.h"

#include <vector>

struct GlobalBlock {
    std::vector<BYTE> bytes;
    int locks = 0;
};

HGLOBAL GlobalAlloc(UINT, size_t dwBytes)
{
    auto* h = new GlobalBlock;
    // Blocks are always zero-filled: reading unwritten memory is never undefined.
    h->bytes.assign(dwBytes, 0);
    return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, size_t dwBytes, UINT)
{
    if (!hMem || hMem->locks > 0)
        return nullptr;
    hMem->bytes.resize(dwBytes, 0);
    return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    if (!hMem)
        return nullptr;
    ++hMem->locks;
    // A zero-sized block still locks to a valid, distinct address.
    if (hMem->bytes.empty())
        hMem->bytes.reserve(1);
    return hMem->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    if (!hMem || hMem->locks == 0)
        return FALSE;
    return --hMem->locks > 0;
}

size_t GlobalSize(HGLOBAL hMem) { return hMem ? hMem->bytes.size() : 0; }

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    delete hMem;
    return nullptr;
}
