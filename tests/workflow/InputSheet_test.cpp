// The input sheet: what "VQLT_INPUT" is prepared with in both modes, the
// checked read of the running option and the measured table (which changes
// the input data only when the whole sheet is valid), the engineer's loop
// with Excel ended on both exits, and the case names the step sheets share.
#include <gtest/gtest.h>

#include "app/ResourceIds.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2VQEvaluation.h"

using namespace vqtest;

namespace {

// Loads a message or caption by its id, so the tests compare with the resource text and do not
// repeat it.
CString text(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// Builds the full text of a message that names a case, so a test can check which case was reported
// and not just which message.
std::string formatted(UINT id, const char* argument) {
    CString s;
    s.Format(id, argument);
    return s.str();
}

// Adds one base record that is ticked and one model record that is not, so both "Yes" and "No"
// appear on the prepared sheet.
class InputSheet : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        tagVQNRBWorksheet base{"P-1", "Dash", 1}, model{"Q-2", "Floor", 0};
        project()->m_arrBaseWorksheet.Add(base);
        project()->m_arrModelWorksheet.Add(model);
    }
    std::string path() const { return workbook().string(); }
    bool read() { return input()->ReadRunningOptionAndDeltaSpl(path().c_str()) != FALSE; }
    // A stored state to compare against after a failed read.
    void storeSomething() {
        input()->m_dThreshold = 7;
        input()->m_strFreqStart = "100";
        input()->m_listInputPower.AddTail("old");
        input()->m_listTarget.AddTail("oldTarget");
        input()->m_deltaSpl = {std::vector<double>(21, 1.0)};
    }
    // Compares with the values set by storeSomething(). A read that filled the data cell by cell
    // before it failed would show up here.
    void expectUnchanged() {
        EXPECT_EQ(input()->m_dThreshold, 7);
        EXPECT_EQ(entries(input()->m_listInputPower), std::vector<std::string>{"old"});
        EXPECT_EQ(entries(input()->m_listTarget), std::vector<std::string>{"oldTarget"});
        EXPECT_EQ(input()->m_deltaSpl.size(), 1u);
    }
};

TEST_F(InputSheet, TheBuiltTemplateHasTheInputSheetFirstAndTheCaptionRowTheReaderLooksFor) {
    CExcelWrapper* excel = sheet();
    EXPECT_EQ(excel->FindSheet("VQLT_INPUT"), 1);
    EXPECT_EQ(excel->GetCellText(20, 2), text(IDS_INPUT_POWER_CAPTION));
    // The second argument is the row at which the search stops, and that row is not searched: 21
    // still finds the caption in row 20, while 20 misses it. Rows count from 1, so 0 can mean not
    // found.
    EXPECT_EQ(input()->FindCaptionRow(2, 21, text(IDS_INPUT_POWER_CAPTION)), 20);
    EXPECT_EQ(input()->FindCaptionRow(2, 20, text(IDS_INPUT_POWER_CAPTION)), 0);
}

TEST_F(InputSheet, NormalModeWritesBandsNamesSelectedNamesCavitiesAndRecordsAndCancelSavesNothing) {
    setList(project()->m_listInputPower, {"/m/a.txt", "B", "C"});
    // The flags run parallel to the input powers: 0, 1, 1 selects B and C. They are packed to the
    // left, into columns 3 and 4 of row 20, with no gap for A.
    for (int f : {0, 1, 1})
        project()->m_arrInputPowerSelect.Add(f);
    // Saved as if left by an earlier read, to show that preparing the sheet writes the selected
    // names without clearing the rest of the row.
    sheet()->SetCellText(20, 5, "from last time");
    ASSERT_TRUE(app.GetExcelWrapper(nullptr, 0, FALSE)->SaveWorkbook(nullptr, 0));
    const std::string before = readFile(workbook());
    // Ended here so that ReadInputSheet() starts an Excel of its own, whose end can be checked
    // afterwards.
    app.TerminateExcel();

    DWORD excelProcess = 0;
    // The callback runs while the prompt is up. That is the only moment to see the prepared sheet,
    // since cancelling ends Excel without saving.
    driver.expectBox(IDS_INPUT_SHEET_PROMPT, IDCANCEL, [&] {
        excelProcess = app.GetExcelWrapper(nullptr, 0, TRUE)->GetExcelProcessId();
        EXPECT_EQ(cell(23, 2), "  100");
        EXPECT_EQ(cell(43, 2), "10000");
        // Row 47 holds the address of the list below it. Column 26 is Z, and three names starting
        // in row 48 end in row 50. The five cavities in AA end in row 52 by the same count.
        EXPECT_EQ(cell(47, 26), "Z48:Z50");
        EXPECT_EQ(cell(48, 26), "a.txt");
        EXPECT_EQ(cell(50, 26), "C");
        EXPECT_EQ(cell(20, 3), "B");
        EXPECT_EQ(cell(20, 4), "C");
        EXPECT_EQ(cell(20, 5), "from last time") << "rows of an earlier read stay";
        EXPECT_EQ(cell(47, 27), "AA48:AA52");
        EXPECT_EQ(cell(52, 27), "車外");
        EXPECT_EQ(cell(47, 29), "品番");
        EXPECT_EQ(cell(47, 30), "品名");
        EXPECT_EQ(cell(47, 31), "Sheet");
        EXPECT_EQ(cell(48, 29), "P-1");
        EXPECT_EQ(cell(48, 31), "Yes");
        EXPECT_EQ(cell(47, 34), "VQ");
        EXPECT_EQ(cell(48, 33), "Floor");
        EXPECT_EQ(cell(48, 34), "No");
        EXPECT_EQ(cell(47, 44), "") << "no leak list in normal mode";
    });
    EXPECT_FALSE(input()->ReadInputSheet());
    driver.verifyAllMet();
    // Shows that the callback really ran; with the id still 0, the next check would prove nothing.
    EXPECT_NE(excelProcess, 0u);
    EXPECT_FALSE(vq::isProcessRunning(excelProcess));
    EXPECT_EQ(readFile(workbook()), before);
}

TEST_F(InputSheet, FlagsMissingAfterAReopenSelectNothingAndAnEmptyListStillNamesRow48) {
    setList(project()->m_listInputPower, {"A", "B"}); // no flags: they are not stored
    driver.expectBox(IDS_INPUT_SHEET_PROMPT, IDCANCEL, [&] {
        EXPECT_EQ(cell(20, 3), "");
        EXPECT_EQ(cell(47, 26), "Z48:Z49");
    });
    EXPECT_FALSE(input()->ReadInputSheet());
    // By the usual count an empty list would end in row 47, above its own start, so the address is
    // held at row 48.
    project()->m_listInputPower.RemoveAll();
    driver.expectBox(IDS_INPUT_SHEET_PROMPT, IDCANCEL, [&] { EXPECT_EQ(cell(47, 26), "Z48:Z48"); });
    EXPECT_FALSE(input()->ReadInputSheet());
}

TEST_F(InputSheet, TheLeakListGoesToColumnsARToAVRows18To21AndItsCavitiesOnceToColumnZ) {
    sheet();
    CQoArray<tagVQNRBLeak> leaks;
    leaks.Add(tagVQNRBLeak{"ドア", "フロントドアシール", "車室前部", "車外"});
    leaks.Add(tagVQNRBLeak{"ドアR", "リアドアシール", "車室前部", "車外"});
    // 44 and "AR" name the same column, once as a number for the cells and once as letters for the
    // address in row 47, so the two have to agree.
    input()->WriteLeakList(44, leaks, "AR");
    EXPECT_EQ(cell(47, 44), "AR48:AR49");
    EXPECT_EQ(cell(48, 44), "フロントドアシール[ドア]");
    EXPECT_EQ(cell(49, 45), "リアドアシール");
    EXPECT_EQ(cell(49, 46), "ドアR");
    EXPECT_EQ(cell(49, 47), "車室前部");
    EXPECT_EQ(cell(49, 48), "車外");
    // The sealed case is written just below the last leak, and the address above does not include
    // it: two leaks fill rows 48 and 49, and "FULLMASK" goes to row 50.
    EXPECT_EQ(cell(50, 44), "FULLMASK");
    // The leaks also fill the case table, one column each from column 3: the description in row 18
    // and the two cavities in rows 20 and 21.
    EXPECT_EQ(cell(18, 4), "リアドアシール[ドアR]");
    EXPECT_EQ(cell(20, 3), "車室前部");
    EXPECT_EQ(cell(21, 4), "車外");
    // Both leaks start in the same cavity, which is listed once, so the address covers one row.
    EXPECT_EQ(cell(47, 26), "Z48:Z48");
    EXPECT_EQ(cell(48, 26), "車室前部");
    EXPECT_EQ(cell(49, 26), "");
    input()->WriteLeakList(44, CQoArray<tagVQNRBLeak>(), "AR");
    // The end row is 47 plus the number of leaks, so with none it is 47, and "FULLMASK" moves up
    // to row 48.
    EXPECT_EQ(cell(47, 44), "AR48:AR47") << "no special case for an empty list";
    EXPECT_EQ(cell(48, 44), "FULLMASK");
}

TEST_F(InputSheet, LeakModeWritesNoModelRecords) {
    project()->SetLeakMode(1);
    project()->m_arrLeak.Add(tagVQNRBLeak{"Dash", "ダッシュグロメット", "エンジンルーム", "車室前部"});
    driver.expectBox(IDS_INPUT_SHEET_PROMPT, IDCANCEL, [&] {
        // Column 32 is where the model records would start. Leak mode leaves it empty and fills
        // the leak list from column 44 instead.
        EXPECT_EQ(cell(47, 32), "");
        EXPECT_EQ(cell(47, 44), "AR48:AR48");
        EXPECT_EQ(cell(48, 26), "エンジンルーム");
    });
    EXPECT_FALSE(input()->ReadInputSheet());
}

// One cell of a valid two-case sheet changed, and what the read says.
struct ReadCase {
    const char* name;
    int row, column;
    const char* value;
    UINT message;      // 0: the read succeeds
    const char* named; // the case name a formatted message carries
    bool leak = false;
};

// Each parameter spoils one cell of an otherwise valid sheet, so the message can come from no
// other cell. The read either succeeds or leaves the stored input data as it was.
class ReadValidation : public InputSheet, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadValidation, OneChangedCellGivesTheMessageOfThatCheckAndLeavesTheInputDataAlone) {
    const ReadCase& c = GetParam();
    project()->SetLeakMode(c.leak ? 1 : 0);
    fillSheet({{"engine", "車室前部"}, {"road", "車室後部"}});
    // Leak mode also needs a description for each case, so both are filled in before the tested
    // cell is changed. The change has to come last, because some parameters overwrite row 18.
    if (c.leak) {
        sheet()->SetCellText(18, 3, "L1[Door]");
        sheet()->SetCellText(18, 4, "L2[Door]");
    }
    sheet()->SetCellText(c.row, c.column, c.value);
    storeSomething();
    // Messages that name a case are compared by their full text, the others by id. With no message
    // no box is queued, and the read has to succeed.
    if (c.message && c.named)
        driver.expectBoxText(formatted(c.message, c.named), IDOK);
    else if (c.message)
        driver.expectBox(c.message, IDOK);
    EXPECT_EQ(read(), c.message == 0);
    driver.verifyAllMet();
    if (c.message)
        expectUnchanged();
}

// The valid sheet runs from band 200 to 2000, so an end of 200 or 100 is refused. Columns 3 and 4
// are the cases "engine" and "road". An empty name in column 3 means there is no case at all, even
// with "road" beside it. An empty level is refused, while text that is no number is accepted and
// read as 0.
INSTANTIATE_TEST_SUITE_P(
    Cells, ReadValidation,
    ::testing::Values(ReadCase{"NoThreshold", 10, 2, "", IDS_NO_THRESHOLD, nullptr},
                      ReadCase{"NoEnd", 10, 4, "", IDS_NO_BAND_RANGE, nullptr},
                      ReadCase{"EqualEnds", 10, 4, "200", IDS_BAD_BAND_RANGE, nullptr},
                      ReadCase{"EndBelowStart", 10, 4, "  100", IDS_BAD_BAND_RANGE, nullptr},
                      ReadCase{"StartNotABandLabel", 10, 3, "200.0", IDS_BAD_BAND_RANGE, nullptr},
                      ReadCase{"HalfWidthCaption", 20, 2, "入力ﾊﾟﾜｰ名", IDS_NO_INPUT_POWER, nullptr},
                      ReadCase{"GapBeforeTheFirstCase", 20, 3, "", IDS_NO_INPUT_POWER, nullptr},
                      ReadCase{"NoTarget", 21, 4, "", IDS_NO_TARGET, "road"},
                      ReadCase{"NoBandValue", 24, 3, "", IDS_NO_DELTA_SPL, "engine"},
                      ReadCase{"JunkValueReadsZero", 25, 3, "abc", 0, nullptr},
                      ReadCase{"BlanksBeforeTheStartLabel", 10, 3, " 200", 0, nullptr},
                      ReadCase{"LeakNoDescription", 18, 3, "", IDS_NO_LEAK_DESCRIPTION, "engine", true},
                      ReadCase{"LeakDescriptionWithoutLeakName", 18, 4, "[Door]", IDS_NO_LEAK_DESCRIPTION,
                               "road", true},
                      ReadCase{"LeakTargetBeforeDescription", 21, 3, "", IDS_NO_TARGET, "engine", true}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(InputSheet, AValidSheetIsReadWholeInNormalModeWithoutDescriptions) {
    fillSheet({{"engine.txt", "車室前部"}, {"road", "車室後部"}, {"exterior", "車室前部"}});
    // Leading blanks are skipped and the unit behind the number is ignored, which gives 2.5.
    sheet()->SetCellText(10, 2, " 2.5dB");
    // Row 18 is read only in leak mode, so this text must neither fail the read nor turn up as a
    // description.
    sheet()->SetCellText(18, 3, "junk in row 18");
    sheet()->SetCellText(25, 4, "abc");
    EXPECT_TRUE(read());
    EXPECT_EQ(input()->m_dThreshold, 2.5);
    EXPECT_EQ(input()->GetFreqStart(), "200");
    EXPECT_EQ(input()->GetFreqEnd(), "2000");
    EXPECT_EQ(entries(input()->m_listInputPower),
              (std::vector<std::string>{"engine.txt", "road", "exterior"}));
    EXPECT_EQ(entries(input()->m_listTarget), (std::vector<std::string>{"車室前部", "車室後部", "車室前部"}));
    EXPECT_TRUE(input()->m_listDescription.IsEmpty());
    ASSERT_EQ(input()->m_deltaSpl.size(), 3u);
    EXPECT_EQ(input()->m_deltaSpl[1].size(), 21u);
    EXPECT_EQ(input()->m_deltaSpl[0][20], 12.0);
    // The table is indexed by case, then band: case 1 is column 3 + 1 = 4 and band 2 is row 23 + 2
    // = 25, the cell set to "abc" above.
    EXPECT_EQ(input()->m_deltaSpl[1][2], 0.0) << "text that is no number";
    EXPECT_EQ(input()->m_deltaSpl[2][0], 12.0);
}

TEST_F(InputSheet, AFailedOrCancelledLoopLeavesTheWorkbookAndTheInputDataAsTheyWereAndOkOnAValidSheetSaves) {
    fillSheet({{"engine", "車室前部"}, {"road", "車室後部"}});
    // Saved and ended first, so the loop starts from this file in its own Excel, and the file can
    // be compared byte for byte afterwards.
    ASSERT_TRUE(app.GetExcelWrapper(nullptr, 0, FALSE)->SaveWorkbook(nullptr, 0));
    app.TerminateExcel();
    storeSomething();
    const std::string before = readFile(workbook());

    DWORD excelProcess = 0;
    // The answers are used up in this order: a failed read shows its message and returns to the
    // prompt with the same Excel still open, until the engineer cancels.
    driver.expectBox(IDS_INPUT_SHEET_PROMPT, IDOK, [&] {
        excelProcess = app.GetExcelWrapper(nullptr, 0, TRUE)->GetExcelProcessId();
        sheet()->SetCellText(10, 4, "");
    });
    driver.expectBox(IDS_NO_BAND_RANGE, IDOK);
    driver.expectBox(IDS_INPUT_SHEET_PROMPT, IDOK, [&] {
        // Repairs the first fault and makes another. This works only because the edits of the
        // previous round are still on the open sheet.
        sheet()->SetCellText(10, 4, "2000");
        sheet()->SetCellText(21, 4, "");
    });
    driver.expectBoxText(formatted(IDS_NO_TARGET, "road"), IDOK);
    driver.expectBox(IDS_INPUT_SHEET_PROMPT, IDCANCEL);
    EXPECT_FALSE(input()->ReadInputSheet());
    driver.verifyAllMet();
    EXPECT_FALSE(vq::isProcessRunning(excelProcess));
    EXPECT_EQ(readFile(workbook()), before);
    expectUnchanged();

    // The edits above were never saved, so this call opens the valid sheet again and a single OK
    // is enough.
    driver.expectBox(IDS_INPUT_SHEET_PROMPT, IDOK,
                     [&] { excelProcess = app.GetExcelWrapper(nullptr, 0, TRUE)->GetExcelProcessId(); });
    EXPECT_TRUE(input()->ReadInputSheet());
    driver.verifyAllMet();
    EXPECT_FALSE(vq::isProcessRunning(excelProcess));
    EXPECT_EQ(entries(input()->m_listInputPower), (std::vector<std::string>{"engine", "road"}));
    EXPECT_EQ(savedCell(23, 2), "  100") << "the prepared sheet is saved with the read";
}

// The ".txt" ending goes but "_IP" stays, and the brackets and the part in front of them are
// dropped from "1W [Floor-]". In leak mode the description is put in front as it is, brackets
// included.
TEST(CaseNames, LabelsCleanTheNameAndLeakModePutsTheDescriptionFirst) {
    struct Case {
        const char* name;
        const char* target;
        const char* description;
        const char* label;
    } cases[] = {
        {"Engine_IP.txt", "FrontCabin", nullptr, "Engine_IP -> FrontCabin"},
        {"1W [Floor-]", "RearCabin", nullptr, "Floor -> RearCabin"},
        {"a-F-]]", "T", nullptr, "a -> T"},
        {"Cabin", "Outside", "L1[ドア]", "L1[ドア][Cabin -> Outside]"},
    };
    for (const Case& c : cases) {
        CVQLT2InputData data;
        data.m_listInputPower.AddTail(c.name);
        data.m_listTarget.AddTail(c.target);
        // The description also selects the mode: null means normal mode, and the label call below
        // passes the same test as its leak flag.
        if (c.description)
            data.m_listDescription.AddTail(c.description);
        EXPECT_EQ(vq::caseLabel(data, 0, c.description != nullptr).str(), c.label) << c.name;
    }
    EXPECT_EQ(vq::leakNameOfDescription("L1[ドア]"), "L1");
    EXPECT_EQ(vq::leakNameOfDescription("Door"), "Door") << "without a bracket the whole text names the leak";
    // An empty leak name is why the sheet reader refuses "[Door]" as if no description had been
    // given.
    EXPECT_EQ(vq::leakNameOfDescription("[Door]"), "");
}

TEST(CaseNames, BandLabelsAreFoundWithTheEntriesBlanksRemovedButNotTheTexts) {
    CStringList bands;
    setList(bands, kBands);
    // The list entries are padded, as in "  100", and are compared without their blanks. Positions
    // count from 0: 100, 125, 160, 200 puts "200" at 3, and "10000" is the last of 21 at 20.
    EXPECT_EQ(FindInStringListIgnoringBlanks(bands, "200"), 3);
    EXPECT_EQ(FindInStringListIgnoringBlanks(bands, "10000"), 20);
    // The searched text is compared as it stands, so a caller has to remove its blanks first. The
    // sheet reader accepts " 200" as a start band all the same.
    EXPECT_EQ(FindInStringListIgnoringBlanks(bands, " 200"), -1);
    EXPECT_EQ(FindInStringListIgnoringBlanks(bands, "200.0"), -1);
}

} // namespace
