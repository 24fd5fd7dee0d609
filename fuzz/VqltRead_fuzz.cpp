// Reads arbitrary bytes as a .vqlt document: the version text, then the
// project with its whole element tree through ReadObject. A malformed file
// must end in a CArchiveException, never in a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"
#include "platform/mfc/MessageBox.h"
#include "workflow/VQLT2Project.h"

// Elements report archive errors in a message box: answer every box at once,
// without a window.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vq::setMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> copy(data, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    CObject* project = nullptr;
    try {
        CString version;
        ar >> version;
        project = ar.ReadObject(RUNTIME_CLASS(CVQLT2Project));
    } catch (CArchiveException* e) {
        e->Delete();
    }
    delete project;
    return 0;
}
