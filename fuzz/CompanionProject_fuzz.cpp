// Reads arbitrary bytes as the companions' project files: a pre/post project
// (.vqnrb, then imported into the sample vehicle's reference model), a solver
// project (.vqn) and an input power (.txt). A text that is refused must be
// refused with a FormatError; a text that is read must be written back to a
// text that reads to the same thing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "companions/solver/ModelProject.h"
#include "companions/solver/PrePostImport.h"
#include "companions/solver/Project.h"
#include "companions/solver/ProjectFile.h"
#include "companions/vqnrb/PrePostProject.h"
#include "companions/vqnrb/TextRecords.h"
#include "platform/mfc/MessageBox.h"

namespace {

using vq::text::FormatError;

std::string& sampleVehicle() {
    static std::string text;
    return text;
}

// A text that was read must give the same text when written, read and written again.
void expectStable(const std::string& first, const std::string& second, const char* what) {
    if (first != second) {
        std::fprintf(stderr, "%s: the text written changes when read again\n--- first\n%s--- second\n%s",
                     what, first.c_str(), second.c_str());
        std::abort();
    }
}

void prePost(std::string_view text) {
    vq::vqnrb::Project project;
    try {
        project = vq::vqnrb::parseProject(text);
    } catch (const FormatError&) {
        return;
    }
    std::string written = vq::vqnrb::formatProject(project);
    expectStable(written, vq::vqnrb::formatProject(vq::vqnrb::parseProject(written)), "pre/post project");

    vq::solver::Project vehicle;
    vq::solver::readProjectText(sampleVehicle(), vehicle);
    try {
        vq::solver::importPrePost(project, nullptr, *vehicle.model(0));
    } catch (const FormatError&) {
    }
}

void solverProject(std::string_view text) {
    std::string written;
    {
        vq::solver::Project project;
        try {
            vq::solver::readProjectText(text, project);
        } catch (const FormatError&) {
            return;
        }
        written = vq::solver::projectText(project);
    }
    vq::solver::Project again;
    vq::solver::readProjectText(written, again);
    expectStable(written, vq::solver::projectText(again), "solver project");
}

void inputPower(std::string_view text) {
    vq::solver::InputPowerFile file;
    try {
        file = vq::solver::readInputPowerText(text, "fallback");
    } catch (const FormatError&) {
        return;
    }
    std::string written = vq::solver::inputPowerText(file.name, file.powers);
    vq::solver::InputPowerFile again = vq::solver::readInputPowerText(written, "other");
    expectStable(written, vq::solver::inputPowerText(again.name, again.powers), "input power");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vq::setMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    sampleVehicle() = vq::text::readFile(VQ_SOURCE_DIR "/samples/vehicle.vqn");
    return 0;
}

// Byte 0 picks the reader; the rest is the file's text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        prePost(text);
        break;
    case 1:
        solverProject(text);
        break;
    default:
        inputPower(text);
        break;
    }
    return 0;
}
