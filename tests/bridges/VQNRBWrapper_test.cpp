// The pre/post tool's client against the stand-in "VQNRB2.Application" as
// the workflow drives it (start, version, worksheet records, layers, leaks
// read and written back, gaps, layer removal saved under "_VQ", Close ending
// the tool), and against recording servers for what the stand-in never
// provokes: a tool that cannot be started, a failure in the middle of a
// leak, and the exact calls and argument types sent.
#include <gtest/gtest.h>

#include <filesystem>

#include "bridges/VQNRBLeak.h"
#include "bridges/VQNRBWorksheet.h"
#include "bridges/VQNRBWrapper.h"
#include "companions/vqnrb/PrePostProject.h"
#include "companions/vqnrb/TextRecords.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Process.h"
#include "tests/bridges/AttachedWrapper.h"
#include "tests/automation/RecordingServer.h"
#include "tests/companions/excel/TempFolder.h"
#include "tests/companions/prepost/SampleProject.h"
#include "tests/support/MessageBoxRecorder.h"

using clienttest::RecordingServer;

namespace {

using Boxes = vqtest::MessageBoxRecorder;

// Runs the operation and turns a raised dispatch exception into "code description", so code 1 with
// "QO_COM:Application not available" becomes "1 QO_COM:Application not available". A normal return
// gives "no exception"; other exception types are not caught here.
std::string dispatchError(const std::function<void()>& operation) {
    try {
        operation();
    } catch (COleDispatchException* e) {
        std::string text = std::to_string(e->m_wCode) + " " + e->m_strDescription.str();
        // The exception comes as a pointer and its catcher has to delete it, so the text is built
        // before this call.
        e->Delete();
        return text;
    }
    return "no exception";
}

class PrePostClient : public ::testing::Test {
protected:
    // The project is written to disk before the tool opens it, because the client only hands over
    // a path. A failed ASSERT in SetUp keeps the test body from running, while TearDown still
    // does.
    void SetUp() override {
        path = folder.file("base.vqnrb");
        vq::vqnrb::Project p = vqtest::sampleProject();
        // Edit sides and thicknesses as the tool may hold them.
        p.worksheets[1].layers = {{"L-100", "M-01", "front", "2.5"},   {"L-101", "M-02", "", ""},
                                  {"L-100", "M-01", "FRONT ", "12mm"}, {"L-101", "M-02", "FRONT", "abc"},
                                  {"L-100", "M-01", "", "nan"},        {"L-100", "M-01", "", " inf"},
                                  {"L-100", "M-01", "", "0x1p-1"},     {"L-100", "M-01", "", "1e999"},
                                  {"L-100", "M-01", "", " 0.8 mm"}};
        // Leak 1 of worksheet 1 has no rows and no widths per frequency. It shows that reading
        // into a record used before clears the old rows.
        p.worksheets[1].leaks.push_back(
            {"Plug", "Floor front", "0.001", "0.01", "0.01", "", "", "", false, {}});
        vq::vqnrb::saveProject(path, p);
        ASSERT_TRUE(vqnrb.Create());
        vqnrb.SetVisible(FALSE);
        ASSERT_TRUE(vqnrb.OpenProjectFile(path.c_str()));
    }
    // Also runs after tests that closed the tool themselves, so Close has to accept a client that
    // is no longer connected.
    void TearDown() override { vqnrb.Close(); }

    // Uses EXPECT because the ASSERT macros cannot stand in a function that returns a value. A
    // missing worksheet is therefore recorded as a failure, but the caller still goes on with the
    // returned object.
    CVQNRBWorksheet sheet(int index) {
        CVQNRBWorksheet ws;
        EXPECT_TRUE(vqnrb.FindWorksheet(index, &ws));
        return ws;
    }

    vqtest::TempFolder folder;
    std::string path;
    CVQNRBWrapper vqnrb;
    // Exists before SetUp runs, so a message box shown while the project is opened would be
    // recorded too. Tests that count the texts rely on SetUp adding none.
    Boxes boxes;
};

using AttachedVQNRB = vqtest::Attached<CVQNRBWrapper>;

// Writes each recorded call as "Member(args)" in the order sent, for example "LeakName(I4 4)". The
// call flags are not part of the text, so tests that care whether a property put or a method was
// used look at s.calls.
std::vector<std::string> callsOf(const RecordingServer& s) {
    std::vector<std::string> out;
    for (const RecordingServer::Call& c : s.calls)
        out.push_back(c.member + "(" + c.args + ")");
    return out;
}

} // namespace

TEST_F(PrePostClient, StartsOnceReadsTheVersionAndTheWorksheetRecords) {
    int pid = vqnrb.GetProcessID();
    EXPECT_TRUE(vq::isProcessRunning(static_cast<DWORD>(pid)));
    EXPECT_EQ(vqnrb.GetVersion(), "2.1.8 build(1440)");
    EXPECT_TRUE(vqnrb.Create()); // connected: the same tool
    EXPECT_EQ(vqnrb.GetProcessID(), pid);
    EXPECT_EQ(vqnrb.GetFilePathName(), path.c_str());
    EXPECT_FALSE(vqnrb.IsVisible());
    ASSERT_EQ(vqnrb.GetWorksheetCount(), 2);
    EXPECT_EQ(vqnrb.GetWorksheetPartNo(0), "DASH-001");
    EXPECT_EQ(vqnrb.GetWorksheetPartName(1), "フロアカーペット");
    // The layer database is looked up by part number, not by position, and an unknown number gives
    // an empty text instead of an exception.
    EXPECT_EQ(vqnrb.GetMatDBPartName("L-101"), "遮音材");
    EXPECT_EQ(vqnrb.GetMatDBPartName("no such part"), "");

    std::string bad = folder.file("bad.vqnrb");
    // The layer line follows the header with no worksheet line before it, and the open has to
    // report FALSE.
    vqtest::writeTextFile(bad, "vqnrb\t1\nlayer\tL\tM\tFRONT\t1\n");
    EXPECT_FALSE(vqnrb.OpenProjectFile(bad.c_str()));
    EXPECT_EQ(vqnrb.GetFilePathName(), path.c_str()) << "a refused open keeps the project";
}

TEST_F(PrePostClient, EditSidesAndThicknessesAreReadFromTheToolsTexts) {
    CVQNRBWorksheet floor = sheet(1);
    // One entry for each layer set up for worksheet 1, by index. Only layer 3 holds exactly
    // "FRONT" and gives side 0; the others give 1. Layer 6 holds "0x1p-1", which would be 0.5 as a
    // hexadecimal number but reads 0, and layer 8 shows that a leading blank is skipped.
    struct Case {
        int layer;
        int side;
        double thickness;
    };
    // "front" in lower case, "" and "FRONT " are not the front; "12mm" reads 12, "" and "abc" 0; only a
    // leading decimal number counts, so "nan", "inf", hex and a value beyond the doubles read 0.
    for (Case c : {Case{0, 1, 2.5}, Case{1, 1, 0.0}, Case{2, 1, 12.0}, Case{3, 0, 0.0}, Case{4, 1, 0.0},
                   Case{5, 1, 0.0}, Case{6, 1, 0.0}, Case{7, 1, 0.0}, Case{8, 1, 0.8}}) {
        EXPECT_EQ(floor.GetLayerEditSide(c.layer), c.side) << c.layer;
        EXPECT_EQ(floor.GetLayerThickness(c.layer), c.thickness) << c.layer;
    }
    EXPECT_EQ(floor.GetLayerPartNo(1), "L-101");
    // The material name is found by part number and material number together, both taken from the
    // same layer: here "L-101" and "M-02".
    EXPECT_EQ(floor.GetLayerMaterialName(floor.GetLayerPartNo(1), floor.GetLayerMaterialNo(1)), "遮音シート");
}

TEST_F(PrePostClient, SubsystemsWithTheirCavities) {
    CVQNRBWorksheet floor = sheet(1);
    ASSERT_EQ(floor.GetSubsystemCount(), 2);
    EXPECT_EQ(floor.GetSubsystemName(1), "Floor rear");
    EXPECT_EQ(floor.GetSubsystemSurfaceCavity(1), "Rear cabin");
    ASSERT_EQ(floor.GetSubsystemCavityCount(1), 2);
    EXPECT_EQ(floor.GetSubsystemCavity(1, 1), "Underbody");
}

TEST_F(PrePostClient, ALeakIsReadWithItsRowsAndWidthsOnlyWhenGivenPerFrequency) {
    CVQNRBWorksheet dash = sheet(0), floor = sheet(1);
    CVQNRBLeak hole;
    ASSERT_TRUE(dash.GetLeak(0, &hole));
    // Listed in the order of the record's field numbers, since the loop compares by index up to
    // FieldCount. A new or moved field needs the same change here.
    const char* texts[] = {"Dash hole", "Dash panel", "0.01", "0.002", "0.05", "1e-4", "1000", "slit"};
    for (int i = 0; i < CVQNRBLeak::FieldCount; ++i)
        EXPECT_EQ(hole.GetField(i), texts[i]) << i;
    EXPECT_FALSE(hole.m_bWidthFreq);
    ASSERT_EQ(hole.GetFuncCount(), 3);
    EXPECT_EQ(hole.GetFuncFreq(2), "160");
    EXPECT_EQ(hole.GetFuncIL2(2), "3");
    EXPECT_EQ(hole.GetFuncWidthValue(2), ""); // not read without widths per frequency

    // The counterpart of the dash hole: its widths are given per frequency, so the width of each
    // row is read as well.
    CVQNRBLeak grommet;
    ASSERT_TRUE(floor.GetLeak(0, &grommet));
    EXPECT_TRUE(grommet.m_bWidthFreq);
    ASSERT_EQ(grommet.GetFuncCount(), 2);
    EXPECT_EQ(grommet.GetFuncWidthValue(1), "0.0041");

    CVQNRBLeak plug;
    plug.SetFuncCount(4); // a record used before: its rows go
    ASSERT_TRUE(floor.GetLeak(1, &plug));
    EXPECT_EQ(plug.GetFuncCount(), 0);
    EXPECT_EQ(floor.GetLeakShell(1), "Floor front");
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(PrePostClient, WidthsWrittenBackPerBandGrowTheToolsRowsAndReachTheFileOnSave) {
    CVQNRBWorksheet dash = sheet(0);
    CVQNRBLeak hole;
    ASSERT_TRUE(dash.GetLeak(0, &hole));
    // What the leak study does with a fitted width per band.
    hole.m_bWidthFreq = TRUE;
    // The tool holds three rows for this leak. The record grows to 21, and SetLeak then sends a
    // width for each of them.
    hole.SetFuncCount(21);
    // Band 0 gets "0.002" and band 20 gets 0.002 + 0.0005 * 20, written as "0.012", which is the
    // text expected in the saved file below.
    for (int b = 0; b < 21; ++b)
        hole.GetFuncWidthValue(b).Format("%g", 0.002 + 0.0005 * b);
    hole.GetField(CVQNRBLeak::Depth) = "0.02";
    // SetLeak sends depth, width, length, the flag and the row widths. A name changed in the
    // record stays in the record, so the file still says "Dash hole".
    hole.GetField(CVQNRBLeak::Name) = "not written";
    ASSERT_TRUE(dash.SetLeak(0, &hole));
    // SetLeak changes the project held by the tool; the file is read back only after this save.
    ASSERT_TRUE(vqnrb.Save());

    vq::vqnrb::Leak saved = vq::vqnrb::loadProject(path).worksheets[0].leaks[0];
    EXPECT_EQ(saved.name, "Dash hole");
    EXPECT_EQ(saved.depth, "0.02");
    EXPECT_TRUE(saved.widthPerFrequency);
    ASSERT_EQ(saved.rows.size(), 21u);
    EXPECT_EQ(saved.rows[1].tl, "11"); // the rows that were there keep their texts
    // The client sent no frequency for the added rows, only widths, so this text was filled in by
    // the tool when its rows grew.
    EXPECT_EQ(saved.rows[20].freq, "10000");
    EXPECT_EQ(saved.rows[20].width, "0.012");

    // A record whose flag is cleared writes the dimensions and the flag, and no row.
    CVQNRBLeak again;
    ASSERT_TRUE(dash.GetLeak(0, &again));
    again.m_bWidthFreq = FALSE;
    // With the flag cleared this width is not sent. The 21 rows stay in the tool, because clearing
    // the flag removes none of them.
    again.GetFuncWidthValue(0) = "9";
    ASSERT_TRUE(dash.SetLeak(0, &again));
    CVQNRBLeak back;
    ASSERT_TRUE(dash.GetLeak(0, &back));
    EXPECT_FALSE(back.m_bWidthFreq);
    EXPECT_EQ(back.GetFuncCount(), 21);
}

TEST_F(PrePostClient, ErrorsOfTheToolAreShownWithTheirDescriptions) {
    CVQNRBWorksheet ws;
    EXPECT_FALSE(vqnrb.FindWorksheet(2, &ws));
    EXPECT_FALSE(vqnrb.FindWorksheet(-1, &ws));
    CVQNRBWorksheet dash = sheet(0);
    CVQNRBLeak leak;
    EXPECT_FALSE(dash.GetLeak(3, &leak));
    EXPECT_EQ(dash.GetLeakShell(3), "");
    EXPECT_FALSE(dash.SetLeak(3, &leak));
    // One box for each failed call, in call order: two from FindWorksheet, then GetLeak,
    // GetLeakShell and SetLeak. These members catch the error and return FALSE or an empty text.
    ASSERT_EQ(boxes.texts.size(), 5u);
    EXPECT_EQ(boxes.texts[0], "VQNRB_COM:GetWorksheet");
    EXPECT_EQ(boxes.texts[1], "VQNRB_COM:GetWorksheet");
    for (size_t i = 2; i < 5; ++i)
        EXPECT_NE(boxes.texts[i].find("has no leak 3"), std::string::npos) << boxes.texts[i];
    // Not caught: the other members pass the tool's errors on.
    EXPECT_NE(dispatchError([&] { dash.GetLayerPartNo(9); }).find("has no layer 9"), std::string::npos);
}

// The dash worksheet starts with three layers. Deleting 2 and then 0 leaves the middle one,
// "L-101". In rising order, deleting 0 would move the old layer 2 to position 1, and the second
// delete would miss it.
TEST_F(PrePostClient, TrimRemovalDeletesFromTheHighestPositionAndSavesUnderANewName) {
    CVQNRBWorksheet dash = sheet(0);
    for (int layer : {2, 0})
        dash.DeleteLayer(layer);
    std::string removed = folder.file("base_VQ.vqnrb");
    // Taken after the layers were deleted in the tool but before SaveAs and Close, so the later
    // comparison shows that neither of them writes to the project that was opened.
    std::string before = vq::text::readFile(path);
    EXPECT_TRUE(vqnrb.SaveAs(removed.c_str()));
    int pid = vqnrb.GetProcessID();
    vqnrb.Close();
    EXPECT_FALSE(vq::isProcessRunning(static_cast<DWORD>(pid)));
    EXPECT_FALSE(vqnrb.IsConnected());
    EXPECT_EQ(vq::text::readFile(path), before);
    std::vector<vq::vqnrb::Layer> layers = vq::vqnrb::loadProject(removed).worksheets[0].layers;
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].partNo, "L-101");
    // The next use starts the tool again.
    ASSERT_TRUE(vqnrb.Create());
    // A different process ID shows that a new tool was started. Create only starts the tool, so no
    // project is open until OpenProjectFile is called.
    EXPECT_NE(vqnrb.GetProcessID(), pid);
    EXPECT_FALSE(vqnrb.HasProject());
}

TEST_F(PrePostClient, GapsClearedAndSavedBeforeTheToolIsClosed) {
    for (int w = 0; w < vqnrb.GetWorksheetCount(); ++w) {
        // The worksheet's gap is set through the client by index, the gaps of its subsystems
        // through the worksheet object. An empty text and "0" are kept as different values, as the
        // reloaded file shows.
        vqnrb.SetWorksheetGap(w, "");
        CVQNRBWorksheet ws = sheet(w);
        for (int s = 0; s < ws.GetSubsystemCount(); ++s)
            ws.SetSubsystemGap(s, "0");
    }
    ASSERT_TRUE(vqnrb.Save());
    vqnrb.Close();
    for (const vq::vqnrb::Worksheet& ws : vq::vqnrb::loadProject(path).worksheets) {
        EXPECT_EQ(ws.gap, "");
        for (const vq::vqnrb::SubsystemEntry& s : ws.subsystems)
            EXPECT_EQ(s.gap, "0");
    }
}

TEST(PrePostClientAlone, WithoutTheToolNothingIsCalledAndTheChecksRaise) {
    CVQNRBWrapper vqnrb;
    vqnrb.Close(); // never connected: no process, no call
    EXPECT_FALSE(vqnrb.IsConnected());
    EXPECT_FALSE(vqnrb.Save());
    EXPECT_FALSE(vqnrb.SaveAs("/tmp/x.vqnrb"));
    EXPECT_EQ(vqnrb.GetProjectFile(), nullptr);
    // The number before the text is the exception's code: 1 when the application is missing, 2
    // when the project or an object's dispatch is missing. Save, SaveAs and GetProjectFile report
    // the same state through their return values instead.
    EXPECT_EQ(dispatchError([&] { vqnrb.SetVisible(TRUE); }), "1 QO_COM:Application not available");
    EXPECT_EQ(dispatchError([&] { vqnrb.GetVersion(); }), "1 QO_COM:Application not available");
    EXPECT_EQ(dispatchError([&] { vqnrb.GetFilePathName(); }), "2 QO_COM:Project not available");
    EXPECT_EQ(dispatchError([&] { vqnrb.GetMatDBPartName("L"); }), "2 QO_COM:Project not available");
    EXPECT_EQ(dispatchError([&] { CVQNRBWorksheet().GetLayerCount(); }), "2 QO_COM:Null Dispatch");
    Boxes boxes;
    CVQNRBWorksheet ws;
    EXPECT_FALSE(vqnrb.FindWorksheet(0, &ws));
    // FindWorksheet catches the exception, shows its description in a box and returns FALSE, so
    // the text comes without the code.
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"QO_COM:Project not available"});
}

TEST(PrePostClientAlone, AToolThatCannotBeStartedIsTriedOnceWithoutWaiting) {
    // Remembers the class registered for the tool, because the registration is shared by the whole
    // test process and is put back at the end. If none was registered, nothing is restored.
    CLSID real{};
    bool registered = SUCCEEDED(CLSIDFromProgID(u"VQNRB2.Application", &real));
    vqtest::TempFolder folder;
    vqtest::writeTextFile(folder.file("servers.reg"), "# nothing is served\n");
    vq::unregisterProgId("VQNRB2.Application");
    vq::setRegistrationFile(folder.file("servers.reg"));
    {
        // Time on this clock is virtual, so a wait between attempts would show as a monotonic time
        // above 0. Reading 0 proves that Create gave up without waiting.
        vq::ScopedVirtualClock clock;
        CVQNRBWrapper vqnrb;
        EXPECT_FALSE(vqnrb.Create());
        EXPECT_FALSE(vqnrb.IsConnected());
        EXPECT_EQ(clock.monotonicMs(), 0u);
    }
    vq::setRegistrationFile("");
    if (registered)
        vq::registerProgId("VQNRB2.Application", real);
}

TEST(PrePostClientAlone, ALeakThatFailsHalfWayKeepsWhatWasReadAndWritten) {
    RecordingServer tool("worksheet");
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = vq::bstrFromUtf8("t");
    tool.answer("LeakName", text);
    // The area is the sixth value read. Name, shell, depth, width and length have been fetched by
    // then, and nothing after the area is asked for.
    tool.raise("LeakArea", 0, "area unreadable");
    CVQNRBWorksheet ws;
    ws.SetDispatch(CDispatch(&tool, FALSE));
    Boxes boxes;

    CVQNRBLeak leak;
    leak.GetField(CVQNRBLeak::Type) = "kept";
    EXPECT_FALSE(ws.GetLeak(4, &leak));
    EXPECT_EQ(leak.GetField(CVQNRBLeak::Name), "t");
    // The type comes after the area in the reading order, so the failed read never reaches it and
    // the earlier value survives.
    EXPECT_EQ(leak.GetField(CVQNRBLeak::Type), "kept");
    EXPECT_EQ(callsOf(tool),
              (std::vector<std::string>{"LeakName(I4 4)", "LeakShell(I4 4)", "LeakDepth(I4 4)",
                                        "LeakWidth(I4 4)", "LeakLength(I4 4)", "LeakArea(I4 4)"}));

    // Drops the calls of the read, so that the list below holds those of the write alone.
    tool.calls.clear();
    tool.raise("LeakLength", 0, "length refused");
    leak.GetField(CVQNRBLeak::Depth) = "d";
    leak.GetField(CVQNRBLeak::Width) = "w";
    EXPECT_FALSE(ws.SetLeak(4, &leak));
    // Writing stops at the refused length, so neither the flag nor a row width is sent. The depth
    // and width already written are not taken back.
    ASSERT_EQ(tool.calls.size(), 3u);
    EXPECT_EQ(callsOf(tool), (std::vector<std::string>{"LeakDepth(I4 4, BSTR d)", "LeakWidth(I4 4, BSTR w)",
                                                       "LeakLength(I4 4, BSTR )"}));
    EXPECT_EQ(tool.calls[0].flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"area unreadable", "length refused"}));
}

TEST(PrePostClientAlone, CallsAndArgumentTypesOfALeakRoundTrip) {
    RecordingServer tool("worksheet");
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = 2;
    tool.answer("LeakFreqCount", v);
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_TRUE;
    tool.answer("IsLeakWidthFreq", v);
    CVQNRBWorksheet ws;
    ws.SetDispatch(CDispatch(&tool, FALSE));
    CVQNRBLeak leak;
    ASSERT_TRUE(ws.GetLeak(1, &leak));
    std::vector<std::string> calls = callsOf(tool);
    // Eight fields, then the flag and the row count, then five values for each of two rows: 20
    // calls. Row 0 takes calls 10 to 14 and row 1 takes 15 to 19, which is why the last comparison
    // starts at 15.
    ASSERT_EQ(calls.size(), 8u + 2u + 2u * 5u);
    // The flag is read before the rows because it decides whether the fifth value of a row, its
    // width, is asked for.
    EXPECT_EQ(calls[8], "IsLeakWidthFreq(I4 1)");
    EXPECT_EQ(calls[9], "LeakFreqCount(I4 1)");
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 15, calls.end()),
              (std::vector<std::string>{"LeakFreq(I4 1, I4 1)", "LeakTL(I4 1, I4 1)", "LeakIL1(I4 1, I4 1)",
                                        "LeakIL2(I4 1, I4 1)", "LeakWidthFreqValue(I4 1, I4 1)"}));

    tool.calls.clear();
    leak.GetFuncWidthValue(1) = "0.5";
    ASSERT_TRUE(ws.SetLeak(1, &leak));
    // The width of row 0 is sent although it is empty, so every row's width is written. BOOL -1 is
    // how VARIANT_TRUE appears in the call text.
    EXPECT_EQ(callsOf(tool),
              (std::vector<std::string>{"LeakDepth(I4 1, BSTR )", "LeakWidth(I4 1, BSTR )",
                                        "LeakLength(I4 1, BSTR )", "SetLeakWidthFreq(I4 1, BOOL -1)",
                                        "LeakWidthFreqValue(I4 1, I4 0, BSTR )",
                                        "LeakWidthFreqValue(I4 1, I4 1, BSTR 0.5)"}));
    // The flag is set through a method call, unlike the dimensions, which are property puts.
    EXPECT_EQ(tool.calls[3].flags, DISPATCH_METHOD);

    // The application's members: the worksheet by index, the layer database by key, the gap put.
    RecordingServer app("app"), project("project");
    AttachedVQNRB vqnrb;
    vqnrb.attach(&app, &project);
    // Both members answer successfully but without an object. The client has to turn that into an
    // exception naming the member instead of handing on an empty object.
    project.answerObject("GetWorksheet", nullptr);
    project.answerObject("GetLayerDatabase", nullptr);
    EXPECT_EQ(dispatchError([&] { vqnrb.GetWorksheet(7); }), "2 VQNRB_COM:GetWorksheet");
    EXPECT_EQ(dispatchError([&] { vqnrb.GetMatDBPartName("L-1"); }), "2 VQNRB_COM:GetMatDB");
    vqnrb.SetWorksheetGap(3, "");
    EXPECT_EQ(callsOf(project), (std::vector<std::string>{"GetWorksheet(I4 7)", "GetLayerDatabase(BSTR L-1)",
                                                          "WorksheetGap(I4 3, BSTR )"}));
    EXPECT_EQ(project.calls[2].flags, DISPATCH_PROPERTYPUT);
    vqnrb.ReleaseAll();
}
