// The project element and its children as stored in a .vqlt file: golden
// bytes of a fresh and of a filled project, the record and matrix forms, the
// status code, the child finders and the band lookup.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "datacore/model/QoStdData.h"
#include "platform/mfc/Archive.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/workflow/GoldenProjects.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2RemoveTrim.h"

namespace {

using vqtest::Bytes;
using vqtest::cat;
using vqtest::entries;
using vqtest::hex;
using namespace vqtest::golden;

// The .vqlt body as the document writes it, with an empty version text.
Bytes storeDocument(CVQLT2Project* project) {
    // The empty text goes first and the project object second. loadDocument reads in that same
    // order, so a change to one needs the same change in the other.
    return vqtest::store([&](CArchive& ar) {
        ar << CString();
        ar.WriteObject(project);
    });
}

// Reads the version text only to move past it, then hands the project to the caller as an owning
// pointer. It stays null when ReadObject yields no object, so the tests assert it before use.
std::unique_ptr<CVQLT2Project> loadDocument(const Bytes& bytes) {
    CObject* object = nullptr;
    vqtest::load(bytes, [&](CArchive& ar) {
        CString version;
        ar >> version;
        object = ar.ReadObject(RUNTIME_CLASS(CVQLT2Project));
    });
    return std::unique_ptr<CVQLT2Project>(static_cast<CVQLT2Project*>(object));
}

TEST(ProjectStoredForm, AFreshProjectHasItsGoldenBytesAndLoadsBackEqual) {
    CVQLT2Project project;
    EXPECT_EQ(project.GetName(), "VQLT2 Project");
    EXPECT_EQ(project.GetID(), 87);
    EXPECT_EQ(project.GetStatus(), 0u);
    EXPECT_EQ(storeDocument(&project), kFreshProject);

    auto loaded = loadDocument(kFreshProject);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetChildCount(), 0);
    EXPECT_EQ(loaded->GetStatus(), 0u);
    // The one entry is where the status lives: the status test empties this list and SetStatus
    // then has no effect.
    EXPECT_EQ(loaded->GetQoStdDataList()->GetSize(), 1);
    // Storing the loaded project again shows what a single load would hide, such as a value read
    // and then dropped or a default entry doubled by the load.
    EXPECT_EQ(storeDocument(loaded.get()), kFreshProject);
}

TEST(ProjectStoredForm, AFilledProjectHasItsGoldenBytesAndRoundTrips) {
    CVQLT2Project project;
    fill(project);
    EXPECT_EQ(storeDocument(&project), kFilledProject);

    // Loaded from the golden constant, not from bytes stored a moment ago, so reading and writing
    // are checked apart and one mistake made in both cannot cancel out.
    auto loaded = loadDocument(kFilledProject);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(storeDocument(loaded.get()), kFilledProject);
    EXPECT_EQ(loaded->GetSolverProjectPath(FALSE).str(), "/s/" + kFloor + ".vqn");
    EXPECT_EQ(loaded->GetLeakMode(), 1);
    EXPECT_EQ(loaded->GetStatus(), 1030u);
    EXPECT_EQ(loaded->m_arrInputPowerSelect.GetSize(), 0);
    EXPECT_EQ(loaded->GetDocumentPath(), "");
    EXPECT_EQ(entries(loaded->m_listSubsystem), (std::vector<std::string>{kFloor, "C1"}));
    ASSERT_EQ(loaded->m_arrLeak.GetSize(), 1);
    EXPECT_EQ(loaded->m_arrLeak[0].m_strPartName.str(), kPart);
    EXPECT_EQ(loaded->m_arrLeak[0].m_strLeakName, "L1");
    ASSERT_EQ(loaded->GetChildCount(), 3);
    EXPECT_EQ(loaded->GetInputData(), loaded->GetChild(0));
    EXPECT_EQ(loaded->GetInputData()->GetParent(), loaded.get());
    EXPECT_EQ(loaded->GetInputData()->m_deltaSpl, (CVQLT2Matrix{{1.0, 2.0}}));
    CVQLT2AseaModelGroup* group = loaded->GetAseaModelGroup();
    ASSERT_EQ(group->GetCount(), 2);
    EXPECT_EQ(static_cast<CVQLT2AseaModel*>(group->GetAt(0))->GetVQNPath(), "a.vqn");
    EXPECT_EQ(group->GetAt(2), nullptr);
    EXPECT_EQ(group->GetAt(-1), nullptr);
    auto* trim = static_cast<CVQLT2RemoveTrim*>(loaded->GetRemoveTrimGroup()->GetChild(0));
    EXPECT_EQ(trim->GetName(), "W");
    EXPECT_EQ(trim->CMElement::GetName(), "");
    EXPECT_EQ(trim->m_arrIndex[0][0], 3);
    // A finder appends a child when it finds none, so a count still at 3 proves that the lookups
    // above met the loaded children.
    EXPECT_EQ(loaded->GetChildCount(), 3);
}

TEST(ProjectStoredForm, ALeakRecordIsStoredLeakNameFirst) {
    CQoArray<tagVQNRBLeak> records;
    // Brace order is part, leak, cavity, surface cavity, while the archive puts the leak name
    // before the part name. Both are plain strings, so a swap would load without an error; that is
    // why the fields are checked one by one after the load.
    records.Add({"P", "L", "C", "S"});
    Bytes bytes = vqtest::store([&](CArchive& ar) { SerializeLeakRecords(ar, records); });
    EXPECT_EQ(bytes, hex("01000000") + cs("L") + cs("P") + cs("C") + cs("S"));
    CQoArray<tagVQNRBLeak> back;
    vqtest::load(bytes, [&](CArchive& ar) { SerializeLeakRecords(ar, back); });
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_EQ(back[0].m_strPartName, "P");
    EXPECT_EQ(back[0].m_strLeakName, "L");
    EXPECT_EQ(back[0].m_strCavity, "C");
    EXPECT_EQ(back[0].m_strSurfaceCavity, "S");
}

TEST(ProjectStoredForm, RecordArraysStoreACountAloneAndAppendWhatTheyRead) {
    CQoArray<tagVQNRBWorksheet> none;
    EXPECT_EQ(vqtest::store([&](CArchive& ar) { SerializeWorksheetRecords(ar, none); }), hex("00000000"));

    struct Case {
        const char* name;
        Bytes bytes;
        int expected; // records after the load, one having been there before
    };
    // AB is a marker byte behind the records. A count of 0 or -1 reads no record and leaves the
    // old one alone; a count of 1 reads N, M and the number 1 and makes it two.
    const Case cases[] = {
        {"count 0", hex("00000000 AB"), 1},
        {"count -1", hex("FFFFFFFF AB"), 1},
        {"one record", hex("01000000") + cs("N") + cs("M") + hex("01000000 AB"), 2},
    };
    for (const Case& c : cases) {
        CQoArray<tagVQNRBWorksheet> records;
        records.Add({"old", "old", 0});
        BYTE marker = 0;
        vqtest::load(c.bytes, [&](CArchive& ar) {
            SerializeWorksheetRecords(ar, records);
            // The marker must be the next byte after the records: a reader that took -1 for a
            // record to read would have used it up.
            ar >> marker;
        });
        EXPECT_EQ(records.GetSize(), c.expected) << c.name;
        EXPECT_EQ(marker, 0xAB) << c.name << ": read past the records";
        EXPECT_EQ(records[0].m_strPartNo, "old") << c.name;
    }
    // A huge count in a short archive reserves nothing and ends in an archive error.
    CQoArray<tagVQNRBWorksheet> records;
    // FFFFFF7F is little-endian for 2147483647 records, with just two bytes behind it, so the data
    // ends inside the first record.
    EXPECT_EQ(vqtest::archiveErrorOf(hex("FFFFFF7F 00 00"),
                                     [&](CArchive& ar) { SerializeWorksheetRecords(ar, records); }),
              CArchiveException::endOfFile);
}

TEST(ProjectStoredForm, AMatrixTakesTheStoredRowsWhateverItHeld) {
    struct Case {
        const char* name;
        Bytes bytes;
        CVQLT2Matrix expected;
    };
    // FEFFFFFF is -2 and is read as no rows. In the last case the first row has 0 columns and the
    // second has one, the double 1.0 in little-endian bytes.
    const Case cases[] = {
        {"no rows", hex("00000000"), {}},
        {"negative rows", hex("FEFFFFFF"), {}},
        {"two rows, one empty", hex("02000000 00000000 01000000 000000000000F03F"), {{}, {1.0}}},
    };
    for (const Case& c : cases) {
        // Three rows, more than the stored forms have, so a load that only filled or appended
        // would leave a 9.0 behind. The record arrays differ here: they append.
        CVQLT2Matrix matrix{{9.0, 9.0}, {9.0}, {9.0}};
        vqtest::load(c.bytes, [&](CArchive& ar) { SerializeMatrix(ar, matrix); });
        EXPECT_EQ(matrix, c.expected) << c.name;
        EXPECT_EQ(vqtest::store([&](CArchive& ar) { SerializeMatrix(ar, matrix); }),
                  c.expected.empty() ? hex("00000000") : c.bytes)
            << c.name;
    }
}

TEST(ProjectStatus, SetIsUnconditionalRaiseOnlyGoesUpAndAMissingParameterReadsZero) {
    CVQLT2Project project;
    project.SetStatus(1050);
    project.SetStatus(1020);
    EXPECT_EQ(project.GetStatus(), 1020u);
    project.SetStatus(1050);
    EXPECT_FALSE(project.RaiseStatus(1020));
    EXPECT_EQ(project.GetStatus(), 1050u);
    EXPECT_TRUE(project.RaiseStatus(1060));
    EXPECT_EQ(project.GetStatus(), 1060u);
    // Unsigned: the largest code is above every other.
    EXPECT_TRUE(project.RaiseStatus(0xFFFFFFFFu));
    // As a signed number 0xFFFFFFFF would be -1, and 1070 would pass as a rise.
    EXPECT_FALSE(project.RaiseStatus(1070));

    project.GetQoStdDataList()->DeleteAll();
    EXPECT_EQ(project.GetStatus(), 0u);
    project.SetStatus(1000);
    // The status is an entry in this list. Without it SetStatus stores nothing, and RaiseStatus
    // reports false although 1000 is above the 0 that is read.
    EXPECT_FALSE(project.RaiseStatus(1000));
    EXPECT_EQ(project.GetStatus(), 0u);
    // A parameter 356 of another type is not a status.
    project.GetQoStdDataList()->Add(new CQoStdDoubleData(356));
    EXPECT_EQ(project.GetStatus(), 0u);
}

TEST(ProjectChildren, FindersAppendOnceInTheOrderAsked) {
    CVQLT2Project project;
    CVQLT2AseaModelGroup* group = project.GetAseaModelGroup();
    CVQLT2InputData* input = project.GetInputData();
    EXPECT_EQ(project.GetAseaModelGroup(), group);
    EXPECT_EQ(project.GetInputData(), input);
    ASSERT_EQ(project.GetChildCount(), 2);
    EXPECT_EQ(project.GetChild(0)->GetID(), 89);
    EXPECT_EQ(project.GetChild(1)->GetID(), 88);
    EXPECT_EQ(group->GetParent(), &project);
    // The order shows in the stored bytes: the group's class comes before the input data's.
    Bytes bytes = storeDocument(&project);
    std::string text(bytes.begin(), bytes.end());
    EXPECT_LT(text.find("CVQLT2AseaModelGroup"), text.find("CVQLT2InputData"));
}

TEST(ProjectChildren, AChildWithAnotherClassesTypeCodeIsPassedOver) {
    CVQLT2Project project;
    CVQLT2InputData* impostor = project.GetInputData();
    impostor->SetID(89);
    auto loaded = loadDocument(storeDocument(&project));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetChildCount(), 1);
    CMElement* stored = loaded->GetChild(0);
    CVQLT2AseaModelGroup* group = loaded->GetAseaModelGroup();
    // A match on the type code alone would hand out an input data object cast to a group. The
    // class has to match too, so the finder appends a new group.
    EXPECT_NE(static_cast<CMElement*>(group), stored);
    EXPECT_TRUE(group->IsKindOf(RUNTIME_CLASS(CVQLT2AseaModelGroup)));
    // Nor is it taken as the input data, whose type code it no longer carries.
    EXPECT_NE(static_cast<CMElement*>(loaded->GetInputData()), stored);
    // The stored child, the new group and the new input data: 1 + 1 + 1.
    EXPECT_EQ(loaded->GetChildCount(), 3);
}

TEST(ProjectBands, TheBandIndexComparesIntegerValues) {
    CVQLT2Project project;
    EXPECT_EQ(project.FindBandIndex("1000"), -1);
    // The labels are padded with spaces, so comparing text would miss "1000".
    for (const char* label : {"  800", " 1000", " 1250"})
        project.m_listFreq.AddTail(label);
    struct Case {
        const char* text;
        int expected;
    };
    // Parsing stops at the first character that is not part of an integer: "1000.0" gives 1000 and
    // matches band 1, while "1e3" gives 1 and matches none.
    for (const Case& c : {Case{"1000", 1}, Case{" 1000", 1}, Case{"1000.0", 1}, Case{"+1000", 1},
                          Case{"999", -1}, Case{"1e3", -1}, Case{"", -1}, Case{"  800", 0}})
        EXPECT_EQ(project.FindBandIndex(c.text), c.expected) << '"' << c.text << '"';
    // The evaluation range comes from the input data, which is made when missing.
    EXPECT_EQ(project.GetEvalStartBandIndex(), -1);
    // Asking for the band has a side effect: the project now has an input data child, its start
    // text matching no band.
    EXPECT_EQ(project.GetChildCount(), 1);
    project.GetInputData()->m_strFreqStart = "800";
    project.GetInputData()->m_strFreqEnd = "1250.0";
    EXPECT_EQ(project.GetEvalStartBandIndex(), 0);
    EXPECT_EQ(project.GetEvalEndBandIndex(), 2);
}

} // namespace

namespace {

// The fuzzer of the document reader starts from the two golden files.
TEST(ProjectStoredForm, TheFuzzersSeedsAreTheGoldenFiles) {
    auto read = [](const char* name) {
        std::ifstream in(std::string(VQ_SOURCE_DIR) + "/fuzz/vqlt_seeds/" + name, std::ios::binary);
        // A file that cannot be opened reads as empty bytes and so fails the comparison. When the
        // golden bytes change, the seed files have to change with them.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read("fresh.vqlt"), kFreshProject);
    EXPECT_EQ(read("filled.vqlt"), kFilledProject);
}

} // namespace
