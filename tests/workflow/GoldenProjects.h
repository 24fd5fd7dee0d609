#pragma once
// Two projects and their .vqlt bytes, written by hand from the stored forms:
// a fresh project, and one with every list, record array and child filled.
#include <string>

#include "tests/support/ArchiveBytes.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2RemoveTrim.h"

namespace vqtest::golden {

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Hand encoders of the archive forms, for writing golden bytes.
inline Bytes cs(const std::string& text) // CString form, below 255 bytes
{
    return cat({Bytes{static_cast<BYTE>(text.size())}, vqtest::ascii(text)});
}
inline Bytes newClass(const std::string& name, int schema) {
    return cat({hex("FF FF"), Bytes{static_cast<BYTE>(schema), 0, static_cast<BYTE>(name.size()), 0},
                vqtest::ascii(name)});
}

// The parameter list and element part of a project at a status.
inline Bytes projectTail(const std::string& status, const std::string& childCount) {
    return cat({hex("00 01000000"),                // parameter list: byte 0, one entry
                newClass("CQoStdUIntData", 0),     // class 3, schema 0
                hex("64010000") + hex(status),     // id 356, the status code
                cs("VQLT2 Project"),               // element name
                hex("57000000") + hex(childCount), // id 87, child count
                hex("00000000 00000000")});        // edit-name and delete flags
}

inline const Bytes kFreshProject = cat({
    hex("00"),                                 // version text ""
    newClass("CVQLT2Project", 1),              // class 1, schema 1; the project is object 2
    hex("00 00 00 00"),                        // four empty paths
    hex("00000000"),                           // normal mode
    hex("0000 0000 0000 0000 0000 0000 0000"), // seven empty string lists
    hex("00000000 00000000 00000000"),         // base, model and leak records: none
    projectTail("00000000", "00000000"),       // status 0, no children
});

// Every list, record array and child filled, with UTF-8 names.
inline const std::string kFloor = "\xE5\xBA\x8A";            // 床
inline const std::string kPart = "\xE9\x83\xA8\xE5\x93\x81"; // 部品

inline void fill(CVQLT2Project& p) {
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

inline Bytes elementPart(const std::string& name, const std::string& id, const std::string& children) {
    return cat({cs(name), hex(id), hex(children), hex("00000000 00000000")});
}

inline const Bytes kFilledProject = cat({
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

} // namespace vqtest::golden
