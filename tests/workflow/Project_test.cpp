// The project element and its children as stored in a .vqlt file: golden
// bytes of a fresh and of a filled project, the record and matrix forms, the
// status code, the child finders and the band lookup.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datacore/model/QoStdData.h"
#include "platform/mfc/Archive.h"
#include "tests/support/ArchiveBytes.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2RemoveTrim.h"

namespace {

using vqtest::Bytes;
using vqtest::cat;
using vqtest::hex;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Hand encoders of the archive forms, for writing golden bytes.
Bytes cs(const std::string& text) // CString form, below 255 bytes
{
    return cat({Bytes{static_cast<BYTE>(text.size())}, vqtest::ascii(text)});
}
Bytes newClass(const std::string& name, int schema) {
    return cat({hex("FF FF"), Bytes{static_cast<BYTE>(schema), 0, static_cast<BYTE>(name.size()), 0},
                vqtest::ascii(name)});
}

// The .vqlt body as the document writes it, with an empty version text.
Bytes storeDocument(CVQLT2Project* project) {
    return vqtest::store([&](CArchive& ar) {
        ar << CString();
        ar.WriteObject(project);
    });
}

std::unique_ptr<CVQLT2Project> loadDocument(const Bytes& bytes) {
    CObject* object = nullptr;
    vqtest::load(bytes, [&](CArchive& ar) {
        CString version;
        ar >> version;
        object = ar.ReadObject(RUNTIME_CLASS(CVQLT2Project));
    });
    return std::unique_ptr<CVQLT2Project>(static_cast<CVQLT2Project*>(object));
}

std::vector<std::string> entries(const CStringList& list) {
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos).str());
    return out;
}

// The parameter list and element part of a project at a status.
Bytes projectTail(const std::string& status, const std::string& childCount) {
    return cat({hex("00 01000000"),                // parameter list: byte 0, one entry
                newClass("CQoStdUIntData", 0),     // class 3, schema 0
                hex("64010000") + hex(status),     // id 356, the status code
                cs("VQLT2 Project"),               // element name
                hex("57000000") + hex(childCount), // id 87, child count
                hex("00000000 00000000")});        // edit-name and delete flags
}

const Bytes kFreshProject = cat({
    hex("00"),                                 // version text ""
    newClass("CVQLT2Project", 1),              // class 1, schema 1; the project is object 2
    hex("00 00 00 00"),                        // four empty paths
    hex("00000000"),                           // normal mode
    hex("0000 0000 0000 0000 0000 0000 0000"), // seven empty string lists
    hex("00000000 00000000 00000000"),         // base, model and leak records: none
    projectTail("00000000", "00000000"),       // status 0, no children
});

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
    EXPECT_EQ(loaded->GetQoStdDataList()->GetSize(), 1);
    EXPECT_EQ(storeDocument(loaded.get()), kFreshProject);
}

// Every list, record array and child filled, with UTF-8 names.
const std::string kFloor = "\xE5\xBA\x8A";            // 床
const std::string kPart = "\xE9\x83\xA8\xE5\x93\x81"; // 部品

void fill(CVQLT2Project& p) {
    p.SetSolverProjectPath(("/s/" + kFloor + ".vqn").c_str());
    p.SetBasePrePostPath("/s/base.vqnrb");
    p.SetModelPrePostPath("/s/vq.vqnrb");
    p.SetExcelInputPath("/x/VQLT2_Result.xls");
    p.SetLeakMode(1);
    p.SetDocumentPath("/d/doc.vqlt");
    for (const char* s : {kFloor.c_str(), "C1"})
        p.m_listSubsystem.AddTail(s);
    p.m_listPlate.AddTail(kFloor.c_str());
    p.m_listInputPlate.AddTail(kFloor.c_str());
    p.m_listCavity.AddTail("C1");
    p.m_listInputCavity.AddTail("C1");
    p.m_listFreq.AddTail("  100");
    p.m_listInputPower.AddTail("P");
    p.m_arrBaseWorksheet.Add({"N1", kPart.c_str(), 1});
    p.m_arrModelWorksheet.Add({"N2", "M", 0});
    p.m_arrLeak.Add({kPart.c_str(), "L1", "C1", "C2"});
    p.m_arrInputPowerSelect.Add(1);
    p.SetStatus(1030);

    CVQLT2InputData* input = p.GetInputData();
    input->m_dThreshold = 1.5;
    input->m_strFreqStart = "  100";
    input->m_strFreqEnd = "  100";
    input->m_listInputPower.AddTail("P");
    input->m_listTarget.AddTail("C1");
    input->m_deltaSpl = {{1.0, 2.0}};

    CVQLT2AseaModelGroup* group = p.GetAseaModelGroup();
    CVQLT2AseaModel* model0 = group->AddModel();
    model0->SetVQNPath("a.vqn");
    model0->m_arrEvaluation.Add(0.5);
    group->AddModel();

    CVQLT2RemoveTrimGroup* trims = p.GetRemoveTrimGroup();
    trims->SetPrePostPath("b.vqnrb");
    CVQLT2RemoveTrim* trim = trims->AddTrim();
    trim->SetName("W");
    trim->m_listPartNo[0].AddTail("A");
    trim->m_listPartName[0].AddTail("B");
    trim->m_listMaterial[0].AddTail("M");
    trim->m_arrThickness[0].Add(2.0);
    trim->m_arrRemove[0].Add(1);
    trim->m_arrIndex[0].Add(3);
}

Bytes elementPart(const std::string& name, const std::string& id, const std::string& children) {
    return cat({cs(name), hex(id), hex(children), hex("00000000 00000000")});
}

const Bytes kFilledProject = cat({
    hex("00"),
    newClass("CVQLT2Project", 1),
    cs("/s/" + kFloor + ".vqn"),
    cs("/s/base.vqnrb"),
    cs("/s/vq.vqnrb"),
    cs("/x/VQLT2_Result.xls"),
    hex("01000000"),                                              // leak mode
    hex("0200") + cs(kFloor) + cs("C1"),                          // subsystems
    hex("0100") + cs(kFloor),                                     // plates
    hex("0100") + cs(kFloor),                                     // input plates
    hex("0100") + cs("C1"),                                       // cavities
    hex("0100") + cs("C1"),                                       // input cavities
    hex("0100") + cs("  100"),                                    // band labels
    hex("0100") + cs("P"),                                        // input powers
    hex("01000000") + cs("N1") + cs(kPart) + hex("01000000"),     // base worksheets
    hex("01000000") + cs("N2") + cs("M") + hex("00000000"),       // model worksheets
    hex("01000000") + cs("L1") + cs(kPart) + cs("C1") + cs("C2"), // leak: name before part
    projectTail("06040000", "03000000"),                          // status 1030, three children
    // Child 1: the input data (class 5, object 6).
    newClass("CVQLT2InputData", 1),
    hex("000000000000F83F"), // threshold 1.5
    cs("  100"),
    cs("  100"), // evaluation band range
    hex("0000"),
    hex("0100") + cs("P"),
    hex("0100") + cs("C1"),                                     // descriptions, powers, targets
    hex("01000000 02000000 000000000000F03F 0000000000000040"), // one row: 1.0, 2.0
    elementPart("InputData", "58000000", "00000000"),
    // Child 2: the step-model group (class 7, object 8) with two step models.
    newClass("CVQLT2AseaModelGroup", 1),
    elementPart("AseaModelGroup", "59000000", "02000000"),
    newClass("CVQLT2AseaModel", 1), // class 9
    cs("a.vqn"),
    cs(""),
    cs(""),
    hex("00000000 00000000 00000000"), // no records
    hex("00000000"),                   // no delta-SPL rows
    hex("0100 000000000000E03F"),      // evaluation: 0.5
    elementPart("", "5A000000", "00000000"),
    hex("0980"), // class 9 again
    hex("00 00 00 00000000 00000000 00000000 00000000 0000"),
    elementPart("", "5A000000", "00000000"),
    // Child 3: the trim-removal group with one element.
    newClass("CVQLT2RemoveTrimGroup", 1),
    cs("b.vqnrb"),
    elementPart("RemoveTrimGroup", "5B000000", "01000000"),
    newClass("CVQLT2RemoveTrim", 1),
    cs("W"),
    hex("0100") + cs("A"),
    hex("0100") + cs("B"),
    hex("0100") + cs("M"), // side 0 texts
    hex("0100 0000000000000040"),
    hex("0100 01000000"),
    hex("0100 03000000"),                 // 2.0, removed, layer 3
    hex("0000 0000 0000 0000 0000 0000"), // side 1 empty
    elementPart("", "5C000000", "00000000"),
});

TEST(ProjectStoredForm, AFilledProjectHasItsGoldenBytesAndRoundTrips) {
    CVQLT2Project project;
    fill(project);
    EXPECT_EQ(storeDocument(&project), kFilledProject);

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
    EXPECT_EQ(loaded->GetChildCount(), 3);
}

TEST(ProjectStoredForm, ALeakRecordIsStoredLeakNameFirst) {
    CQoArray<tagVQNRBLeak> records;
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
            ar >> marker;
        });
        EXPECT_EQ(records.GetSize(), c.expected) << c.name;
        EXPECT_EQ(marker, 0xAB) << c.name << ": read past the records";
        EXPECT_EQ(records[0].m_strPartNo, "old") << c.name;
    }
    // A huge count in a short archive reserves nothing and ends in an archive error.
    CQoArray<tagVQNRBWorksheet> records;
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
    const Case cases[] = {
        {"no rows", hex("00000000"), {}},
        {"negative rows", hex("FEFFFFFF"), {}},
        {"two rows, one empty", hex("02000000 00000000 01000000 000000000000F03F"), {{}, {1.0}}},
    };
    for (const Case& c : cases) {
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
    EXPECT_FALSE(project.RaiseStatus(1070));

    project.GetQoStdDataList()->DeleteAll();
    EXPECT_EQ(project.GetStatus(), 0u);
    project.SetStatus(1000);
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
    EXPECT_NE(static_cast<CMElement*>(group), stored);
    EXPECT_TRUE(group->IsKindOf(RUNTIME_CLASS(CVQLT2AseaModelGroup)));
    // Nor is it taken as the input data, whose type code it no longer carries.
    EXPECT_NE(static_cast<CMElement*>(loaded->GetInputData()), stored);
    EXPECT_EQ(loaded->GetChildCount(), 3);
}

TEST(ProjectBands, TheBandIndexComparesIntegerValues) {
    CVQLT2Project project;
    EXPECT_EQ(project.FindBandIndex("1000"), -1);
    for (const char* label : {"  800", " 1000", " 1250"})
        project.m_listFreq.AddTail(label);
    struct Case {
        const char* text;
        int expected;
    };
    for (const Case& c : {Case{"1000", 1}, Case{" 1000", 1}, Case{"1000.0", 1}, Case{"+1000", 1},
                          Case{"999", -1}, Case{"1e3", -1}, Case{"", -1}, Case{"  800", 0}})
        EXPECT_EQ(project.FindBandIndex(c.text), c.expected) << '"' << c.text << '"';
    // The evaluation range comes from the input data, which is made when missing.
    EXPECT_EQ(project.GetEvalStartBandIndex(), -1);
    EXPECT_EQ(project.GetChildCount(), 1);
    project.GetInputData()->m_strFreqStart = "800";
    project.GetInputData()->m_strFreqEnd = "1250.0";
    EXPECT_EQ(project.GetEvalStartBandIndex(), 0);
    EXPECT_EQ(project.GetEvalEndBandIndex(), 2);
}

} // namespace
