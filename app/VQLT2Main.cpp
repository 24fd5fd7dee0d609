// The program's one application object and its entry, compiled into the
// executable only (test programs make their own application object), with
// the version block that the about box and every stored project read back.
#include "app/VQLT2App.h"
#include "platform/win32/Version.h"

// File version 1.0.0.1: "1.0.0 build(1)". Japanese strings in UTF-8 (code page 65001).
VQ_EMBED_VERSION_BLOCK(0x00010000u, 0x00000001u, 0x0411, 0xFDE9,
                       "CompanyName\0Qorvath\0"
                       "FileDescription\0VQLT2 Application\0"
                       "FileVersion\0"
                       "1.0.0.1\0"
                       "LegalCopyright\0Copyright (C) 2027 Qorvath\0"
                       "ProductName\0VQLT2\0"
                       "ProductVersion\0"
                       "1.0.0.1\0");

namespace {
CVQLT2App theApp;
} // namespace

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
