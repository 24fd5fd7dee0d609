#pragma once
// Test helpers: store with a callback and get the bytes, load from bytes,
// and write expected bytes as hex text ("FF FF 00 00", spaces ignored).
#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/Archive.h"

namespace vqtest {

using Bytes = std::vector<BYTE>;

inline Bytes hex(const std::string& text)
{
    Bytes out;
    int hi = -1;
    for (char c : text) {
        int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (v < 0)
            continue;
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back(static_cast<BYTE>(hi * 16 + v));
            hi = -1;
        }
    }
    return out;
}

// The bytes of a text without its terminator.
inline Bytes ascii(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    DWORD n = file.GetLength();
    Bytes out(n);
    file.SeekToBegin();
    file.Read(out.data(), n);
    return out;
}

inline void load(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    Bytes copy(bytes);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// Runs a load and returns the cause of the CArchiveException it raised, or -1.
inline int archiveErrorOf(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    try {
        load(bytes, read);
    } catch (CArchiveException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace vqtest
