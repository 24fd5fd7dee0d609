// Reads arbitrary bytes as a workbook file, in two ways: the bytes as the zip
// package itself (damaged archives, zip bombs), and the bytes as a list of
// parts that are packed into a well-formed zip first, so that the fuzzer
// reaches the workbook, relationship, shared-string, style and sheet parts
// without having to forge checksums. A bad file must end in an ExcelError,
// never in a crash, a hang, a leak or memory exhaustion.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "companions/excel/ExcelError.h"
#include "companions/excel/Workbook.h"
#include "companions/excel/WorkbookReader.h"

namespace {

// The parts of "name\x02content\x01name\x02content...", packed without compression.
std::string packParts(std::string_view list) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = out ? zip_open_from_source(out, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (out)
            zip_source_free(out);
        return {};
    }
    zip_source_keep(out);
    std::deque<std::string> contents; // kept in place until the archive is closed
    while (!list.empty()) {
        std::string_view part = list.substr(0, list.find('\x01'));
        list.remove_prefix(std::min(list.size(), part.size() + 1));
        size_t split = part.find('\x02');
        if (split == std::string_view::npos || split == 0)
            continue;
        std::string name(part.substr(0, split));
        contents.emplace_back(part.substr(split + 1));
        zip_source_t* source = zip_source_buffer(zip, contents.back().data(), contents.back().size(), 0);
        zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            continue;
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    std::string bytes;
    if (zip_close(zip) != 0) {
        zip_discard(zip);
    } else if (zip_source_open(out) == 0) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(out, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            bytes.resize(static_cast<size_t>(st.size));
            if (zip_source_read(out, bytes.data(), st.size) != static_cast<zip_int64_t>(st.size))
                bytes.clear();
        }
        zip_source_close(out);
    }
    zip_source_free(out);
    return bytes;
}

void read(std::string_view bytes) {
    vq::excel::Workbook book("fuzz.xlsx");
    try {
        vq::excel::readWorkbookBytes(bytes, "fuzz.xlsx", book);
    } catch (const vq::excel::ExcelError&) {
    }
}

} // namespace

// Byte 0: 0 for a zip file as it is, else a list of parts to pack; the rest is the file or the list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        read(body);
    else
        read(packParts(body));
    return 0;
}
