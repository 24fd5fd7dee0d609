#include "platform/win32/Version.h"

#include <elf.h>

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr char kMarker[8] = "VQVERS1";
constexpr size_t kHeaderSize = sizeof(kMarker) + sizeof(VS_FIXEDFILEINFO) + 2 * sizeof(WORD);

// The bytes of the "vq_version" section of an ELF64 file; empty when the file has none.
std::vector<BYTE> readVersionSection(LPCSTR path)
{
    std::vector<BYTE> none;
    if (!path)
        return none;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return none;
    Elf64_Ehdr eh{};
    if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 ||
        eh.e_shstrndx >= eh.e_shnum)
        return none;
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    in.seekg(static_cast<std::streamoff>(eh.e_shoff));
    if (!in.read(reinterpret_cast<char*>(sections.data()),
                 static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))))
        return none;
    const Elf64_Shdr& names = sections[eh.e_shstrndx];
    if (names.sh_size > (1u << 24))
        return none;
    std::string nameTable(names.sh_size, '\0');
    in.seekg(static_cast<std::streamoff>(names.sh_offset));
    if (!in.read(nameTable.data(), static_cast<std::streamsize>(nameTable.size())))
        return none;
    for (const Elf64_Shdr& s : sections) {
        if (s.sh_name >= nameTable.size() || std::strcmp(nameTable.c_str() + s.sh_name, "vq_version") != 0)
            continue;
        if (s.sh_type == SHT_NOBITS || s.sh_size < kHeaderSize || s.sh_size > (1u << 20))
            return none;
        std::vector<BYTE> bytes(s.sh_size);
        in.seekg(static_cast<std::streamoff>(s.sh_offset));
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
            std::memcmp(bytes.data(), kMarker, sizeof kMarker) != 0)
            return none;
        return bytes;
    }
    return none;
}

// The block's size is kept in front of it, so that queries never read past its end.
struct BlockView {
    const BYTE* data;
    DWORD size;
};

BlockView view(LPCVOID pBlock)
{
    const BYTE* p = static_cast<const BYTE*>(pBlock);
    DWORD size = 0;
    std::memcpy(&size, p, sizeof size);
    return {p + sizeof size, size};
}

} // namespace

DWORD GetFileVersionInfoSize(LPCSTR lptstrFilename, LPDWORD lpdwHandle)
{
    if (lpdwHandle)
        *lpdwHandle = 0;
    std::vector<BYTE> bytes = readVersionSection(lptstrFilename);
    return bytes.empty() ? 0 : static_cast<DWORD>(bytes.size() + sizeof(DWORD));
}

BOOL GetFileVersionInfo(LPCSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData)
{
    std::vector<BYTE> bytes = readVersionSection(lptstrFilename);
    if (bytes.empty() || !lpData || dwLen < bytes.size() + sizeof(DWORD))
        return FALSE;
    DWORD size = static_cast<DWORD>(bytes.size());
    std::memcpy(lpData, &size, sizeof size);
    std::memcpy(static_cast<BYTE*>(lpData) + sizeof size, bytes.data(), bytes.size());
    return TRUE;
}

BOOL VerQueryValue(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen)
{
    if (!pBlock || !lpSubBlock || !lplpBuffer)
        return FALSE;
    BlockView b = view(pBlock);
    if (b.size < kHeaderSize)
        return FALSE;
    const BYTE* fixed = b.data + sizeof kMarker;
    const BYTE* translation = fixed + sizeof(VS_FIXEDFILEINFO);
    auto answer = [&](const void* p, UINT len) {
        *lplpBuffer = const_cast<void*>(p);
        if (puLen)
            *puLen = len;
        return TRUE;
    };
    const std::string sub = lpSubBlock;
    if (sub == "\\")
        return answer(fixed, sizeof(VS_FIXEDFILEINFO));
    if (sub == "\\VarFileInfo\\Translation")
        return answer(translation, 2 * sizeof(WORD));
    const std::string prefix = "\\StringFileInfo\\";
    if (sub.compare(0, prefix.size(), prefix) != 0)
        return FALSE;
    WORD language = 0, codePage = 0;
    std::memcpy(&language, translation, sizeof language);
    std::memcpy(&codePage, translation + sizeof(WORD), sizeof codePage);
    char key[16];
    std::snprintf(key, sizeof key, "%04X%04X\\", language, codePage);
    std::string rest = sub.substr(prefix.size());
    if (rest.size() <= 9 || strncasecmp(rest.c_str(), key, 9) != 0)
        return FALSE;
    const std::string name = rest.substr(9);
    // "Name\0Value\0" pairs up to an empty name or the end of the block.
    const char* p = reinterpret_cast<const char*>(b.data + kHeaderSize);
    const char* end = reinterpret_cast<const char*>(b.data + b.size);
    while (p < end && *p) {
        const char* nameEnd = static_cast<const char*>(std::memchr(p, '\0', static_cast<size_t>(end - p)));
        if (!nameEnd || nameEnd + 1 >= end)
            return FALSE;
        const char* value = nameEnd + 1;
        const char* valueEnd = static_cast<const char*>(std::memchr(value, '\0', static_cast<size_t>(end - value)));
        if (!valueEnd)
            return FALSE;
        if (name == std::string(p, nameEnd))
            return answer(value, static_cast<UINT>(valueEnd - value + 1));
        p = valueEnd + 1;
    }
    return FALSE;
}
