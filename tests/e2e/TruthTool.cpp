// vq_e2e_truth FOLDER: computes the truth models of the sample vehicle with
// the solver stand-in and writes the measurements made from them into FOLDER:
// measured_leak.txt and measured_normal.txt (tab-separated, to paste at B20
// of "VQLT_INPUT"), and the fill scripts fill_leak.txt, fill_normal.txt and
// their noisy variants fill_leak_noise.txt, fill_normal_noise.txt. Prints
// per leak and band the truth width, the level difference and how well the
// band can be identified.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app/VQLT2App.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/ui/QtApp.h"
#include "tests/e2e/Truth.h"

namespace fs = std::filesystem;
using namespace vq::e2e;

namespace {

// The text goes to a neighbouring .new file that is renamed once complete, so the final name does
// not show a half-written file. The inner block closes the stream before the rename, and an
// existing file of that name is replaced.
bool writeText(const fs::path& path, const std::string& text) {
    const fs::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << text;
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    return !ec;
}

int run(const fs::path& out, char* argv0) {
    // Qt gets the program name alone, with the closing null that an argument array needs; the
    // folder argument is not passed on.
    char* args[] = {argv0, nullptr};
    vq::setCommandLine(1, args);
    vq::ensureQtApplication();
    AfxOleInit();

    // mkdtemp overwrites the six X characters in this string with the name it chose, so the path
    // can be taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "vq-truth-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    const fs::path work = pattern;
    ::setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    // The runs open copies in the temporary folder, so the sample files themselves stay out of the
    // solver's reach.
    const fs::path samples = fs::path(VQ_SOURCE_DIR) / "samples";
    for (const char* name : {"vehicle.vqn", "vehicle_leak.vqn", "leak.vqnrb", "vqmodel.vqnrb", "engine.txt",
                             "road.txt", "exterior.txt"})
        fs::copy_file(samples / name, work / name);

    CVQLT2App app;
    std::vector<LeakTruth> leak =
        computeLeakTruth(app, (work / "vehicle_leak.vqn").string(), (work / "leak.vqnrb").string());
    NormalTruth normal = computeNormalTruth(app, (work / "vehicle.vqn").string(),
                                            (work / "vqmodel.vqnrb").string(), work.string());
    // The servers end before the folder with the files they opened is deleted. A failed deletion
    // lands in ec and is ignored, because the results are already in memory.
    app.TerminateServers();
    std::error_code ec;
    fs::remove_all(work, ec);

    const RunningOption option;
    std::vector<MeasuredCase> leakMeasured = leakCases(leak);
    // The noisy lists are copies, so the exact values remain for the measured tables. Amplitude
    // and seeds 1, 2 and 3 match those of the workflow test; changing them on one side would make
    // the files differ from what that test types.
    std::vector<MeasuredCase> leakNoisy = leakMeasured, casesNoisy = normal.cases,
                              columnsNoisy = normal.columns;
    addNoise(leakNoisy, 0.3, 1);
    addNoise(casesNoisy, 0.3, 2);
    addNoise(columnsNoisy, 0.3, 3);
    // The junction sheet of two correction passes, each the damping then the coupling correction.
    auto junction = [](const std::vector<MeasuredCase>& columns) { return junctionPassesFill(columns, 2); };
    // The chain stops at the first file that cannot be written; those before it stay in place.
    bool ok = writeText(out / "measured_leak.txt", measuredTableText(leakMeasured)) &&
              writeText(out / "measured_normal.txt", measuredTableText(normal.cases)) &&
              writeText(out / "fill_leak.txt", inputSheetFill(option, leakMeasured, false)) &&
              writeText(out / "fill_leak_noise.txt", inputSheetFill(option, leakNoisy, false)) &&
              writeText(out / "fill_normal.txt",
                        inputSheetFill(option, normal.cases, true) + "---\n" + junction(normal.columns)) &&
              writeText(out / "fill_normal_noise.txt",
                        inputSheetFill(option, casesNoisy, true) + "---\n" + junction(columnsNoisy));
    if (!ok) {
        std::fprintf(stderr, "vq_e2e_truth: cannot write into %s\n", out.c_str());
        return 1;
    }
    std::printf("leak\tband\tw_true [m]\tdSPL [dB]\tat w/2\tat 2w\tS [dB]\n");
    // The tables are printed after all files are written, so output here means the folder is
    // complete. The last column, S, is the smaller of the two rises around the truth width.
    for (const LeakTruth& t : leak)
        for (int b = 0; b < kBands; ++b)
            std::printf("%s\t%s\t%.5f\t%.3f\t%.3f\t%.3f\t%.3f\n", t.description().c_str(), kBandLabels[b],
                        t.width[static_cast<size_t>(b)], t.delta[static_cast<size_t>(b)],
                        t.deltaHalf[static_cast<size_t>(b)], t.deltaTwice[static_cast<size_t>(b)], t.rise(b));
    std::printf("case\ttarget\tdSPL per band [dB]\n");
    for (const auto* list : {&normal.cases, &normal.columns})
        for (const MeasuredCase& c : *list) {
            std::printf("%s\t%s", c.name.c_str(), c.target.c_str());
            for (double v : c.values)
                std::printf("\t%.3f", v);
            std::printf("\n");
        }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vq_e2e_truth FOLDER\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    try {
        // The folder must exist already, since run does not create it. Exit code 2 means wrong
        // usage; 1 covers a false return from a step as well as an exception, such as a truth
        // computation that failed.
        return run(fs::absolute(argv[1]), argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vq_e2e_truth: %s\n", e.what());
        return 1;
    }
}
