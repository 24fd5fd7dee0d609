// The leak parameter study on the sample vehicle through the real stand-ins:
// the four confirmed stages, the sheets, the fit, the write-back and the
// manual stage, with the scripted driver answering as the engineer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "app/DlgLeakSpl.h"
#include "app/DlgProgress.h"
#include "app/DlgUdLeakWidth.h"
#include "app/DlgProgress.h"
#include "app/ResourceIds.h"
#include "bridges/VQNWrapper.h"
#include "companions/solver/SolverCounters.h"
#include "companions/vqnrb/PrePostProject.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/DialogTemplate.h"
#include "tests/support/FailingProxy.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2LeakParameterStudy.h"

namespace vqtest {
namespace {

// Builds the expected message from the string resource itself, so a test compares the whole text
// without repeating its wording. The arguments go through printf-style formatting and must suit
// the placeholders of the resource, which is why callers pass strings as c_str() and counts as
// plain integers.
template <class... A> std::string formatted(UINT id, A... args) {
    CString s;
    s.Format(id, args...);
    return s.str();
}

// Every non-empty cell of a sheet as "row column hex-of-text" lines, the way another reader sees the saved
// workbook (numbers in "%g", as the stand-in shows them).
std::string cellsByOpenpyxl(const fs::path& workbook, const char* sheet, const fs::path& folder) {
    // Script and result file both live in the caller's folder. The paths are put in single quotes
    // on the command line, so blanks or brackets in them reach Python unchanged.
    const fs::path script = folder / "cells.py", out = folder / "cells.txt";
    // The temporary stream is destroyed at the end of this statement, so the script is flushed and
    // closed before the shell runs it. Text is written as hex because a cell may hold line breaks
    // or Japanese characters, and either could upset a file that has one cell per line.
    std::ofstream(script) << "import sys, openpyxl\n"
                             "book = openpyxl.load_workbook(open(sys.argv[1], 'rb'))\n"
                             "lines = []\n"
                             "for row in book[sys.argv[2]].iter_rows():\n"
                             "    for c in row:\n"
                             "        v = c.value\n"
                             "        if v is None or v == '':\n"
                             "            continue\n"
                             "        t = ('%g' % v) if isinstance(v, (int, float)) else str(v)\n"
                             "        lines.append('%d %d %s' % (c.row, c.column, t.encode('utf-8').hex()))\n"
                             "open(sys.argv[3], 'w').write('\\n'.join(lines))\n";
    std::string command = "/usr/bin/python3 '" + script.string() + "' '" + workbook.string() + "' " + sheet +
                          " '" + out.string() + "'";
    // A non-zero exit is recorded without ending the function, so the caller still gets whatever
    // the output file holds and its own comparison then reports the difference.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readFile(out);
}

// Gives the same lower-case digits as Python's bytes.hex(), so both sides can be compared as text.
// The loop variable has to be unsigned: the UTF-8 byte 0xE3 yields the indices 14 and 3, "e3",
// while as a negative char it would index in front of the digit table.
std::string hex(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
        const char* digits = "0123456789abcdef";
        out += digits[ch >> 4];
        out += digits[ch & 15];
    }
    return out;
}

// Fixture for runs against the sample vehicle. Expected boxes and dialogs are queued on the driver
// first and are answered while Execute() runs, so a test sets up its whole conversation before it
// starts the study.
class LeakStudy : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        useSamples("vehicle_leak.vqn", "leak.vqnrb", nullptr);
        // Two entries are needed: with a single one the study stops at the base model message, as
        // the first test below shows.
        addStepZero();
        addStepZero();
        // With the 21 sample bands counted from 100 Hz as index 0, this range covers the indices 7
        // to 9 (500, 630 and 800 Hz).
        input()->m_strFreqStart = "500";
        input()->m_strFreqEnd = "800";
        // A fatal failure here keeps the test body from running. The count of six matters as well,
        // since the tests size their tables with a literal 6.
        ASSERT_TRUE(project()->LoadLeakList(project()->GetBasePrePostPath(TRUE), records));
        ASSERT_EQ(records.GetSize(), 6);
        // A measured leak is tied to its record by the text "leak[part]". Adding the descriptions
        // in record order keeps row i of the measured table, record i and row i of the study's
        // tables on the same leak.
        for (int i = 0; i < records.GetSize(); ++i)
            input()->m_listDescription.AddTail(records[i].m_strLeakName + "[" + records[i].m_strPartName +
                                               "]");
    }

    // The stand-in's own level differences of the sample leaks at their widths, through a study.
    CVQLT2Matrix initialSpl() {
        // The calculation is called directly, without the stages of Execute() that would read the
        // leaks from the sheet and open the solver project. Both have to be supplied by hand: the
        // records are copied in and the wrapper is opened first.
        CVQLT2LeakParameterStudy probe(project());
        probe.m_arrLeak.Copy(records);
        app.GetVQNWrapper(project()->GetSolverProjectPath(TRUE), 0, FALSE);
        CVQLT2Matrix spl, widths;
        // Band -1 asks for the whole band range in one calculation and lets it size both tables.
        // The solver is closed afterwards, so the study under test opens its own.
        EXPECT_TRUE(probe.CalculateSpl(-1, spl, widths));
        app.TerminateVQN();
        return spl;
    }

    // Measured: 1.5 dB below what the sample's widths give, so every leak's width must shrink. Returns
    // the sample's own level differences.
    CVQLT2Matrix measureBelowSample() {
        // The unshifted levels are kept for the caller, and a copy of them is lowered. A leak that
        // gives 10 dB in the sample is thus measured at 8.5 dB, so its calculated level is too
        // high and the fit has to narrow it.
        CVQLT2Matrix base = initialSpl();
        input()->m_deltaSpl = base;
        for (auto& row : input()->m_deltaSpl)
            for (double& v : row)
                v -= 1.5;
        return base;
    }

    // The engineer's answers to the four questions and the confirmations.
    void answerQuestions() {
        // Order counts: the question about the leaks and its result message, the same pair for the
        // model, then the question that starts the run. Tests that change the sheet in between
        // queue the first four themselves and hang a callback on the last.
        for (UINT id : {IDS_LEAK_CLEAR_LEAKS, IDS_LEAK_LEAKS_READ, IDS_LEAK_CLEAR_MODEL, IDS_LEAK_MODEL_READ,
                        IDS_LEAK_RUN_STUDY})
            driver.expectBox(id, IDOK);
    }
    // The answers, then OK in the editor.
    void answerAll() {
        // Suits a run that is expected to reach the width editor and accept it unchanged. A test
        // that stops earlier, or works in the editor itself, uses answerQuestions() instead.
        answerQuestions();
        driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH).click(IDOK);
    }

    // The six sample leaks as read from the pre/post project. Index i is also the row of that leak
    // in the level and width tables.
    CQoArray<tagVQNRBLeak> records;
};

TEST_F(LeakStudy, OneStepModelShowsTheBaseModelMessageAndStartsNothing) {
    // Drops the two entries made by SetUp, so that exactly one is left after the next line.
    group()->RemoveAll();
    addStepZero();
    driver.expectBox(IDS_NEED_BASE_MODEL, IDOK);
    CVQLT2LeakParameterStudy study(project());
    EXPECT_FALSE(study.Execute());
    // Tells a refusal made up front from a study that began its work and then gave up.
    EXPECT_FALSE(study.ReachedCompanion());
}

TEST_F(LeakStudy, TheFitBringsEveryEvaluatedBandCloserToTheMeasurementAndWritesTheWidthsOut) {
    CVQLT2Matrix base = measureBelowSample();
    ASSERT_EQ(base.size(), 6u);
    answerAll();
    // Reset after measureBelowSample(), whose own calculation would otherwise be counted too. From
    // here on the saves can be compared directly with the number of re-solves, one save for each.
    vq::solver::resetSolverCounters();
    CVQLT2LeakParameterStudy study(project());
    ASSERT_TRUE(study.Execute());
    EXPECT_GT(study.m_nResolves, 0);
    EXPECT_EQ(static_cast<int>(vq::solver::solverCounters().saves), study.m_nResolves);

    // Fixes the indices that the loop below relies on. If the sample bands or the range in SetUp
    // change, these two checks fail first and explain the later ones.
    const int s = project()->GetEvalStartBandIndex(), e = project()->GetEvalEndBandIndex();
    ASSERT_EQ(s, 7);
    ASSERT_EQ(e, 9);
    for (int i = 0; i < 6; ++i)
        for (int b = 0; b < 21; ++b) {
            // The measurement lies 1.5 dB below the sample, so the gap before the fit is about 1.5
            // dB. Inside the evaluated range it must become strictly smaller; bands outside it are
            // not judged.
            double before = std::fabs(base[i][b] - study.m_tblMeasured[i][b]);
            double after = std::fabs(study.m_tblAutoSpl[i][b] - study.m_tblMeasured[i][b]);
            if (b >= s && b <= e) {
                EXPECT_LT(after, before) << i << " " << b;
            }
        }

    // Leak_OUTPUT: 4 blocks, 6 leak columns, the widths and level differences of the fit.
    EXPECT_EQ(cell(2, 2, "Leak_OUTPUT"), "■■ 出力情報 ■■");
    // The first block starts at row 4 on the output sheet and at row 17 on the input sheet, with
    // the part name in column 3 of both.
    EXPECT_EQ(cell(4, 3, "Leak_OUTPUT"), cell(17, 3, "Leak_INPUT"));
    // Walks the sheet by its layout: a block every 50 rows, the part name in its first row, the
    // leak names two rows further down from column 3 on. The first empty cell ends the columns,
    // and an empty part name ends the blocks.
    int columns = 0, blocks = 0;
    for (int block = 4; !cell(block, 3, "Leak_OUTPUT").empty(); block += 50, ++blocks)
        for (int c = 3; !cell(block + 2, c, "Leak_OUTPUT").empty(); ++c)
            ++columns;
    EXPECT_EQ(blocks, 4);
    EXPECT_EQ(columns, 6);
    CString width;
    // Width rows begin 7 rows below the top of a block, so band 8 of the first block is in row 4 +
    // 7 + 8 = 19. The number is formatted with "%g" because that is how the cell text shows it.
    width.Format("%g", study.m_tblAutoWidth[0][8]);
    EXPECT_EQ(cell(4 + 7 + 8, 3, "Leak_OUTPUT"), width.str());

    // The pre/post file holds 21 width rows for every leak.
    app.TerminateServers();
    // Reads the saved file with the format's own loader rather than through the tool's server, so
    // the check sees what reached the disk and not what a running server holds in memory.
    vq::vqnrb::Project saved = vq::vqnrb::loadProject(project()->GetBasePrePostPath(TRUE).str());
    int leaks = 0;
    for (const auto& w : saved.worksheets)
        for (const auto& l : w.leaks) {
            ++leaks;
            EXPECT_TRUE(l.widthPerFrequency) << l.name;
            EXPECT_EQ(l.rows.size(), 21u) << l.name;
        }
    EXPECT_EQ(leaks, 6);

    // Another reader of the saved workbook sees the same Leak_OUTPUT.
    if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const std::string seen = cellsByOpenpyxl(workbook(), "Leak_OUTPUT", config.root());
    // Built row by row and then by column, the order in which the script visits the cells, with a
    // line break between entries and none at the end. The comparison depends on both. A filled
    // cell beyond row 500 or column 45 would show up in the script's list alone and fail it.
    std::string expected;
    for (int r = 1; r <= 500; ++r)
        for (int c = 1; c <= 45; ++c)
            if (std::string text = cell(r, c, "Leak_OUTPUT"); !text.empty())
                expected += (expected.empty() ? "" : "\n") + std::to_string(r) + " " + std::to_string(c) +
                            " " + hex(text);
    // Two empty lists would also be equal, so this makes sure there was something to compare.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(seen, expected);
}

TEST_F(LeakStudy, OneCalculationSolvesTheSealedCopyOncePerSourceAndEachLeakOnce) {
    CVQLT2LeakParameterStudy study(project());
    study.m_arrLeak.Copy(records);
    app.GetVQNWrapper(project()->GetSolverProjectPath(TRUE), 0, FALSE);
    // The project is opened before the reset, so the counts below belong to the calculation alone.
    vq::solver::resetSolverCounters();
    CVQLT2Matrix spl, widths;
    ASSERT_TRUE(study.CalculateSpl(-1, spl, widths));
    // 6 leaks from 3 source cavities: the sealed copy and one copy per leak, 3 + 6 solves.
    EXPECT_EQ(vq::solver::solverCounters().modelCopies, 7u);
    EXPECT_EQ(vq::solver::solverCounters().solves, 9u);
}

TEST_F(LeakStudy, AFailedReadOrWriteOfALeakEndsTheWriteBackUnsaved) {
    // A member of the pre/post tool's worksheet failing at its first call: a leak that cannot be read
    // would be sent back with empty texts; a failed write is no success.
    for (const char* member : {"LeakDepth", "SetLeakWidthFreq"}) {
        SCOPED_TRACE(member);
        app.TerminateVQNRB(); // the leak list was read through the real server
        // Has to exist before the server is started: the wrapper opened further down then gets its
        // server through the proxy. That is also why the server used by SetUp was closed just
        // before.
        ProxyFactory proxy("VQNRB2.Application");
        proxy.rules->fail(member, 1, ProxyRules::Failure::Raise);
        CVQLT2LeakParameterStudy study(project());
        study.m_arrLeak.Copy(records);
        const fs::path file = project()->GetBasePrePostPath(TRUE).str();
        app.GetVQNRBWrapper(file.c_str(), 0, FALSE);
        const std::string before = readFile(file);
        // The text of the injected error must reach the user in a box. The pending count checked
        // below shows that the box did appear.
        driver.expectBoxText(std::string("injected failure of ") + member, IDOK);
        EXPECT_FALSE(study.WriteWidthsToPrePost(CVQLT2Matrix(6, std::vector<double>(21, 2e-3))));
        EXPECT_EQ(driver.pendingExpectations(), 0u);
        EXPECT_EQ(proxy.rules->calls["Save"], 0);
        EXPECT_EQ(proxy.rules->calls["LeakWidthFreqValue"], 0) << "no width rows sent";
        // Closing the server before the file is read means a write made on shutdown would be
        // noticed too.
        app.TerminateServers();
        EXPECT_EQ(readFile(file), before);
    }
}

TEST_F(LeakStudy, ApplyResolvesAChangedBandAndAgainOnceItIsUndone) {
    measureBelowSample();
    answerQuestions();
    CVQLT2LeakParameterStudy study(project());
    // These locals and the study are captured by reference and used by the callbacks while
    // Execute() runs, so they have to be declared ahead of the queued steps and outlive the call.
    uint64_t saves = 0;
    double changedSpl = 0;
    CString wider;
    driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH)
        .call([&](CWnd& w) {
            // Taken when the editor opens, after the fit has made its own saves. The later checks
            // count from this value.
            saves = vq::solver::solverCounters().saves;
            // Half as wide again, well beyond the 1 % below which a band is left alone. The text
            // has six digits, as someone might type it, so the width used is the rounded one.
            wider.Format("%.6g", study.m_tblAutoWidth[0][8] * 1.5);

            // The typed text is the widened width of band 8 of leak 0.
            auto& grid = dynamic_cast<CDlgUdLeakWidth&>(w).m_grid;
            EXPECT_TRUE(grid.CommitCellEdit(9, 2, wider));
            // Handles whatever the edit has posted before the next step presses Apply.
            vq::processPendingMessages();
        })
        .click(IDC_APPLY_TO_MODEL)
        .call([&](CWnd& w) {
            // One save for 21 bands shows that Apply skips the bands whose widths did not move.
            EXPECT_EQ(vq::solver::solverCounters().saves, saves + 1) << "one band beyond 1 %";
            EXPECT_NE(study.m_tblManualSpl[0][8], study.m_tblAutoSpl[0][8]);
            changedSpl = study.m_tblManualSpl[0][8];
            EXPECT_TRUE(CDlgLeakSpl::GetInstance());
            // The mark on the band is cleared once its level matches its width again.
            EXPECT_EQ(dynamic_cast<CDlgUdLeakWidth&>(w).GetChangeFlags()[8], 0);
        })
        .click(IDC_UNDO)
        .click(IDC_APPLY_TO_MODEL)
        .call([&](CWnd&) {
            // Undo brings back the fitted width, but the level on show still belongs to the wider
            // one. The comparison is made with the width last solved, so going back counts as a
            // change and costs a second save.
            EXPECT_EQ(vq::solver::solverCounters().saves, saves + 2) << "the undone band is computed again";
            EXPECT_NE(study.m_tblManualSpl[0][8], changedSpl);
            EXPECT_NEAR(study.m_tblManualSpl[0][8], study.m_tblAutoSpl[0][8], 1e-9);
        })
        .click(IDOK);
    ASSERT_TRUE(study.Execute());
    // The level window opened by Apply must be gone once the study has returned.
    EXPECT_EQ(CDlgLeakSpl::GetInstance(), nullptr);
}

TEST_F(LeakStudy, AnEmptiedPartNameEndsTheLeaksReadAndWrittenAtThatBlock) {
    CVQLT2Matrix base = initialSpl();
    // With the sample's own levels as the measurement there is no gap to close, which keeps the
    // attention on the blocks that are read and written.
    input()->m_deltaSpl = base;
    for (UINT id : {IDS_LEAK_CLEAR_LEAKS, IDS_LEAK_LEAKS_READ, IDS_LEAK_CLEAR_MODEL, IDS_LEAK_MODEL_READ})
        driver.expectBox(id, IDOK);
    // The engineer empties the third block's part name and leaves its leak names.
    driver.expectBox(IDS_LEAK_RUN_STUDY, IDOK, [&] { sheet("Leak_INPUT")->SetCellText(117, 3, ""); });
    driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH).click(IDOK);
    CVQLT2LeakParameterStudy study(project());
    ASSERT_TRUE(study.Execute());
    int leaksBefore = 0;
    // Counts the leak columns of the two blocks above the emptied one. Leaks at or below row 117
    // must be absent from the study.
    for (int block = 17; block < 117; block += 50)
        for (int c = 3; !cell(block + 2, c, "Leak_INPUT").empty(); ++c)
            ++leaksBefore;
    EXPECT_EQ(study.m_arrLeak.GetSize(), leaksBefore);
    // Output block 3 (row 104) keeps the copied input: no width or level was written there.
    EXPECT_FALSE(cell(104 + 2, 3, "Leak_OUTPUT").empty());
    // The output block starts at 4 + 2 * 50 = 104. Band 8 has its width 7 + 8 rows below that and
    // its level 29 + 8 rows below.
    EXPECT_EQ(cell(104 + 7 + 8, 3, "Leak_OUTPUT"), "");
    EXPECT_EQ(cell(104 + 29 + 8, 3, "Leak_OUTPUT"), "");
    // The same offset in the first block is filled, which proves that the empty cells above were
    // looked up in the right place.
    EXPECT_FALSE(cell(4 + 7 + 8, 3, "Leak_OUTPUT").empty());
}

TEST_F(LeakStudy, CancelInTheProgressWindowEndsTheFitWithoutWritingThePrePostProject) {
    CVQLT2Matrix base = initialSpl();
    input()->m_deltaSpl = base;
    for (auto& row : input()->m_deltaSpl)
        for (double& v : row)
            v -= 1.5;
    // Widens the range to start at band 0, so that the first two bands already have re-solves to
    // make before the cancel.
    input()->m_strFreqStart = "100";
    for (UINT id : {IDS_LEAK_CLEAR_LEAKS, IDS_LEAK_LEAKS_READ, IDS_LEAK_CLEAR_MODEL, IDS_LEAK_MODEL_READ,
                    IDS_LEAK_RUN_STUDY})
        driver.expectBox(id, IDOK);
    // One pump per band: the engineer cancels at the third.
    driver.expectPump(IDD_DLG_PROGRESS);
    driver.expectPump(IDD_DLG_PROGRESS);
    // Noted inside the third pump, just before Cancel is pressed, and compared with the final
    // count after the study has ended.
    uint64_t savesAfterTwoBands = 0;
    driver.expectPump(IDD_DLG_PROGRESS)
        .call([&](CWnd&) { savesAfterTwoBands = vq::solver::solverCounters().saves; })
        .click(IDCANCEL);
    driver.expectBox(IDS_CANCELLED, IDOK);
    const fs::path prePost = project()->GetBasePrePostPath(TRUE).str();
    const std::string before = readFile(prePost);
    vq::solver::resetSolverCounters();
    CVQLT2LeakParameterStudy study(project());
    EXPECT_FALSE(study.Execute());
    // Without this, a fit that had solved nothing at all would satisfy the comparison on the next
    // line.
    EXPECT_GT(savesAfterTwoBands, 0u);
    EXPECT_EQ(vq::solver::solverCounters().saves, savesAfterTwoBands) << "nothing solved after the cancel";
    EXPECT_EQ(CDlgProgress::instance(), nullptr);
    app.TerminateServers();
    EXPECT_EQ(readFile(prePost), before);
}

TEST_F(LeakStudy, TheLeakSheetHoldsOneBlockPerMeasuredPartAndARerunRemovesTheBlocksItNoLongerNeeds) {
    // Two parts measured: the first two records' parts, one leak each.
    std::vector<int> firstOfPart;
    // Takes record 0 and then the first later record that belongs to another part, so the two
    // chosen leaks must end up in separate blocks.
    for (int i = 0; i < records.GetSize() && firstOfPart.size() < 2; ++i)
        if (firstOfPart.empty() || records[firstOfPart[0]].m_strPartName != records[i].m_strPartName)
            firstOfPart.push_back(i);
    ASSERT_EQ(firstOfPart.size(), 2u);
    // Replaces descriptions and measured levels together, since their rows correspond. The level
    // 1.25 + i tells the records apart: a column that shows 3.25 came from record 2.
    auto describe = [&](std::vector<int> leaks) {
        input()->m_listDescription.RemoveAll();
        input()->m_deltaSpl.clear();
        for (int i : leaks) {
            input()->m_listDescription.AddTail(records[i].m_strLeakName + "[" + records[i].m_strPartName + "]");
            input()->m_deltaSpl.push_back(std::vector<double>(21, 1.25 + i));
        }
    };
    // Runs just the stage that fills the leak sheet. GetLeakInfo() is called without Execute(), so
    // the path of the pre/post project is set here by hand.
    auto readIn = [&] {
        driver.expectBox(IDS_LEAK_CLEAR_LEAKS, IDOK);
        driver.expectBox(IDS_LEAK_LEAKS_READ, IDOK);
        CVQLT2LeakParameterStudy study(project());
        study.m_strVQNRBPath = project()->GetBasePrePostPath(TRUE);
        EXPECT_TRUE(study.GetLeakInfo());
    };
    // Both texts are read before the sheet is filled for the first time, so they are the
    // template's own. Row 40 lies inside the first block, which spans rows 17 to 66, and reveals
    // whether a rerun has deleted too much.
    const std::string caption = cell(17, 2, "Leak_INPUT");
    const std::string templateRow40 = cell(40, 2, "Leak_INPUT");
    describe(firstOfPart);
    readIn();
    const tagVQNRBLeak& a = records[firstOfPart[0]];
    const tagVQNRBLeak& b = records[firstOfPart[1]];
    struct Golden {
        int row, column;
        std::string text;
    };
    CString measuredB;
    measuredB.Format("%g", 1.25 + firstOfPart[1]);
    // Level rows start 29 below the top of a block: row 46 is band 0 of the first block, and 96 +
    // 20 = 116 is band 20, the last one, of the second. The empty cell in column 4 shows there is
    // one leak per block, and the empty row 117 that no third block was made.
    const Golden golden[] = {
        {17, 3, a.m_strPartName.str()},   {19, 3, a.m_strLeakName.str()},   {20, 3, a.m_strCavity.str()},
        {21, 3, a.m_strSurfaceCavity.str()}, {19, 4, ""},                  {46, 3, "1.25"},
        {67, 2, caption},                 {67, 3, b.m_strPartName.str()},   {69, 3, b.m_strLeakName.str()},
        {96 + 20, 3, measuredB.str()},    {117, 2, ""},                     {8, 3, "[VQLT]leak.vqnrb"},
    };
    for (const Golden& g : golden)
        EXPECT_EQ(cell(g.row, g.column, "Leak_INPUT"), g.text) << g.row << "," << g.column;

    // Again with the first part only: the second block goes, the template block stays whole.
    describe({firstOfPart[0]});
    readIn();
    EXPECT_EQ(cell(17, 3, "Leak_INPUT"), a.m_strPartName.str());
    EXPECT_EQ(cell(40, 2, "Leak_INPUT"), templateRow40);
    EXPECT_EQ(cell(67, 2, "Leak_INPUT"), "");
    EXPECT_EQ(cell(67, 3, "Leak_INPUT"), "");

    // No description that names a leak: no block, nothing deleted, the emptied block stays.
    input()->m_listDescription.RemoveAll();
    input()->m_listDescription.AddTail("ない穴[ない部品]");
    readIn();
    EXPECT_EQ(cell(17, 2, "Leak_INPUT"), caption);
    EXPECT_EQ(cell(17, 3, "Leak_INPUT"), "");
    EXPECT_EQ(cell(40, 2, "Leak_INPUT"), templateRow40);
}

TEST_F(LeakStudy, CancelAtEachQuestionEndsTheStudy) {
    // With stop = 1, for example, the first question gets OK and its result message is confirmed,
    // then the second question is cancelled.
    for (int stop = 0; stop < 3; ++stop) {
        const UINT questions[] = {IDS_LEAK_CLEAR_LEAKS, IDS_LEAK_CLEAR_MODEL, IDS_LEAK_RUN_STUDY};
        const UINT answers[] = {IDS_LEAK_LEAKS_READ, IDS_LEAK_MODEL_READ};
        for (int q = 0; q < stop; ++q) {
            driver.expectBox(questions[q], IDOK);
            driver.expectBox(answers[q], IDOK);
        }
        driver.expectBox(questions[stop], IDCANCEL);
        CVQLT2LeakParameterStudy study(project());
        EXPECT_FALSE(study.Execute()) << stop;
        // An expectation left over would mean that the study ended before it reached the question
        // meant to be cancelled.
        EXPECT_EQ(driver.pendingExpectations(), 0u);
    }
}

struct BadParameters {
    const char* down;
    const char* up;
    const char* tolerance;
};

TEST_F(LeakStudy, ParametersThatAreNoFactorsEndTheStudyBeforeAnySolve) {
    // Gives all six leaks a full row of measured levels, so the study cannot end for lack of them
    // before it comes to the parameters.
    input()->m_deltaSpl.assign(6, std::vector<double>(21, 1.0));
    for (BadParameters p :
         {BadParameters{"abc", "", ""}, BadParameters{"0,8", "", ""}, BadParameters{"1.0", "", ""},
          BadParameters{"", "0.9", ""}, BadParameters{"", "", "0"}}) {
        for (UINT id : {IDS_LEAK_CLEAR_LEAKS, IDS_LEAK_LEAKS_READ, IDS_LEAK_CLEAR_MODEL, IDS_LEAK_MODEL_READ})
            driver.expectBox(id, IDOK);
        // Written while the last question is open, because the study takes the parameters from the
        // sheet once that question is confirmed.
        driver.expectBox(IDS_LEAK_RUN_STUDY, IDOK, [&] {
            CExcelWrapper* excel = sheet("Leak_INPUT");
            excel->SetCellText(13, 2, p.down);
            excel->SetCellText(13, 3, p.up);
            excel->SetCellText(13, 4, p.tolerance);
        });
        driver.expectBox(IDS_LEAK_BAD_PARAMETERS, IDOK);
        // Reset in every round, so that each case proves for itself that nothing was solved.
        vq::solver::resetSolverCounters();
        CVQLT2LeakParameterStudy study(project());
        EXPECT_FALSE(study.Execute()) << p.down << "/" << p.up << "/" << p.tolerance;
        EXPECT_EQ(vq::solver::solverCounters().solves, 0u);
    }
}

TEST_F(LeakStudy, AnEmptyMeasuredCellIsNamedAndNothingIsSolved) {
    input()->m_deltaSpl.assign(6, std::vector<double>(21, 1.0));
    for (UINT id : {IDS_LEAK_CLEAR_LEAKS, IDS_LEAK_LEAKS_READ, IDS_LEAK_CLEAR_MODEL, IDS_LEAK_MODEL_READ})
        driver.expectBox(id, IDOK);
    // Row 17 + 29 + 3 = 49 holds band 3 of the first block, and column 3 its first leak. Counted
    // from 100 Hz, band 3 is 200 Hz, the frequency the message has to name.
    driver.expectBox(IDS_LEAK_RUN_STUDY, IDOK, [&] { sheet("Leak_INPUT")->SetCellText(17 + 29 + 3, 3, ""); });
    driver.expectBoxText(formatted(IDS_LEAK_NO_MEASURED, records[0].m_strLeakName.str().c_str(),
                                   records[0].m_strPartName.str().c_str(), "200"),
                         IDOK);
    vq::solver::resetSolverCounters();
    CVQLT2LeakParameterStudy study(project());
    EXPECT_FALSE(study.Execute());
    EXPECT_EQ(vq::solver::solverCounters().solves, 0u);
    EXPECT_EQ(vq::solver::solverCounters().saves, 0u);
}

TEST_F(LeakStudy, TooManyBandsAreRefusedBeforeTheSheetIsTouched) {
    // Makes 22 bands, one more than the 21 the sheet has room for. The refusal comes before the
    // first question, so no answers are queued.
    project()->m_listFreq.AddTail("12500");
    driver.expectBoxText(formatted(IDS_LEAK_TOO_MANY_BANDS, 22, 21), IDOK);
    CVQLT2LeakParameterStudy study(project());
    EXPECT_FALSE(study.Execute());
    EXPECT_FALSE(study.ReachedCompanion());
}

TEST_F(LeakStudy, AnEvaluationBandMissingFromTheBandsEndsTheStudyBeforeAnySolve) {
    input()->m_deltaSpl.assign(6, std::vector<double>(21, 1.0));
    // 700 Hz is not among the bands, while the start of 500 Hz is. All five answers are still
    // needed, since the range is checked after the last question.
    input()->m_strFreqEnd = "700";
    answerQuestions();
    driver.expectBoxText(formatted(IDS_LEAK_BAND_RANGE_MISSING, "500", "700"), IDOK);
    vq::solver::resetSolverCounters();
    CVQLT2LeakParameterStudy study(project());
    EXPECT_FALSE(study.Execute());
    EXPECT_EQ(vq::solver::solverCounters().solves, 0u);
}

TEST_F(LeakStudy, ALeakTheSolverModelLacksFailsTheCalculationAndLeavesTheTables) {
    CVQLT2LeakParameterStudy study(project());
    study.m_arrLeak.Copy(records);
    // Part and cavities are taken from a real leak and only the name is unknown, so the lookup by
    // name is what fails.
    study.m_arrLeak.Add(tagVQNRBLeak{records[0].m_strPartName, "ない穴", records[0].m_strCavity,
                                     records[0].m_strSurfaceCavity});
    app.GetVQNWrapper(project()->GetSolverProjectPath(TRUE), 0, FALSE);
    // Marker values of the wrong size: a calculation that resized or partly filled the tables
    // before it failed would be caught by the comparisons below.
    CVQLT2Matrix spl = {{1.0}}, widths = {{2.0}};
    EXPECT_FALSE(study.CalculateSpl(-1, spl, widths));
    EXPECT_EQ(spl, (CVQLT2Matrix{{1.0}}));
    EXPECT_EQ(widths, (CVQLT2Matrix{{2.0}}));
}

// A model that took the widths per band of an earlier fit from the pre/post project solves each band
// with that band's width: the study starts each band from it, not from the leak's single width.
TEST_F(LeakStudy, ALeakImportedWithWidthsPerBandStartsEachBandFromThatBandsWidth) {
    CVQLT2LeakParameterStudy study(project());
    study.m_arrLeak.Copy(records);
    const CString prePost = project()->GetBasePrePostPath(TRUE);
    app.GetVQNRBWrapper(prePost, 0, FALSE);
    // The widths differ by leak and by band, so a mixed-up row or column shows. Leak 0 runs from
    // 0.001 in band 0 to 0.003 in band 20, and leak 5 ends at 0.018.
    CVQLT2Matrix banded(6, std::vector<double>(21));
    for (size_t i = 0; i < banded.size(); ++i)
        for (size_t b = 0; b < 21; ++b)
            banded[i][b] = 1e-3 * static_cast<double>(i + 1) * (1.0 + 0.1 * static_cast<double>(b));
    // Order matters: the widths go into the pre/post project first, the solver model imports them
    // from there, and both updates follow before anything is calculated.
    ASSERT_TRUE(study.WriteWidthsToPrePost(banded));
    CVQNWrapper* vqn = app.GetVQNWrapper(project()->GetSolverProjectPath(TRUE), 0, FALSE);
    ASSERT_TRUE(vqn->ImportVQNRBFromFile(0, prePost, nullptr));
    vqn->UpdateASEAData(0, FALSE);
    vqn->UpdateHSEAData(0, TRUE, FALSE);
    CVQLT2Matrix spl, widths;
    ASSERT_TRUE(study.CalculateSpl(-1, spl, widths));
    for (size_t i = 0; i < banded.size(); ++i)
        for (size_t b = 0; b < 21; ++b)
            EXPECT_NEAR(widths[i][b], banded[i][b], 1e-9) << i << " " << b;
    // A width set in the model since the import holds in every band; the other leaks keep theirs.
    const tagVQNRBLeak& r = records[0];
    // Sets one width for leak 0, which replaces its widths per band. Leak 1 is checked as well, to
    // show that the change stays with the leak it was made for.
    ASSERT_TRUE(study.SetLeakWidth(0, r.m_strLeakName, r.m_strCavity, r.m_strSurfaceCavity, 7e-3));
    vqn->UpdateASEAData(0, FALSE);
    ASSERT_TRUE(study.CalculateSpl(-1, spl, widths));
    for (size_t b = 0; b < 21; ++b) {
        EXPECT_EQ(widths[0][b], 7e-3) << b;
        EXPECT_NEAR(widths[1][b], banded[1][b], 1e-9) << b;
    }
}

TEST_F(LeakStudy, TheWriteBackNeedsAMatchingLeakAndRowsAtTheProjectsBands) {
    CVQLT2LeakParameterStudy study(project());
    study.m_arrLeak.Copy(records);
    const fs::path file = project()->GetBasePrePostPath(TRUE).str();
    app.GetVQNRBWrapper(file.c_str(), 0, FALSE);
    const std::string before = readFile(file);
    const std::vector<double> widths(21, 2e-3);
    // Leak name and cavities are right and only the part is unknown. The next call reverses this
    // with a real part and a foreign cavity, so both sides of the match are tested.
    EXPECT_FALSE(study.WriteLeakWidthRows("ない部品", records[0].m_strLeakName, records[0].m_strCavity,
                                          records[0].m_strSurfaceCavity, widths));
    EXPECT_FALSE(study.WriteLeakWidthRows(records[0].m_strPartName, records[0].m_strLeakName, "車外",
                                          records[0].m_strSurfaceCavity, widths))
        << "the cavities must match too";
    // Bands the tool does not have: its own band texts on the rows it adds do not match them.
    setList(project()->m_listFreq, kBands);
    // Only the first band text is altered. One row that does not match is enough for the whole
    // write-back to be refused and the file left as it was.
    project()->m_listFreq.SetAt(project()->m_listFreq.GetHeadPosition(), "  101");
    driver.expectBoxText(formatted(IDS_LEAK_ROWS_MISMATCH, records[0].m_strLeakName.str().c_str(),
                                   records[0].m_strPartName.str().c_str()),
                         IDOK);
    CVQLT2Matrix table(6, widths);
    EXPECT_FALSE(study.WriteWidthsToPrePost(table));
    app.TerminateServers();
    EXPECT_EQ(readFile(file), before) << "nothing saved";
}

TEST_F(LeakStudy, AFailedSolveInTheFitNamesItsBandAndWritesNothingBack) {
    measureBelowSample();
    answerQuestions();
    // The initial calculation makes 9 solves; the 12th is in the first band's re-solves.
    ProxyFactory proxy("VQN.Application");
    proxy.rules->fail("Solve", 12, ProxyRules::Failure::Null);
    // The solver client's own box and the failed-bands message are read from the driver's events.
    driver.setFailureHandler([](const std::string&) {});
    const fs::path prePost = project()->GetBasePrePostPath(TRUE).str();
    const std::string before = readFile(prePost);
    CVQLT2LeakParameterStudy study(project());
    EXPECT_FALSE(study.Execute());
    EXPECT_GT(study.m_nResolves, 1) << "the other bands were fitted";
    // Formatted without a band name, the message is reduced to its fixed wording. An event must
    // contain both that wording and "500Hz", the first evaluated band, so a mention of the band
    // elsewhere does not count.
    const std::string prefix = CString(formatted(IDS_LEAK_BANDS_FAILED, "").c_str()).str();
    bool named = false;
    for (const std::string& e : driver.events())
        named = named || (e.find(prefix) != std::string::npos && e.find("500Hz") != std::string::npos);
    EXPECT_TRUE(named);
    app.TerminateServers();
    EXPECT_EQ(readFile(prePost), before) << "no write-back after a failed band";
}

TEST_F(LeakStudy, ASolverProjectThatCannotBeReopenedEndsTheFitAtOnce) {
    measureBelowSample();
    for (UINT id : {IDS_LEAK_CLEAR_LEAKS, IDS_LEAK_LEAKS_READ, IDS_LEAK_CLEAR_MODEL, IDS_LEAK_MODEL_READ})
        driver.expectBox(id, IDOK);
    const fs::path solver = project()->GetSolverProjectPath(TRUE).str();
    // The file is moved away while the last question is open. By then the model has been read from
    // it, so the loss is first felt when the fit opens the project again for a re-solve.
    driver.expectBox(IDS_LEAK_RUN_STUDY, IDOK, [&] { fs::rename(solver, solver.string() + ".away"); });
    driver.setFailureHandler([](const std::string&) {});
    CVQLT2LeakParameterStudy study(project());
    EXPECT_FALSE(study.Execute());
    // Differs from a failed solve, after which the other bands are still fitted: here the first
    // attempt is counted and the fit gives up.
    EXPECT_EQ(study.m_nResolves, 1) << "no further re-solve after the failed reopen";
    bool named = false;
    for (const std::string& e : driver.events())
        named = named || e.find("開き直せませんでした") != std::string::npos;
    EXPECT_TRUE(named);
}

// A modal window standing in for the correction hub, which runs the study from its button.
constexpr UINT kHub = 399;
// Registered at namespace scope, so the template exists before the tests run and stays until the
// program ends. Its one button is Cancel, which the test uses to close the window.
const vq::ScopedResources g_hubResources(vq::ResourceOwner::Host, [] {
    vq::ResourceTable t{"hub stand-in", {}};
    t.dialogs[kHub] = vq::dlg::dialog("hub", 0, 0, 120, 60);
    t.dialogs[kHub].items = {vq::dlg::pushButton("Cancel", IDCANCEL, 35, 30, 50, 14)};
    return t;
}());

TEST_F(LeakStudy, UnderAModalHubTheStudysWindowsDisableTheHubAndTheProgressStaysUsable) {
    measureBelowSample();
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
    main.ShowWindow(SW_SHOW);
    app.m_pMainWnd = &main;
    // Set by the first step inside the hub. The check below tests the pointer first, so a window
    // that opened before the hub would be reported as a failure and not dereferenced.
    CWnd* hub = nullptr;
    auto hubDisabled = [&] { EXPECT_TRUE(hub && !hub->IsWindowEnabled()); };
    BOOL result = FALSE;
    // The hub is queued ahead of the rest because it opens first. The study runs inside its
    // callback, so the boxes, progress and editor queued further down all appear while the hub is
    // still modal.
    driver.expectDialog(kHub)
        .call([&](CWnd& w) {
            hub = &w;
            CVQLT2LeakParameterStudy study(project());
            result = study.Execute();
            EXPECT_TRUE(w.IsWindowEnabled()) << "enabled again afterwards";
        })
        .click(IDCANCEL);
    for (UINT id : {IDS_LEAK_CLEAR_LEAKS, IDS_LEAK_LEAKS_READ, IDS_LEAK_CLEAR_MODEL, IDS_LEAK_MODEL_READ,
                    IDS_LEAK_RUN_STUDY})
        driver.expectBox(id, IDOK, hubDisabled);
    driver.expectPump(IDD_DLG_PROGRESS).call([&](CWnd& progress) {
        hubDisabled();
        EXPECT_TRUE(progress.IsWindowEnabled());
        CWnd* cancel = progress.GetDlgItem(IDCANCEL);
        EXPECT_TRUE(cancel && cancel->IsWindowEnabled() && cancel->IsWindowVisible());
    });
    driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH)
        .call([&](CWnd& editor) {
            // The inner expectation is queued only now, when the editor is open, so it is met by
            // the progress window of Apply and not by the one of the fit.
            hubDisabled();
            // While Apply's progress pumps, the editor takes no input and Cancel stays reachable.
            driver.expectPump(IDD_DLG_PROGRESS).call([&](CWnd& progress) {
                EXPECT_FALSE(editor.IsWindowEnabled());
                CWnd* cancel = progress.GetDlgItem(IDCANCEL);
                EXPECT_TRUE(cancel && cancel->IsWindowEnabled() && cancel->IsWindowVisible());
            });
        })
        .click(IDC_APPLY_TO_MODEL)
        .call([&](CWnd& editor) {
            EXPECT_TRUE(editor.IsWindowEnabled()) << "enabled again after the calculation";
            hubDisabled();
        })
        .click(IDOK);
    CDialog dialog(kHub, &main);
    // Everything queued above takes place within this call.
    dialog.DoModal();
    EXPECT_TRUE(result);
    // The application object outlives this test, so the pointer to the local window is cleared
    // before that window goes away.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST(LeakStudyStops, ProgressStopsOnlyWhenNoLeakStillMovesByMoreThanAHundredth) {
    // The two stop checks work on the tolerances and the history passed in, so the study needs no
    // project here.
    CVQLT2LeakParameterStudy study(nullptr);
    // A tolerance at which the differences below subtract exactly (0.02 - 0.01 is the double 0.01).
    study.m_dTolerance = 0.005;
    study.m_dNegTolerance = -0.005;
    struct Case {
        double prev, cur;
        bool reductionDone, enlargementDone;
    };
    const Case cases[] = {
        {0.02, 0.01, true, true},    // moved by exactly 0.01: no progress
        {0.04, 0.01, false, true},   // reduced by more than 0.01
        {0.02, 0.04, true, true},    // the wrong direction
        {0.005, 0.001, true, true},  // at the tolerance: not flagged
        {-0.04, -0.01, true, false}, // enlarged by more than 0.01
        {-0.02, -0.01, true, true},  {-0.005, 0.2, true, true},
    };
    for (const Case& c : cases) {
        // One row per pass and one column per leak: row 0 holds the previous difference, row 1 the
        // current one. For 0.04 and 0.01 the leak is above 0.005 and has dropped by 0.03, more
        // than 0.01, so the reduction goes on.
        CVQLT2Matrix history = {{c.prev}, {c.cur}};
        EXPECT_EQ(study.IsReductionDone(history, 1, 1) != FALSE, c.reductionDone) << c.prev << " " << c.cur;
        EXPECT_EQ(study.IsEnlargementDone(history, 1, 1) != FALSE, c.enlargementDone)
            << c.prev << " " << c.cur;
    }
}

// --- The fit on a known response -------------------------------------------------------------------

// The study with its solver replaced by a set function: a leak's level difference is response(leak, band,
// width / initial width), the sealed copy at 0 dB, so that the fit's re-solves and widths can be worked out
// by hand. Records the re-solves and can fail the k-th width write (the reopen, writes and save) or the
// k-th calculation.
class KnownResponseStudy : public CVQLT2LeakParameterStudy {
public:
    using Response = std::function<double(int leak, int band, double ratio)>;
    // One successful calculation, in the order made. The band is -1 when the whole range was
    // calculated.
    struct Solve {
        int band;
        double ratio; // leak 0's width against its initial width
    };

    // The response, leaks and widths have to be in place before the calculation that fills the
    // starting tables. That calculation is then wiped from the records, so re-solves count from 1.
    // The measured levels are 0 dB, which makes the difference seen by the fit equal to the
    // response itself.
    KnownResponseStudy(CVQLT2Project* project, Response r) : CVQLT2LeakParameterStudy(project) {
        response = std::move(r);
        for (const char* leak : {"穴A", "穴B"})
            m_arrLeak.Add(tagVQNRBLeak{"部品", leak, "エンジンルーム", "車室前部"});
        initial = model = {1e-3, 2e-3};
        m_tblMeasured.assign(2, std::vector<double>(static_cast<size_t>(GetBandCount()), 0.0));
        EXPECT_TRUE(CalculateSpl(-1, m_tblAutoSpl, m_tblAutoWidth));
        solves.clear();
        calculations = 0;
    }

    // Stands for reopening the project, writing the widths and saving. A failing call leaves the
    // model's widths and the save count untouched. Counting starts at 1, so a failApply of 0
    // matches no call.
    BOOL ApplyLeakWidths(const std::vector<double>& widths) override {
        if (++applies == failApply)
            return FALSE;
        model = widths;
        ++saves;
        return TRUE;
    }
    // A negative band sizes both tables and fills every column. A real band overwrites its own
    // column and leaves the others, so the tables must already have their full size.
    BOOL CalculateSpl(int band, CVQLT2Matrix& spl, CVQLT2Matrix& widths) override {
        if (++calculations == failCalculation)
            return FALSE;
        const int bands = GetBandCount();
        if (band < 0) {
            spl.assign(2, std::vector<double>(static_cast<size_t>(bands), 0.0));
            widths = spl;
        }
        for (int i = 0; i < 2; ++i)
            for (int b = band < 0 ? 0 : band; b < (band < 0 ? bands : band + 1); ++b) {
                // A model width of 0.0008 against an initial 0.001 passes the ratio 0.8 to the
                // response.
                spl[i][b] = response(i, b, model[i] / initial[i]);
                widths[i][b] = model[i];
            }
        // Reached only on success, so a failed calculation leaves no entry. passes() uses the band
        // as an index, which the -1 of a full calculation would break; the constructor clears that
        // entry for this reason.
        solves.push_back({band, model[0] / initial[0]});
        return TRUE;
    }
    // Keeps just the band, so the tests can check when columns are written out without having a
    // workbook.
    void WriteOutputSheet(int band, const CVQLT2Matrix&, const CVQLT2Matrix&) override {
        outputs.push_back(band);
    }

    // (reductions, enlargements) of leak 0's width per band, from the re-solves in order.
    std::vector<std::pair<int, int>> passes() const {
        std::vector<std::pair<int, int>> out(static_cast<size_t>(GetBandCount()));
        // Every band starts from its initial width, ratio 1. The ratios 0.8 and then 0.96 count as
        // one reduction and one enlargement, because each is compared with the one before it in
        // the same band.
        std::vector<double> last(out.size(), 1.0);
        for (const Solve& s : solves) {
            (s.ratio < last[s.band] ? out[s.band].first : out[s.band].second)++;
            last[s.band] = s.ratio;
        }
        return out;
    }

    Response response;
    // initial stays fixed as the base of the ratios, while model holds the widths last applied and
    // is shared by all bands, as in a solver project.
    std::vector<double> initial, model;
    std::vector<Solve> solves;
    std::vector<int> outputs;
    // The two fail values name the call that fails, counted from 1; 0 means no failure.
    int applies = 0, saves = 0, calculations = 0, failApply = 0, failCalculation = 0;
};

// Leak 0's level difference a + g (r - 1) per band; leak 1 stays at 0.1 dB, inside the tolerance.
KnownResponseStudy::Response linear(std::vector<std::pair<double, double>> bands) {
    // The list is captured by value because the returned function outlives the argument. With {2,
    // 5}, a width reduced to 0.8 gives 2 + 5 * (0.8 - 1) = 1 dB.
    return [bands](int leak, int band, double r) {
        return leak == 1 ? 0.1 : bands[band].first + bands[band].second * (r - 1);
    };
}

// Five bands, of which the indices 1 to 3 are evaluated. Bands 0 and 4 lie just outside on either
// side and show whether the fit keeps to its range.
class LeakFit : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        setList(project()->m_listFreq, {"  100", "  125", "  160", "  200", "  250"});
        input()->m_strFreqStart = "125";
        input()->m_strFreqEnd = "200";
    }
};

TEST_F(LeakFit, ReductionEnlargementAndAnOvershootTheEnlargementCorrects) {
    // Band 1 is reduced into the tolerance (2 -> 1 -> 0.2), band 2 enlarged (-1.6 -> -0.8 -> 0.16), band 3
    // reduced past -tolerance (0.8 -> -1.2) and enlarged back from there (-> 0.4); bands 0 and 4 are outside
    // the evaluation range.
    KnownResponseStudy study(project(), linear({{3, 5}, {2, 5}, {-1.6, 4}, {0.8, 10}, {3, 5}}));
    ASSERT_TRUE(study.CalculateLeakWidth());
    // A reduction multiplies the width by 0.8 and an enlargement by 1.2, which gives the ratios
    // below: 0.8 * 0.8 = 0.64, 1.2 * 1.2 = 1.44 and 0.8 * 1.2 = 0.96. In band 3 the level goes
    // 0.8, then 0.8 - 10 * 0.2 = -1.2, then 0.8 - 10 * 0.04 = 0.4.
    EXPECT_EQ(study.passes(), (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {0, 2}, {1, 1}, {0, 0}}));
    EXPECT_EQ(study.m_nResolves, 6);
    EXPECT_EQ(study.saves, 6);
    EXPECT_EQ(study.outputs, (std::vector<int>{1, 1, 2, 2, 3, 3}));
    const double ratio[] = {1, 0.64, 1.44, 0.96, 1}, spl[] = {3, 0.2, 0.16, 0.4, 3};
    for (int b = 0; b < 5; ++b) {
        EXPECT_NEAR(study.m_tblAutoWidth[0][b], 1e-3 * ratio[b], 1e-15) << b;
        EXPECT_NEAR(study.m_tblAutoSpl[0][b], spl[b], 1e-12) << b;
        // The leak inside the tolerance is re-solved with the others at its own width.
        EXPECT_EQ(study.m_tblAutoWidth[1][b], 2e-3) << b;
        EXPECT_EQ(study.m_tblAutoSpl[1][b], 0.1) << b;
    }
}

TEST_F(LeakFit, ADifferenceOfExactlyTheToleranceIsNotResolved) {
    // The evaluated bands sit at +0.5 and -0.5 dB, values a double holds exactly, so the limit
    // itself is tested and no rounding decides the result.
    KnownResponseStudy study(project(), linear({{0, 0}, {0.5, 5}, {-0.5, 5}, {0.5, 0}, {0, 0}}));
    ASSERT_TRUE(study.CalculateLeakWidth());
    EXPECT_EQ(study.m_nResolves, 0);
    EXPECT_EQ(study.saves, 0);
}

TEST_F(LeakFit, AResponseThatNeverReachesTheToleranceStopsAfter99ResolvesInThePass) {
    // Leaves band 1 as the only evaluated one, so the 99 saves all belong to a single pass.
    input()->m_strFreqEnd = "125";
    // Each reduction lowers the difference by about 0.97 dB, far from the tolerance after 99 of them.
    KnownResponseStudy study(
        project(), [](int leak, int, double r) { return leak == 1 ? 0.1 : 1000 + 10 * std::log10(r); });
    ASSERT_TRUE(study.CalculateLeakWidth());
    EXPECT_EQ(study.passes()[1], (std::pair<int, int>{99, 0}));
    EXPECT_EQ(study.saves, 99);
    // The last width reached is kept even though the tolerance was missed, and the call still
    // reports success.
    EXPECT_NEAR(study.m_tblAutoWidth[0][1], 1e-3 * std::pow(0.8, 99), 1e-18);
}

TEST_F(LeakFit, AFailedResolveLeavesItsBandAsItWasFitsTheOthersAndIsNamed) {
    struct Case {
        const char* name;
        int failApply, failCalculation;
        int band;
        const char* named;
    };
    // Band 1 makes the re-solves 1 and 2, band 2 the re-solves 3 and 4.
    const Case cases[] = {
        {"the second re-solve's calculation", 0, 2, 1, "125Hz"},
        {"the fourth re-solve's width writes", 4, 0, 2, "160Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KnownResponseStudy study(project(), linear({{3, 5}, {2, 5}, {-1.6, 4}, {0.8, 10}, {3, 5}}));
        // Set after construction, so the starting calculation is not the one that fails.
        study.failApply = c.failApply;
        study.failCalculation = c.failCalculation;
        driver.expectBoxText(formatted(IDS_LEAK_BANDS_FAILED, c.named), IDOK);
        EXPECT_FALSE(study.CalculateLeakWidth());
        EXPECT_EQ(driver.pendingExpectations(), 0u);
        const double ratio[] = {1, 0.64, 1.44, 0.96, 1}, spl[] = {3, 0.2, 0.16, 0.4, 3};
        const double initialSpl[] = {3, 2, -1.6, 0.8, 3};
        for (int b = 0; b < 5; ++b) {
            const bool failed = b == c.band;
            // The failed band must be back at its initial width and level. In the first case one
            // re-solve had already brought band 1 to 0.8 and 1 dB, and that half-way state must
            // not remain.
            EXPECT_NEAR(study.m_tblAutoWidth[0][b], 1e-3 * (failed ? 1.0 : ratio[b]), 1e-15) << b;
            EXPECT_NEAR(study.m_tblAutoSpl[0][b], failed ? initialSpl[b] : spl[b], 1e-12) << b;
        }
        // The failed band's restored columns are written out again.
        EXPECT_EQ(std::count(study.outputs.begin(), study.outputs.end(), c.band), 2);
    }
}

TEST_F(LeakFit, CancelAtTheThirdBandStopsBeforeItsResolves) {
    KnownResponseStudy study(project(), linear({{3, 5}, {2, 5}, {-1.6, 4}, {0.8, 10}, {3, 5}}));
    // Band 0 also pumps, although it is not evaluated. The third pump therefore belongs to band 2,
    // and the two saves made by then are those of band 1.
    driver.expectPump(IDD_DLG_PROGRESS);
    driver.expectPump(IDD_DLG_PROGRESS);
    driver.expectPump(IDD_DLG_PROGRESS).click(IDCANCEL);
    driver.expectBox(IDS_CANCELLED, IDOK);
    EXPECT_FALSE(study.CalculateLeakWidth());
    EXPECT_EQ(study.saves, 2) << "band 1's re-solves only";
    EXPECT_EQ(CDlgProgress::instance(), nullptr);
}

TEST_F(LeakFit, AManualBandIsResolvedOnceItsWidthMovesByOnePercentOrMore) {
    struct Case {
        double ratio;
        bool resolved;
    };
    // The limit counts as moved in both directions: 0.99 and 1.01 are solved again, 0.995 and
    // 1.005 are not.
    const Case cases[] = {{0.99, true},   {1.01, true}, {0.995, false},
                          {1.005, false}, {1.0, false}, {0.5, true}};
    for (const Case& c : cases) {
        KnownResponseStudy study(project(), linear({{3, 5}, {2, 5}, {-1.6, 4}, {0.8, 10}, {3, 5}}));
        study.m_tblManualSpl = study.m_tblAutoSpl;
        // Starts as the editor does after a fit. One table holds the widths being edited, the
        // other the widths for which the levels were last solved, and the difference between them
        // decides about a new solve.
        study.m_tblManualWidth = study.m_tblManualSplWidth = study.m_tblAutoWidth;
        // Leak 1 is changed and leak 0 left alone, so the test also shows that one moved leak is
        // enough to have its band solved.
        study.m_tblManualWidth[1][2] = 2e-3 * c.ratio;
        ASSERT_TRUE(study.RecalculateUserBand(2));
        EXPECT_EQ(study.saves, c.resolved ? 1 : 0) << c.ratio;
        if (c.resolved) {
            // The widths of both leaks are applied together, the unchanged one included, since the
            // band is solved as a whole.
            EXPECT_EQ(study.model, (std::vector<double>{1e-3, 2e-3 * c.ratio}));
            EXPECT_EQ(study.m_tblManualSplWidth[1][2], 2e-3 * c.ratio) << "the band's new reference";
        }
    }
}

} // namespace
} // namespace vqtest
