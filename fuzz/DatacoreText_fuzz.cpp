// Reads arbitrary bytes as the text form of every frequency function and of a
// data set, and as clipboard table text pasted into each of them, at a start
// cell taken from the input. A malformed text must end the import with FALSE
// or paste what fits, never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "datacore/model/QoClfFunc.h"
#include "datacore/model/QoData.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "datacore/model/QoVecFunc.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/mfc/MessageBox.h"
#include "tests/datacore/HostStrings.h"

namespace {

constexpr UINT kBands = 3;

CQoSubsystemTable* namesTable(std::initializer_list<const char*> names) {
    auto* table = new CQoSubsystemTable;
    for (const char* n : names)
        table->Add(n);
    return table;
}

void setBands(CQoFuncElement& f) {
    const double centres[] = {100.0, 125.0, 160.0};
    for (UINT i = 0; i < f.GetDataCount() && i < kBands; ++i)
        f.DataIndex(i) = centres[i];
}

// Every kind of table the data core reads text into, made fresh for each input.
std::unique_ptr<CMElement> makeTarget(unsigned kind) {
    CQoSubsystemTable* cols = namesTable({"Floor", "Roof", "Cavity"});
    CQoSubsystemTable* rows = namesTable({"Floor", "Cavity"});
    std::unique_ptr<CQoFuncElement> f;
    switch (kind % 10) {
    case 0:
        f = std::make_unique<CQoFunc>("f", kBands);
        break;
    case 1:
        f = std::make_unique<CQoDlfFunc>("d", "Floor", kBands);
        break;
    case 2:
        f = std::make_unique<CQoPowerFunc>("p", "Floor", kBands);
        break;
    case 3:
        f = std::make_unique<CQoVecFunc>("v", cols, kBands);
        break;
    case 4:
        f = std::make_unique<CQoUnfixVecFunc>("u", cols, kBands);
        break;
    case 5:
        f = std::make_unique<CQoCavity2Func>("c2", "Cavity", "Floor", cols, kBands);
        break;
    case 6:
        f = std::make_unique<CQoMatFunc>("m", cols, rows, kBands);
        break;
    case 7:
        f = std::make_unique<CQoUnfixMatFunc>("um", cols, rows, kBands);
        break;
    case 8:
        f = std::make_unique<CQoClfFunc>("J", "Floor", "Cavity", kBands);
        break;
    default: {
        auto data = std::make_unique<CQoData>("Body", nullptr, -1, 3);
        data->SetSubsystemTable(cols);
        cols->InternalRelease();
        rows->InternalRelease();
        return data;
    }
    }
    // The functions hold the tables with references of their own.
    cols->InternalRelease();
    rows->InternalRelease();
    setBands(*f);
    return f;
}

void importText(CMElement& target, const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size);
    FILE* stream = size ? fmemopen(copy.data(), size, "rb") : std::tmpfile();
    if (!stream)
        return;
    CStdioFile file(stream);
    if (auto* data = dynamic_cast<CQoData*>(&target))
        data->Import(file);
    else if (auto* f = dynamic_cast<CQoFuncElement*>(&target))
        f->Import(file);
    file.Close();
}

void pasteText(CMElement& target, const uint8_t* data, size_t size, CPoint* at) {
    auto* table = dynamic_cast<CQoTableData*>(&target);
    if (!table)
        return;
    std::vector<BYTE> copy(data, data + size);
    CMemFile mem(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&mem, CArchive::load);
    try {
        table->PasteFromClipboard(ar, 0, at);
    } catch (CException* e) {
        e->Delete();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static vqtest::HostStrings host;
    vq::setMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    return 0;
}

// Byte 0: the target kind and whether the text is imported or pasted; bytes 1
// and 2: the paste's start column and row (0xFF: no start cell); the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    std::unique_ptr<CMElement> target = makeTarget(data[0] & 0x7F);
    if (data[0] & 0x80) {
        CPoint at(data[1] % 8, data[2] % 8);
        pasteText(*target, data + 3, size - 3, data[1] == 0xFF ? nullptr : &at);
    } else {
        importText(*target, data + 3, size - 3);
    }
    return 0;
}
