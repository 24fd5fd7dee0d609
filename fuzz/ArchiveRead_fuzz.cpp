// Reads arbitrary bytes as an archive in every way the data core reads one:
// a typed-value list, the name lists, and any object. A malformed stream must
// end in a CArchiveException, never in a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "datacore/model/QoStdData.h"
#include "datacore/model/QoStringList.h"
#include "datacore/model/QoSubsystemTable.h"
#include "platform/mfc/MessageBox.h"

namespace {

template <class Read>
void readAll(const uint8_t* data, size_t size, Read read)
{
    std::vector<BYTE> copy(data, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    try {
        read(ar);
    } catch (CException* e) {
        e->Delete();
    }
}

} // namespace

// Elements report archive errors in a message box: answer every box at once,
// without a window.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vq::setMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the reader, the rest is the archive.
    const uint8_t* body = data + 1;
    size_t n = size - 1;
    switch (data[0] % 4) {
    case 0: {
        CQoStdDataList list;
        readAll(body, n, [&](CArchive& ar) { list.Serialize(ar); });
        list.DeleteAll();
        break;
    }
    case 1: {
        CQoStringList list;
        readAll(body, n, [&](CArchive& ar) { list.Serialize(ar); });
        break;
    }
    case 2: {
        CQoSubsystemTable table;
        readAll(body, n, [&](CArchive& ar) { table.Serialize(ar); });
        break;
    }
    default: {
        // Objects stay alive until the end, since later ones may refer back to them.
        std::vector<std::unique_ptr<CObject>> objects;
        readAll(body, n, [&](CArchive& ar) {
            for (;;) {
                BOOL created = FALSE;
                CObject* p = ar.ReadObject(nullptr, &created);
                if (created)
                    objects.emplace_back(p);
            }
        });
        break;
    }
    }
    return 0;
}
