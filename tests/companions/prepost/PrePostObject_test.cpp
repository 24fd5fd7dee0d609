// The stand-in pre/post tool through its automation members, called by name
// as the application calls them: opening (the path echoed as given, a bad
// file refused while the open project stays), the worksheet members with
// their spellings, bad indices answered with a description, per-band widths
// that grow the rows, layer deletion, saving (atomic, only when asked, Save
// As leaving the opened file alone), a file replaced on disk, objects of a
// closed project and of an ended tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "companions/vqnrb/PrePostProject.h"
#include "companions/vqnrb/TextRecords.h"
#include "platform/win32/Process.h"
#include "tests/companions/excel/TempFolder.h"
#include "tests/companions/prepost/SampleProject.h"
#include "tests/companions/prepost/ToolCalls.h"

using vq::argBool;
using vq::argI4;
using vq::argString;
using vqtest::errorOf;
using vqtest::ToolObject;

namespace {

// Gives each test a freshly saved sample project and a tool instance of its own, so changes to the
// file or the tool do not carry over.
class Tool : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.file("base.vqnrb");
        vq::vqnrb::saveProject(path, vqtest::sampleProject());
        // A fatal failure here keeps the test body from running on an object without a server.
        ASSERT_TRUE(app.create("VQNRB2.Application"));
    }
    // The tool has a process ID of its own and is ended explicitly, so that no instance is left
    // for the next test.
    void TearDown() override { vqtest::endProcessOf(app); }

    // Opening and fetching are two calls, as the first answers only yes or no. A refused open is
    // recorded but does not stop the test; the caller then gets whatever project is current.
    ToolObject open(const std::string& file) {
        EXPECT_TRUE(app.callFlag("OpenProjectFile", {argString(file.c_str())}));
        return app.object("ProjectFile");
    }
    // The index counts from 0; one outside the project gives a null object, not an error.
    ToolObject sheet(const ToolObject& project, int index) const {
        return project.callObject("GetWorksheet", {argI4(index)});
    }

    // Declared before app and so destroyed after it: the object is released while the folder still
    // exists.
    vqtest::TempFolder folder;
    std::string path;
    ToolObject app;
};

} // namespace

TEST_F(Tool, StartsWithoutAProjectAndEchoesThePathAsGiven) {
    EXPECT_TRUE(app.object("ProjectFile").isNull());
    EXPECT_EQ(app.text("Version"), "2.1.8 build(1440)");
    EXPECT_TRUE(vq::isProcessRunning(static_cast<DWORD>(app.callCount("GetProcessID"))));

    std::string unusual = folder.path() + "/./base.vqnrb"; // not canonical: echoed byte for byte
    ToolObject project = open(unusual);
    ASSERT_FALSE(project.isNull());
    EXPECT_EQ(project.text("FilePathName"), unusual);
    EXPECT_EQ(project.count("WorksheetCount"), 2);
    EXPECT_EQ(project.text("WorksheetPartNo", {argI4(1)}), "FLR-001");
    EXPECT_EQ(project.text("WorksheetPartName", {argI4(0)}), "ダッシュインシュレータ");
    EXPECT_EQ(project.text("WorksheetGap", {argI4(0)}), "1.5");
}

// A plain TEST without the fixture, so that the variable is set before any instance is created.
TEST(ToolVersion, AnotherVersionCanBeGivenToTryTheApplicationsCheck) {
    ::setenv("VQ_PREPOST_VERSION", "2.2.0 build(1439)", 1);
    ToolObject app;
    ASSERT_TRUE(app.create("VQNRB2.Application"));
    EXPECT_EQ(app.text("Version"), "2.2.0 build(1439)");
    ::unsetenv("VQ_PREPOST_VERSION");
    // The same object now gives the default answer, so the variable is looked up at the time of
    // the call and not kept from creation. Clearing it also matters for the tests that expect the
    // default version.
    EXPECT_EQ(app.text("Version"), "2.1.8 build(1440)");
    vqtest::endProcessOf(app);
}

TEST_F(Tool, EachCreationStartsAnInstanceOfItsOwn) {
    ToolObject second;
    ASSERT_TRUE(second.create("VQNRB2.Application"));
    DWORD first = static_cast<DWORD>(app.callCount("GetProcessID"));
    DWORD other = static_cast<DWORD>(second.callCount("GetProcessID"));
    EXPECT_NE(first, other);
    // TearDown ends only app, so a second instance has to be ended by the test that made it.
    vqtest::endProcessOf(second);
    EXPECT_FALSE(vq::isProcessRunning(other));
    // Ending one instance must not take the other with it.
    EXPECT_TRUE(vq::isProcessRunning(first));
}

TEST_F(Tool, AFileThatDoesNotReadFailsItsOpenAndTheOpenProjectStays) {
    struct Case {
        const char* what;
        const char* content; // null: no file at all
    };
    // The files fail at different depths: no file, no header, a wrong name, an unknown version,
    // records out of order, too few fields, an unknown escape. In the last one the literal is
    // split because E is a hex digit and would join \x7f; the text written ends before the first
    // zero byte.
    const Case cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"another format", "vqn\t1\n"},
        {"a later version", "vqnrb\t99\n"},
        {"a row before any leak", "vqnrb\t1\nworksheet\tP\tN\t\nleakrow\t100\t\t\t\t\n"},
        {"a record cut short", "vqnrb\t1\nworksheet\tP\n"},
        {"a bad escape", "vqnrb\t1\nworksheet\tP\\q\tN\t\n"},
        {"binary bytes", "\x7f"
                         "ELF\x02\x01\x01\0\0\0"},
    };
    // A good project is open first; without it there would be nothing for a failed open to damage.
    ToolObject project = open(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case name doubles as the file name, so the cases do not overwrite one another.
        std::string bad = folder.file(std::string(c.what) + ".vqnrb");
        if (c.content)
            vqtest::writeTextFile(bad, c.content);
        EXPECT_FALSE(app.callFlag("OpenProjectFile", {argString(bad.c_str())}));
        EXPECT_EQ(app.object("ProjectFile").text("FilePathName"), path);
        // The object fetched before the failed open still works, so the project was kept and not
        // merely opened again.
        EXPECT_EQ(project.count("WorksheetCount"), 2);
    }
}

TEST_F(Tool, WorksheetMembersAnswerTheProjectsTexts) {
    ToolObject project = open(path);
    ToolObject dash = sheet(project, 0);
    EXPECT_EQ(dash.count("LayerCount"), 3);
    EXPECT_EQ(dash.text("LayerPartNo", {argI4(1)}), "L-101");
    EXPECT_EQ(dash.text("LayerMaterialNo", {argI4(1)}), "M-02");
    EXPECT_EQ(dash.text("LayerEditSide", {argI4(1)}), "BACK");
    EXPECT_EQ(dash.text("LayerThickness", {argI4(1)}), "3.5");
    EXPECT_EQ(dash.text("LayerMaterialName", {argString("L-101"), argString("M-02")}), "遮音シート");
    // An unknown pair of part and material gives an empty text, not an error as a wrong index
    // does.
    EXPECT_EQ(dash.text("LayerMaterialName", {argString("L-101"), argString("M-99")}), "");

    EXPECT_EQ(dash.count("SubsystemCount"), 1);
    EXPECT_EQ(dash.text("SubsystemName", {argI4(0)}), "Dash panel");
    EXPECT_EQ(dash.count("SubsystemCavityCount", {argI4(0)}), 2);
    EXPECT_EQ(dash.text("SubsystemCavity", {argI4(0), argI4(1)}), "Front cabin");
    // The member answers to exactly this spelling; a corrected one would be an unknown name.
    EXPECT_EQ(dash.text("SubsystemSufaceCavity", {argI4(0)}), "Engine room");
    EXPECT_EQ(dash.text("SubsystemGap", {argI4(0)}), "2");

    ASSERT_EQ(dash.count("LeakCount"), 1);
    // Numbers travel as the texts of the project: 1e-4 comes back as it was written and not as
    // 0.0001.
    const char* texts[][2] = {{"LeakName", "Dash hole"}, {"LeakShell", "Dash panel"}, {"LeakDepth", "0.01"},
                              {"LeakWidth", "0.002"},    {"LeakLength", "0.05"},      {"LeakArea", "1e-4"},
                              {"LeakResist", "1000"},    {"LeakType", "slit"}};
    for (auto& [member, expected] : texts)
        EXPECT_EQ(dash.text(member, {argI4(0)}), expected) << member;
    EXPECT_FALSE(dash.flag("IsLeakWidthFreq", {argI4(0)}));
    EXPECT_EQ(dash.count("LeakFreqCount", {argI4(0)}), 3);
    // The second index is the frequency row, also counted from 0, so 2 is the last of the three
    // rows.
    EXPECT_EQ(dash.text("LeakFreq", {argI4(0), argI4(2)}), "160");
    EXPECT_EQ(dash.text("LeakTL", {argI4(0), argI4(2)}), "12");
    EXPECT_EQ(dash.text("LeakIL1", {argI4(0), argI4(2)}), "2");
    EXPECT_EQ(dash.text("LeakIL2", {argI4(0), argI4(2)}), "3");

    // The second worksheet covers what the first lacks: a leak whose width is given per frequency,
    // and a second subsystem.
    ToolObject floor = sheet(project, 1);
    EXPECT_TRUE(floor.flag("IsLeakWidthFreq", {argI4(0)}));
    EXPECT_EQ(floor.text("LeakWidthFreqValue", {argI4(0), argI4(1)}), "0.0041");
    EXPECT_EQ(floor.text("SubsystemSufaceCavity", {argI4(1)}), "Rear cabin");

    // The layer database answers for every part number; an unknown one has no name.
    EXPECT_EQ(project.callObject("GetLayerDatabase", {argString("L-100")}).text("PartName"),
              "インシュレータ");
    ToolObject unknown = project.callObject("GetLayerDatabase", {argString("L-102")});
    // Callers can ask for the name without a null check, unlike with worksheets.
    ASSERT_FALSE(unknown.isNull());
    EXPECT_EQ(unknown.text("PartName"), "");
}

TEST_F(Tool, IndicesOutOfRangeRaiseAnErrorThatNamesThem) {
    ToolObject project = open(path);
    ToolObject dash = sheet(project, 0);
    struct Case {
        const char* what;
        // The call is wrapped so that errorOf can run it and hand back the text of the error it
        // raises.
        std::function<void()> call;
        const char* says;
    };
    const Case cases[] = {
        {"worksheet", [&] { project.text("WorksheetPartName", {argI4(2)}); }, "no worksheet 2"},
        {"negative layer", [&] { dash.text("LayerPartNo", {argI4(-1)}); }, "no layer -1"},
        {"cavity",
         [&] {
             dash.text("SubsystemCavity", {argI4(0), argI4(2)});
         },
         "no cavity 2"},
        {"subsystem", [&] { dash.text("SubsystemSufaceCavity", {argI4(1)}); }, "no subsystem 1"},
        {"leak", [&] { dash.text("LeakName", {argI4(1)}); }, "no leak 1"},
        {"leak put",
         [&] {
             // In a put the last argument is the new value; the ones before it are indices.
             dash.put("LeakWidth", {argI4(4), argString("1")});
         },
         "no leak 4"},
        {"row",
         [&] {
             // Reading stops at the rows that exist: this leak has three, 0 to 2.
             dash.text("LeakWidthFreqValue", {argI4(0), argI4(3)});
         },
         "no frequency row 3"},
        {"row beyond the bands",
         [&] {
             // Writing a width may go past the existing rows but not past the 21 bands, so 20 is
             // the highest row and 21 is refused.
             dash.put("LeakWidthFreqValue", {argI4(0), argI4(21), argString("1")});
         },
         "no frequency row 21"},
        {"flag",
         [&] {
             dash.call("SetLeakWidthFreq", {argI4(7), argBool(TRUE)});
         },
         "no leak 7"},
    };
    // The error text has to contain the wrong index, so that a caller can tell which argument was
    // bad.
    for (const Case& c : cases)
        EXPECT_NE(errorOf(c.call).find(c.says), std::string::npos) << c.what << ": " << errorOf(c.call);
    // A worksheet that is not there comes back as no object; a layer that is not there is not deleted.
    EXPECT_TRUE(sheet(project, 2).isNull());
    EXPECT_TRUE(sheet(project, -1).isNull());
    // Deletion reports a bad index through its result, and the count checked next shows that no
    // other layer was taken instead.
    EXPECT_FALSE(dash.callFlag("DeleteLayer", {argI4(3)}));
    EXPECT_EQ(dash.count("LayerCount"), 3);
}

TEST_F(Tool, PerBandWidthsBeyondTheLastRowAddTheRowsWithTheirBands) {
    ToolObject project = open(path);
    ToolObject dash = sheet(project, 0);
    dash.call("SetLeakWidthFreq", {argI4(0), argBool(TRUE)});
    // The leak starts with three rows. Bands 0 to 2 only replace widths; from 3 on, each put lands
    // one past the last row and adds it.
    for (int b = 0; b < 21; ++b) {
        // Formatted before sending, so the small errors of binary sums do not show: band 10 gives
        // 0.003 and band 20 gives 0.004.
        std::string width = vq::text::formatNumber(0.002 + 0.0001 * b);
        dash.put("LeakWidthFreqValue", {argI4(0), argI4(b), argString(width.c_str())});
    }
    EXPECT_TRUE(dash.flag("IsLeakWidthFreq", {argI4(0)}));
    ASSERT_EQ(dash.count("LeakFreqCount", {argI4(0)}), 21);
    EXPECT_EQ(dash.text("LeakTL", {argI4(0), argI4(2)}), "12"); // the rows that were there keep their texts
    // An added row gets its frequency from the band table: 200 follows 160 in the third-octave
    // series, which reaches 1000 at row 10 and 10000 at row 20.
    EXPECT_EQ(dash.text("LeakFreq", {argI4(0), argI4(3)}), "200");
    // Only frequency and width are known for an added row, so its other texts stay empty.
    EXPECT_EQ(dash.text("LeakTL", {argI4(0), argI4(3)}), "");
    EXPECT_EQ(dash.text("LeakFreq", {argI4(0), argI4(20)}), "10000");
    EXPECT_EQ(dash.text("LeakWidthFreqValue", {argI4(0), argI4(20)}), "0.004");

    ASSERT_TRUE(project.callFlag("Save"));
    // Read straight from the file, past the tool, to show that the new rows were really saved.
    const vq::vqnrb::Project reloaded = vq::vqnrb::loadProject(path);
    const vq::vqnrb::Leak& saved = reloaded.worksheets[0].leaks[0];
    EXPECT_TRUE(saved.widthPerFrequency);
    ASSERT_EQ(saved.rows.size(), 21u);
    EXPECT_EQ(saved.rows[10].freq, "1000");
    EXPECT_EQ(saved.rows[10].width, "0.003");
}

TEST_F(Tool, LayersDeletedFromTheHighestPositionDownLeaveTheOthers) {
    ToolObject dash = sheet(open(path), 0);
    // The highest position goes first because a deletion moves the later layers down. Starting
    // with 0 would leave positions 0 and 1, and position 2 would no longer exist.
    EXPECT_TRUE(dash.callFlag("DeleteLayer", {argI4(2)}));
    EXPECT_TRUE(dash.callFlag("DeleteLayer", {argI4(0)}));
    ASSERT_EQ(dash.count("LayerCount"), 1);
    EXPECT_EQ(dash.text("LayerPartNo", {argI4(0)}), "L-101");
}

TEST_F(Tool, ChangesReachTheFileOnlyWhenSaved) {
    ToolObject project = open(path);
    ToolObject dash = sheet(project, 0);
    std::string before = vq::text::readFile(path);
    // An empty text is a value of its own: it clears the gap and must not be taken for "no
    // change".
    project.put("WorksheetGap", {argI4(0), argString("")});
    dash.put("SubsystemGap", {argI4(0), argString("0")});
    dash.put("LeakDepth", {argI4(0), argString("0.02")});
    dash.put("LeakWidth", {argI4(0), argString("0.003")});
    dash.put("LeakLength", {argI4(0), argString("0.06")});
    // Compared byte by byte, so even a rewrite with a different layout would be noticed.
    EXPECT_EQ(vq::text::readFile(path), before);

    ASSERT_TRUE(project.callFlag("Save"));
    // Copied out, since the loaded project is gone at the end of this statement.
    vq::vqnrb::Worksheet saved = vq::vqnrb::loadProject(path).worksheets[0];
    EXPECT_EQ(saved.gap, "");
    EXPECT_EQ(saved.subsystems[0].gap, "0");
    EXPECT_EQ(saved.leaks[0].depth, "0.02");
    EXPECT_EQ(saved.leaks[0].width, "0.003");
    EXPECT_EQ(saved.leaks[0].length, "0.06");
    // The area is a stored text of its own: new width and length (0.003 and 0.06) do not recompute
    // it.
    EXPECT_EQ(saved.leaks[0].area, "1e-4");
    EXPECT_EQ(saved.leaks[0].rows.size(), 3u);
    // Written whole through a temporary file that does not stay behind.
    EXPECT_EQ(folder.entryCount(), 1u);
}

TEST_F(Tool, SaveAsWritesTheNewFileAndLeavesTheOpenedOneAlone) {
    ToolObject project = open(path);
    std::string before = vq::text::readFile(path);
    // The deletion is still unsaved, so it may show up only in the new file: two layers there,
    // three in the old one.
    EXPECT_TRUE(sheet(project, 0).callFlag("DeleteLayer", {argI4(1)}));
    std::string removed = folder.file("base_VQ.vqnrb");
    ASSERT_TRUE(project.callFlag("SaveAs", {argString(removed.c_str())}));
    EXPECT_EQ(vq::text::readFile(path), before);
    EXPECT_EQ(vq::vqnrb::loadProject(removed).worksheets[0].layers.size(), 2u);
    // From here on the project belongs to the new file, and a plain Save would go there.
    EXPECT_EQ(project.text("FilePathName"), removed);
    // A path that cannot be written gives false, not an error. The temporary string lives until
    // the call returns, so its pointer stays valid.
    EXPECT_FALSE(
        project.callFlag("SaveAs", {argString((folder.path() + "/no/such/folder/x.vqnrb").c_str())}));
}

TEST_F(Tool, AFileReplacedOnDiskIsReadAgainUnlessSomethingIsUnsaved) {
    ToolObject project = open(path);
    ToolObject floor = sheet(project, 1);
    vq::vqnrb::Project changed = vqtest::sampleProject();
    changed.worksheets[1].gap = "3";
    // Written past the tool, as another program would replace the file under it.
    vq::vqnrb::saveProject(path, changed);
    // Nobody asks for a reload; reading a member is enough to pick up the new file. The project
    // object from before stays in use.
    EXPECT_EQ(project.text("WorksheetGap", {argI4(1)}), "3");

    floor.put("SubsystemGap", {argI4(0), argString("9")}); // unsaved: the memory wins from now on
    changed.worksheets[1].gap = "4";
    vq::vqnrb::saveProject(path, changed);
    // The file says 4, but taking it would lose the 9 put above, so the value read earlier stays.
    EXPECT_EQ(project.text("WorksheetGap", {argI4(1)}), "3");
    EXPECT_EQ(floor.text("SubsystemGap", {argI4(0)}), "9");

    // Writes the memory over the file, so the gap of 4 is lost. Nothing is unsaved afterwards, and
    // the next read is free to look at the disk again.
    ASSERT_TRUE(project.callFlag("Save"));
    vqtest::writeTextFile(path, "not a pre/post project\n"); // unreadable now: what was read stays
    EXPECT_EQ(project.text("WorksheetGap", {argI4(1)}), "3");
}

TEST_F(Tool, ObjectsOfAClosedProjectSaySo) {
    ToolObject project = open(path);
    ToolObject dash = sheet(project, 0);
    // Fetched from the project before it is closed, so that a database object is covered as well
    // as project and worksheet.
    ToolObject db = project.callObject("GetLayerDatabase", {argString("L-100")});
    app.call("CloseProjectFile");
    EXPECT_TRUE(app.object("ProjectFile").isNull());
    // A null project alone would not be enough: objects already handed out have to refuse their
    // calls with a clear reason.
    for (const std::string& error :
         {errorOf([&] { dash.count("LeakCount"); }), errorOf([&] { project.text("FilePathName"); }),
          errorOf([&] { db.text("PartName"); })})
        EXPECT_NE(error.find("has been closed"), std::string::npos) << error;

    // Opening again gives fresh objects; the old ones stay dead.
    ToolObject reopened = open(path);
    EXPECT_EQ(sheet(reopened, 0).count("LeakCount"), 1);
    // The same path is open again, yet the old object must not attach itself to the new project.
    EXPECT_NE(errorOf([&] { dash.count("LeakCount"); }), "");
}

TEST_F(Tool, AnEndedToolAnswersAsAVanishedServerAndSavesNothing) {
    ToolObject project = open(path);
    ToolObject dash = sheet(project, 0);
    std::string before = vq::text::readFile(path);
    // Left unsaved, so that the last comparison can show that ending the tool does not write it.
    dash.put("LeakWidth", {argI4(0), argString("0.5")});
    // Has to be asked now; once the process has ended there is nobody left to answer.
    DWORD pid = static_cast<DWORD>(app.callCount("GetProcessID"));
    app.call("CloseWindows");
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    // CloseWindows has not ended the process, so it is still there to be terminated, as a crash or
    // a user would end it.
    ASSERT_TRUE(TerminateProcess(process, 0));
    CloseHandle(process);

    // Names are no longer known: calls by name do nothing.
    EXPECT_EQ(dash.text("LeakWidth", {argI4(0)}), "");
    EXPECT_FALSE(project.callFlag("Save"));
    HRESULT status = S_OK;
    try {
        CDispParams none;
        LONG count = 0;
        // Uses a member number and so skips the lookup by name. The helpers above give empty
        // results when a name is not found; only a direct call like this one shows the status of
        // the lost server.
        dash.GetDispatch().Invoke(1, DISPATCH_PROPERTYGET, &none, VT_I4, &count);
    } catch (COleException* e) {
        status = e->m_sc;
        // MFC throws this exception as a pointer, and whoever catches it has to delete it.
        e->Delete();
    }
    EXPECT_EQ(status, RPC_S_SERVER_UNAVAILABLE);
    EXPECT_EQ(vq::text::readFile(path), before);
}

TEST_F(Tool, VisibilityIsKeptWithoutAWindowAndCloseWindowsHidesTheTool) {
    EXPECT_FALSE(app.flag("IsVisible"));
    app.call("SetVisible", {argBool(TRUE)});
    // The flag is kept even though no window is shown, so a caller reads back what it set.
    EXPECT_TRUE(app.flag("IsVisible"));
    app.call("CloseWindows");
    // Starting from TRUE shows that CloseWindows itself resets the flag.
    EXPECT_FALSE(app.flag("IsVisible"));
}
