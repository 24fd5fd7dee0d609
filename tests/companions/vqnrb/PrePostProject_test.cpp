// The pre/post project file: what is written reads back the same, and each
// kind of mistake is refused with the line it is on.
#include "companions/vqnrb/PrePostProject.h"

#include <gtest/gtest.h>

#include "companions/vqnrb/TextRecords.h"
#include "tests/companions/excel/TempFolder.h"

using namespace vq::vqnrb;

namespace {

// Filled with values that a careless writer or reader would lose: a tab inside a name, blanks
// before a frequency, empty texts between filled ones, a subsystem without cavities, a leak
// without rows and a worksheet with nothing in it.
Project sampleProject() {
    Project p;
    p.materials = {{"M01", "フェルト", MaterialKind::Porous, 30},
                   {"M02", "遮音材\tEPDM", MaterialKind::Barrier, 1800}};
    p.layerParts = {{"L-100", "ダッシュインシュレータ"}};
    Worksheet ws;
    ws.partNo = "P-001";
    ws.partName = "ダッシュ";
    ws.gap = "";
    ws.layers = {{"L-100", "M01", "FRONT", "20"}, {"L-100", "M02", "FRONT", "2.5"}};
    ws.subsystems = {{"ダッシュパネル", "車室前部", "0", {"車室前部", "エンジンルーム"}}, {"空", "", "", {}}};
    Leak leak{"L1", "ダッシュパネル", "0.01", "0.002", "0.3", "0.0006", "0", "slit", true, {}};
    leak.rows = {{"100", "", "", "", "0.002"}, {"  125", "1", "2", "3", ""}};
    ws.leaks = {leak, Leak{"L2", "ダッシュパネル", "", "", "", "", "", "", false, {}}};
    p.worksheets = {ws, Worksheet{"P-002", "空のシート", "1.5", {}, {}, {}}};
    return p;
}

// Compares only what formatProject writes. A member it left out would go unnoticed here, so the
// round-trip test also checks single fields of the project it read.
bool sameProject(const Project& a, const Project& b) {
    return formatProject(a) == formatProject(b);
}

} // namespace

TEST(PrePostProject, AProjectReadsBackAsItWasWritten) {
    Project p = sampleProject();
    Project back = parseProject(formatProject(p));
    EXPECT_TRUE(sameProject(p, back));
    ASSERT_EQ(back.worksheets.size(), 2u);
    const Worksheet& ws = back.worksheets[0];
    EXPECT_EQ(ws.subsystems[0].cavities, (std::vector<std::string>{"車室前部", "エンジンルーム"}));
    // No cavities must come back as an empty list, not as a list holding one empty name.
    EXPECT_TRUE(ws.subsystems[1].cavities.empty());
    EXPECT_EQ(ws.leaks[0].rows[1].freq, "  125") << "texts are kept exactly";
    EXPECT_TRUE(ws.leaks[0].widthPerFrequency);
    EXPECT_FALSE(ws.leaks[1].widthPerFrequency);
    EXPECT_EQ(back.findMaterial("M02")->name, "遮音材\tEPDM");
    EXPECT_EQ(back.findMaterial("M02")->kind, MaterialKind::Barrier);
    EXPECT_EQ(back.findLayerPart("L-100")->partName, "ダッシュインシュレータ");
    // An unknown number gives a null pointer, so a caller has to test the result before using it.
    EXPECT_EQ(back.findMaterial("M03"), nullptr);
}

TEST(PrePostProject, AFileRoundTripsThroughDisk) {
    vqtest::TempFolder folder;
    std::string path = folder.file("[VQLT]ベース.vqnrb");
    saveProject(path, sampleProject());
    EXPECT_TRUE(sameProject(loadProject(path), sampleProject()));
    // A file that can't be read ends in the same exception type as a malformed one, so callers
    // need one handler for both.
    EXPECT_THROW(loadProject(folder.file("none.vqnrb")), vq::text::FormatError);
}

TEST(PrePostProject, MistakesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        int line; // 0: the file as a whole
    };
    const Case cases[] = {
        {"", 0},
        {"vqn\t1\n", 1},
        {"vqnrb\t2\n", 1},
        {"vqnrb\t1\textra\n", 1},
        {"vqnrb\t1\nlayer\tL\tM\tFRONT\t1\n", 2},
        {"vqnrb\t1\nworksheet\tP\tN\t\nleakrow\t100\t\t\t\t1\n", 3},
        {"vqnrb\t1\nmaterial\tM\tname\tfoam\t30\n", 2},
        {"vqnrb\t1\nmaterial\tM\tname\tporous\tlight\n", 2},
        {"vqnrb\t1\nmaterial\tM\ta\tporous\t1\nmaterial\tM\tb\tbarrier\t2\n", 3},
        {"vqnrb\t1\nlayerpart\tL\ta\nlayerpart\tL\tb\n", 3},
        {"vqnrb\t1\nworksheet\tP\tN\t\nleak\tL\tS\t1\t1\t1\t1\t1\tt\t2\n", 3},
        {"vqnrb\t1\nworksheet\tP\tN\t\nsubsystem\tS\n", 3},
        {"vqnrb\t1\nworksheet\tP\n", 2},
        {"vqnrb\t1\nsheet\tP\n", 2},
    };
    for (const Case& c : cases) {
        try {
            parseProject(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const vq::text::FormatError& e) {
            std::string message = e.what();
            if (c.line > 0) {
                EXPECT_NE(message.find("line " + std::to_string(c.line) + ":"), std::string::npos)
                    << c.text << " -> " << message;
            }
        }
    }
}
