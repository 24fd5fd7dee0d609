#pragma once
// What the workflow's benchmarks share: the bands, the program's application object and a folder for
// one benchmark's files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/VQLT2App.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ole/ClassRegistry.h"

namespace vqbench {

// The one-third-octave bands 100 Hz to 10 kHz, labelled as the solver lists its frequencies.
constexpr int kBands = 21;
inline constexpr const char* kBandLabels[kBands] = {
    "  100", "  125", "  160", "  200", "  250", "  315", "  400", "  500", "  630", "  800", " 1000",
    " 1250", " 1600", " 2000", " 2500", " 3150", " 4000", " 5000", " 6300", " 8000", "10000"};

// The program's application object: the accessors and the document pointer live there. Message boxes
// are printed and answered OK, so that no run waits for a person.
inline CVQLT2App& application() {
    static CVQLT2App* app = [] {
        auto* a = new CVQLT2App;
        AfxOleInit();
        vq::setMessageBoxHook([](const MessageBoxRequest& r) {
            std::fprintf(stderr, "[message box %u] %s\n", r.promptId, r.text.c_str());
            return IDOK;
        });
        return a;
    }();
    return *app;
}

// A folder for one benchmark's files, removed afterwards.
struct Folder {
    explicit Folder(const char* prefix = "vq_workflow_bench") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

} // namespace vqbench
