// The trim removal on the pre/post stand-in: the record built per worksheet
// (front layers in reverse order), the dialog's numbering, ticks across
// worksheets, Cancel and OK (the group replaced by its edited copy), the
// deletions from the highest position down into the "_VQ" project, the
// refusal of a record that no longer matches its project, and the copies.
#include <gtest/gtest.h>

#include "app/DlgSelectRemoveTrim.h"
#include "app/ResourceIds.h"
#include "companions/vqnrb/PrePostProject.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "tests/support/FailingProxy.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2ProjectManager.h"
#include "workflow/VQLT2RemoveTrim.h"

using namespace vqtest;

namespace {

constexpr UINT kList = IDC_LIST_1010, kCombo = IDC_COMBO_1016;

// Each test starts with a saved project of two worksheets, a door of four layers and a roof of
// one, set as the VQNRB path of step zero. Deletions are checked in the files on disk, and the
// dialog is driven by a script queued beforehand.
class RemoveTrim : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        path = docs / "trim.vqnrb";
        vq::vqnrb::Project p;
        p.materials = {{"M-01", "フェルト", vq::vqnrb::MaterialKind::Porous, 80}};
        p.layerParts = {{"A", "部品A"}, {"B", "部品B"}, {"C", "部品C"}, {"D", "部品D"}, {"E", "部品E"}};
        vq::vqnrb::Worksheet door{"DR-1", "ドアトリム", "", {}, {}, {}};
        // The third field is the side and the fourth the thickness as text. D has no side and is
        // recorded with the back layers, so the fronts are A and C at positions 0 and 2 and the
        // rest are B and D at 1 and 3.
        door.layers = {{"A", "M-01", "FRONT", "1"},
                       {"B", "M-01", "BACK", "2"},
                       {"C", "M-01", "FRONT", "3"},
                       {"D", "M-01", "", "4.5"}};
        vq::vqnrb::Worksheet roof{"RF-1", "ルーフ", "", {}, {}, {}};
        roof.layers = {{"E", "M-01", "BACK", "5"}};
        p.worksheets = {door, roof};
        vq::vqnrb::saveProject(path.string(), p);
        original = readFile(path);
        useSamples("vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb");
        addStepZero()->SetVQNRBPath(path.c_str());
    }
    fs::path vqPath() const { return docs / "trim_VQ.vqnrb"; }
    std::vector<std::string> layersOf(const fs::path& file, int sheet) {
        vq::vqnrb::Project p = vq::vqnrb::parseProject(readFile(file));
        std::vector<std::string> out;
        for (const auto& l : p.worksheets.at(static_cast<size_t>(sheet)).layers)
            out.push_back(l.partNo);
        return out;
    }
    static std::vector<std::string> column(CWnd& w, int sub) {
        // The cast to a reference throws if another window is up, so a wrong dialog fails the test
        // rather than giving an empty column.
        auto& dlg = dynamic_cast<CDlgSelectRemoveTrim&>(w);
        std::vector<std::string> out;
        for (int i = 0; i < dlg.m_listLayer.GetItemCount(); ++i)
            out.push_back(dlg.m_listLayer.GetItemText(i, sub).str());
        return out;
    }
    static std::vector<bool> ticks(CWnd& w) {
        auto& dlg = dynamic_cast<CDlgSelectRemoveTrim&>(w);
        std::vector<bool> out;
        for (int i = 0; i < dlg.m_listLayer.GetItemCount(); ++i)
            out.push_back(dlg.m_listLayer.GetCheck(i) != FALSE);
        return out;
    }
    CVQLT2RemoveTrimGroup* trimGroup() { return project()->GetRemoveTrimGroup(); }
    // Counts the children directly. trimGroup() would not do, because the finder adds a group
    // where none exists.
    int trimGroups() {
        int n = 0;
        for (int i = 0; i < project()->GetChildCount(); ++i)
            n += dynamic_cast<CVQLT2RemoveTrimGroup*>(project()->GetChild(i)) != nullptr;
        return n;
    }

    fs::path path;
    std::string original;
};

TEST_F(RemoveTrim, TheRecordHoldsTheFrontLayersInReverseOrderAndClosesTheTool) {
    CVQLT2RemoveTrimGroup* group = trimGroup();
    group->SetPrePostPath(path.c_str());
    ASSERT_TRUE(group->Build());
    EXPECT_FALSE(companionRunning("prepost-stand-in"));
    ASSERT_EQ(group->GetChildCount(), 2);
    const CVQLT2RemoveTrim* door = group->GetTrim(0);
    EXPECT_EQ(door->GetName(), "ドアトリム");
    EXPECT_EQ(door->CMElement::GetName(), "");
    // Index 0 is the front side, listed from the last layer to the first; index 1 holds the others
    // in worksheet order.
    EXPECT_EQ(entries(door->m_listPartNo[0]), (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(entries(door->m_listPartNo[1]), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(entries(door->m_listPartName[0]), (std::vector<std::string>{"部品C", "部品A"}));
    EXPECT_EQ(entries(door->m_listMaterial[1]), (std::vector<std::string>{"フェルト", "フェルト"}));
    // m_arrIndex keeps the layer's position in the worksheet, which the reversed list no longer
    // shows: entry 0 is C at 2, entry 1 is A at 0.
    EXPECT_EQ(door->m_arrIndex[0][0], 2);
    EXPECT_EQ(door->m_arrIndex[0][1], 0);
    EXPECT_EQ(door->m_arrIndex[1][1], 3);
    EXPECT_EQ(door->m_arrThickness[1][1], 4.5);
    EXPECT_EQ(door->m_arrRemove[0][0] + door->m_arrRemove[1][1], 0);
    EXPECT_EQ(group->GetTrim(2), nullptr);
}

TEST_F(RemoveTrim, RowsAreNumberedFromTheLastFrontLayerAndTicksDeleteFromTheHighestPositionDown) {
    // Positions shift when a layer goes. For rows 2 and 3, B at 1 and D at 3 are ticked; deleting
    // B first would move D to 2 and leave position 3 empty, so D has to go before B.
    struct Case {
        std::vector<int> rows; // ticked rows of the first worksheet
        std::vector<std::string> left;
    };
    // Rows 2, 1, -1, -2 are the layers at 2, 0, 1, 3.
    for (const Case& c : {Case{{0, 1, 2, 3}, {}}, Case{{2, 3}, {"A", "C"}}, Case{{0}, {"A", "B", "D"}}}) {
        // Both remains of the previous case have to go: the old output file could pass for a new
        // one, and a group kept for the same path would bring its ticks into the next dialog.
        fs::remove(vqPath());
        project()->DeleteChild(trimGroup(), TRUE);
        // The script is queued before the command runs, because the dialog is answered while
        // CreateTrimRemovalModel is still working. The reference lets the loop add one tick for
        // each row before OK.
        auto& script = driver.expectDialog(IDD_DLG_SELECT_REMOVE_TRIM).call([](CWnd& w) {
            EXPECT_EQ(column(w, 0), (std::vector<std::string>{"2", "1", "-1", "-2"}));
            EXPECT_EQ(column(w, 1), (std::vector<std::string>{"C", "A", "B", "D"}));
            EXPECT_EQ(column(w, 4), (std::vector<std::string>{"3", "1", "2", "4.5"}));
        });
        for (int row : c.rows)
            script.checkRow(kList, row);
        script.click(IDOK);
        CVQLT2ProjectManager runner;
        ASSERT_TRUE(runner.CreateTrimRemovalModel());
        driver.verifyAllMet();
        EXPECT_EQ(layersOf(vqPath(), 0), c.left);
        EXPECT_EQ(layersOf(vqPath(), 1), std::vector<std::string>{"E"});
        EXPECT_EQ(readFile(path), original) << "the project itself is not saved";
        EXPECT_EQ(project()->GetStatus(), CVQLT2ProjectManager::kStatusTrimRemoval);
        EXPECT_EQ(trimGroups(), 1);
        EXPECT_EQ(project()->GetChild(project()->GetChildCount() - 1), trimGroup())
            << "the copy is the last child";
        EXPECT_FALSE(companionRunning("prepost-stand-in"));
    }
}

TEST_F(RemoveTrim, TicksSurviveASwitchOfWorksheetsCancelKeepsTheGroupAndTheSameProjectReusesTheTicks) {
    driver.expectDialog(IDD_DLG_SELECT_REMOVE_TRIM)
        .checkRow(kList, 1)
        .chooseIndex(kCombo, 1)
        .call([](CWnd& w) { EXPECT_EQ(column(w, 1), std::vector<std::string>{"E"}); })
        .checkRow(kList, 0)
        .chooseIndex(kCombo, 0)
        .call([](CWnd& w) {
            // Row 1 is still ticked after the visit to the other worksheet, so the ticks are kept
            // outside the list control, which shows one worksheet at a time.
            EXPECT_EQ(ticks(w), (std::vector<bool>{false, true, false, false}));
        })
        .click(IDCANCEL);
    CVQLT2ProjectManager runner;
    EXPECT_FALSE(runner.CreateTrimRemovalModel());
    driver.verifyAllMet();
    CVQLT2RemoveTrimGroup* kept = trimGroup();
    EXPECT_EQ(kept->GetPrePostPath(), path.c_str()) << "the rebuilt group stays after a Cancel";
    // Row 1 is A, entry 1 on the front side. Its tick was made on the copy the dialog edits, so
    // Cancel drops it and the group stays at 0.
    EXPECT_EQ(kept->GetTrim(0)->m_arrRemove[0][1], 0);
    EXPECT_FALSE(fs::exists(vqPath()));

    // OK with ticks on both worksheets; the next press on the same project shows them again.
    driver.expectDialog(IDD_DLG_SELECT_REMOVE_TRIM)
        .checkRow(kList, 1)
        .chooseIndex(kCombo, 1)
        .checkRow(kList, 0)
        .click(IDOK);
    // A new manager for each press: the ticks shown next time can only come from the group in the
    // project.
    ASSERT_TRUE(CVQLT2ProjectManager().CreateTrimRemovalModel());
    EXPECT_EQ(layersOf(vqPath(), 0), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_TRUE(layersOf(vqPath(), 1).empty());
    driver.expectDialog(IDD_DLG_SELECT_REMOVE_TRIM)
        .call([](CWnd& w) {
            EXPECT_EQ(ticks(w), (std::vector<bool>{false, true, false, false}));
        })
        .click(IDCANCEL);
    EXPECT_FALSE(CVQLT2ProjectManager().CreateTrimRemovalModel());
    driver.verifyAllMet();
    EXPECT_EQ(trimGroups(), 1);
}

TEST_F(RemoveTrim, ARecordThatNoLongerMatchesItsProjectDeletesNothingAndIsBuiltAgain) {
    // This press is cancelled; it is here to have the record built.
    driver.expectDialog(IDD_DLG_SELECT_REMOVE_TRIM).checkRow(kList, 0).click(IDCANCEL);
    EXPECT_FALSE(CVQLT2ProjectManager().CreateTrimRemovalModel());
    trimGroup()->GetTrim(0)->m_arrRemove[0][0] = 1; // layer C at position 2
    // The engineer inserts a layer at the head after the build: position 2 now holds another layer.
    vq::vqnrb::Project p = vq::vqnrb::parseProject(original);
    // The order is now X, A, B, C, D. Position 2 is B, so deleting by the recorded position alone
    // would take out B instead of C.
    p.worksheets[0].layers.insert(p.worksheets[0].layers.begin(), {"X", "M-01", "BACK", "9"});
    vq::vqnrb::saveProject(path.string(), p);
    const std::string edited = readFile(path);
    CVQLT2ProjectManager runner;
    driver.expectBoxText(
        "VQNRBﾌﾟﾛｼﾞｪｸﾄの積層構造がﾄﾘﾑ撤去の記録と一致しません。積層構造は削除されませんでした。\n"
        "もう一度実行して、削除する積層構造を選択し直してください。\n[" +
            path.string() + "]",
        IDOK);
    EXPECT_FALSE(runner.RemoveTrimLayers(path.c_str()));
    driver.verifyAllMet();
    EXPECT_FALSE(fs::exists(vqPath()));
    EXPECT_EQ(readFile(path), edited);
    EXPECT_FALSE(companionRunning("prepost-stand-in"));
    // The empty path marks the record as belonging to no project. With the old path left in, the
    // next press would take it up again.
    EXPECT_EQ(trimGroup()->GetPrePostPath(), "");

    // The next press builds the record of the project as it is now.
    driver.expectDialog(IDD_DLG_SELECT_REMOVE_TRIM)
        .call([](CWnd& w) {
            // The fronts C and A come reversed as before; X, stored as BACK at position 0, now
            // leads the back layers.
            EXPECT_EQ(column(w, 1), (std::vector<std::string>{"C", "A", "X", "B", "D"}));
        })
        .click(IDCANCEL);
    EXPECT_FALSE(CVQLT2ProjectManager().CreateTrimRemovalModel());
    driver.verifyAllMet();
}

TEST_F(RemoveTrim, AVQProjectThatCannotBeWrittenFailsTheStep) {
    fs::create_directories(vqPath()); // a folder where the "_VQ" project would go
    // The dialog and the deletions go through; the save under the "_VQ" name is what fails.
    driver.expectDialog(IDD_DLG_SELECT_REMOVE_TRIM).checkRow(kList, 0).click(IDOK);
    EXPECT_FALSE(CVQLT2ProjectManager().CreateTrimRemovalModel());
    driver.verifyAllMet();
    EXPECT_TRUE(fs::is_directory(vqPath()));
    EXPECT_EQ(readFile(path), original);
    EXPECT_FALSE(companionRunning("prepost-stand-in"))
        << "the deletions made in the tool are dropped with it";
    EXPECT_NE(project()->GetStatus(), CVQLT2ProjectManager::kStatusTrimRemoval);
}

// A build that fails part way keeps no partial record: the next press builds it whole.
TEST_F(RemoveTrim, AFailedBuildLeavesNoRecordAndTheNextPressBuildsAgain) {
    ProxyFactory proxy("VQNRB2.Application");
    // The second GetWorksheet call returns null: the door is already read when the roof fails, so
    // a record kept here would hold one worksheet of two.
    proxy.rules->fail("GetWorksheet", 2, ProxyRules::Failure::Null);
    driver.expectBoxText("VQNRB_COM:GetWorksheet", IDOK);
    EXPECT_FALSE(CVQLT2ProjectManager().CreateTrimRemovalModel());
    driver.verifyAllMet();
    EXPECT_EQ(trimGroup()->GetPrePostPath(), "");
    EXPECT_EQ(trimGroup()->GetChildCount(), 0);

    // A layer database that raises ends the command; the record is dropped as well.
    app.TerminateVQNRB();
    // The call counter runs on across presses, so the rule is set for the next PartName call,
    // counted from the total so far.
    proxy.rules->fail("PartName", proxy.rules->calls["PartName"] + 1, ProxyRules::Failure::Raise);
    bool raised = false;
    // The exception is thrown as a pointer, as MFC does, and has to be freed with Delete(). The
    // flag then records that it got through to the caller.
    try {
        CVQLT2ProjectManager().CreateTrimRemovalModel();
    } catch (COleDispatchException* e) {
        raised = true;
        e->Delete();
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(trimGroup()->GetPrePostPath(), "");
    EXPECT_EQ(trimGroup()->GetChildCount(), 0);

    driver.expectDialog(IDD_DLG_SELECT_REMOVE_TRIM)
        .call([](CWnd& w) {
            EXPECT_EQ(column(w, 1), (std::vector<std::string>{"C", "A", "B", "D"}));
        })
        .click(IDCANCEL);
    EXPECT_FALSE(CVQLT2ProjectManager().CreateTrimRemovalModel());
    driver.verifyAllMet();
    EXPECT_EQ(trimGroup()->GetChildCount(), 2);
}

TEST_F(RemoveTrim, AProjectWithoutWorksheetsShowsAnEmptyDialog) {
    vq::vqnrb::Project empty;
    vq::vqnrb::saveProject(path.string(), empty);
    driver.expectDialog(IDD_DLG_SELECT_REMOVE_TRIM)
        .call([](CWnd& w) {
            auto& dlg = dynamic_cast<CDlgSelectRemoveTrim&>(w);
            EXPECT_EQ(dlg.m_listLayer.GetItemCount(), 0);
            EXPECT_EQ(dlg.m_comboWorksheet.GetCount(), 0);
        })
        .click(IDOK);
    // With nothing to choose, OK still counts as a finished step, and the "_VQ" project is
    // written.
    ASSERT_TRUE(CVQLT2ProjectManager().CreateTrimRemovalModel());
    driver.verifyAllMet();
    EXPECT_TRUE(fs::exists(vqPath()));
}

TEST_F(RemoveTrim, ACopyKeepsEveryFieldAndTheTicksSurviveTheDocument) {
    CVQLT2RemoveTrimGroup* group = trimGroup();
    group->SetPrePostPath(path.c_str());
    ASSERT_TRUE(group->Build());
    // One tick is set before copying, since with the flags all at 0 a copy that forgot them would
    // look equal.
    group->GetTrim(0)->m_arrRemove[1][1] = 1;
    // Duplicate hands the copy to the caller, so the unique_ptr frees it; it names the project as
    // its parent all the same.
    std::unique_ptr<CMElement> copy(group->Duplicate(nullptr));
    auto* dup = dynamic_cast<CVQLT2RemoveTrimGroup*>(copy.get());
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(dup->GetParent(), project());
    EXPECT_EQ(dup->GetPrePostPath(), group->GetPrePostPath());
    ASSERT_EQ(dup->GetChildCount(), 2);
    const CVQLT2RemoveTrim* a = group->GetTrim(0);
    const CVQLT2RemoveTrim* b = dup->GetTrim(0);
    // The copied trims must point to the copied group; a pointer to the source group would outlive
    // it once that group is replaced.
    EXPECT_EQ(b->GetParent(), dup);
    EXPECT_EQ(b->GetName(), a->GetName());
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(entries(b->m_listPartNo[side]), entries(a->m_listPartNo[side]));
        EXPECT_EQ(entries(b->m_listPartName[side]), entries(a->m_listPartName[side]));
        EXPECT_EQ(entries(b->m_listMaterial[side]), entries(a->m_listMaterial[side]));
        for (int k = 0; k < a->GetCount(side); ++k) {
            EXPECT_EQ(b->m_arrThickness[side][k], a->m_arrThickness[side][k]);
            EXPECT_EQ(b->m_arrRemove[side][k], a->m_arrRemove[side][k]);
            EXPECT_EQ(b->m_arrIndex[side][k], a->m_arrIndex[side][k]);
        }
    }
    // Saved with the project and read back: the tick is there.
    ASSERT_TRUE(doc->DoSave((docs / "vehicle.vqlt").c_str(), TRUE));
    // A separate document is read from the file, so the tick can only have come through the stored
    // form.
    CVQLT2Doc* reread = new CVQLT2Doc;
    driver.expectDialog(IDD_DLG_PROJECT).click(IDOK); // the read-only project dialog of every open
    ASSERT_TRUE(reread->OnOpenDocument((docs / "vehicle.vqlt").c_str()));
    CVQLT2RemoveTrimGroup* back = reread->m_pProject->GetRemoveTrimGroup();
    ASSERT_EQ(back->GetChildCount(), 2);
    EXPECT_EQ(back->GetTrim(0)->m_arrRemove[1][1], 1);
    EXPECT_EQ(back->GetTrim(0)->GetName(), "ドアトリム");
    delete reread;
}

} // namespace
