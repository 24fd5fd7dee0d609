#pragma once
// Version resources: a program carries its version block in an ELF section
// of its own file ("vq_version"), and these functions read it back from the
// file they are given, as the Win32 version functions do. A file without the
// section has no version information.
#include "platform/win32/WinTypes.h"

struct VS_FIXEDFILEINFO {
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// The size of the file's version information; 0 when it has none. *lpdwHandle is set to 0.
DWORD GetFileVersionInfoSize(LPCSTR lptstrFilename, LPDWORD lpdwHandle);
// Copies up to dwLen bytes of the version information into lpData.
BOOL GetFileVersionInfo(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// "\\" gives the VS_FIXEDFILEINFO, "\\VarFileInfo\\Translation" the (language, code page) pairs,
// "\\StringFileInfo\\LLLLCCCC\\Name" a NUL-terminated value (length in characters with the NUL).
BOOL VerQueryValue(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);

namespace vq {

// The layout of an embedded version block: a marker, the fixed information, one translation,
// then "Name\0Value\0" pairs ended by an empty name.
template <size_t N> struct EmbeddedVersionBlock {
    char marker[8]; // "VQVERS1"
    VS_FIXEDFILEINFO fixed;
    WORD language;
    WORD codePage;
    char strings[N];
};

} // namespace vq

// Places a version block in the "vq_version" section of the program being linked. STRINGS is one
// literal of "Name\0Value\0" pairs.
#define VQ_EMBED_VERSION_BLOCK(MS, LS, LANGUAGE, CODEPAGE, STRINGS)                                          \
    extern "C" __attribute__((section("vq_version"), used))                                                  \
    const ::vq::EmbeddedVersionBlock<sizeof(STRINGS)>                                                        \
        vq_version_block = {                                                                                 \
            "VQVERS1",                                                                                       \
            {0xFEEF04BDu, 0x00010000u, (MS), (LS), (MS), (LS), 0x3Fu, 0u, 0x40004u, 1u, 0u, 0u, 0u},         \
            (LANGUAGE),                                                                                      \
            (CODEPAGE),                                                                                      \
            STRINGS}
