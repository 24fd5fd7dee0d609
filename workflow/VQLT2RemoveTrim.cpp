/*
 * Builds and stores the record of layers that the trim-removal step offers for deletion. Build
 * reads the worksheets of one pre/post project in order and appends one element for each, so the
 * child index is also the worksheet index. Each element splits its layers over two sides but keeps
 * every layer's original position, which is what the deletion later goes by. The group's path
 * tells which project the record belongs to, and an empty path means there is no valid record.
 */
#include "workflow/VQLT2RemoveTrim.h"

#include "app/VQLT2App.h"
#include "bridges/VQNRBWorksheet.h"
#include "bridges/VQNRBWrapper.h"
#include "platform/mfc/Archive.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_SERIAL(CVQLT2RemoveTrimGroup, CMElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CVQLT2RemoveTrim, CMElement, VERSIONABLE_SCHEMA | 1)

CVQLT2RemoveTrimGroup::CVQLT2RemoveTrimGroup(CMElement* pParent)
    : CMElement("RemoveTrimGroup", pParent, kType) {}

CVQLT2RemoveTrimGroup::~CVQLT2RemoveTrimGroup() = default;

CVQLT2RemoveTrim* CVQLT2RemoveTrimGroup::AddTrim() {
    auto* trim = new CVQLT2RemoveTrim(this);
    // Appending at the end matters: RemoveTrimLayers pairs child i with worksheet i.
    AddChild(trim);
    return trim;
}

CVQLT2RemoveTrim* CVQLT2RemoveTrimGroup::GetTrim(int index) const {
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    // The cast also gives null for a child of another class, so callers test one result for both
    // cases.
    return dynamic_cast<CVQLT2RemoveTrim*>(GetChild(index));
}

BOOL CVQLT2RemoveTrimGroup::Build() {
    CVQNRBWrapper* vqnrb = theVQLT2App()->GetVQNRBWrapper(m_strPrePostPath, 0, FALSE);
    if (!vqnrb)
        return FALSE;
    // A partial record would be taken for the project's on the next run: a failure keeps nothing.
    struct Rollback {
        // Runs on each return from Build, also from inside the loop, and empties the group unless
        // the pointer was cleared first.
        CVQLT2RemoveTrimGroup* group;
        ~Rollback() {
            if (group) {
                group->RemoveAll(TRUE);
                group->SetPrePostPath("");
            }
        }
    } rollback{this};
    CWaitCursor wait;
    const int n = vqnrb->GetWorksheetCount();
    for (int i = 0; i < n; ++i) {
        CVQNRBWorksheet worksheet;
        if (!vqnrb->FindWorksheet(i, &worksheet))
            return FALSE;
        CVQLT2RemoveTrim* trim = AddTrim();
        trim->SetName(vqnrb->GetWorksheetPartName(i));
        const int layers = worksheet.GetLayerCount();
        for (int j = 0; j < layers; ++j) {
            CString partNo = worksheet.GetLayerPartNo(j);
            CString materialNo = worksheet.GetLayerMaterialNo(j);
            CString material = worksheet.GetLayerMaterialName(partNo, materialNo);
            CString partName = vqnrb->GetMatDBPartName(partNo);
            double thickness = worksheet.GetLayerThickness(j);
            // Any edit side other than 0 becomes 1, so a value such as 2 cannot run past the
            // two-element arrays.
            int side = worksheet.GetLayerEditSide(j) == 0 ? 0 : 1;
            trim->AddLayer(side, partNo, partName, material, thickness, j);
        }
    }
    vqnrb->Close();
    // Disarms the rollback. It has to stay after the last step that can fail.
    rollback.group = nullptr;
    return TRUE;
}

void CVQLT2RemoveTrimGroup::Serialize(CArchive& ar) {
    // The path comes before the children in the archive. Storing and loading must keep the same
    // order, or existing documents can no longer be read.
    if (ar.IsStoring())
        ar << m_strPrePostPath;
    else
        ar >> m_strPrePostPath;
    CMElement::Serialize(ar);
}

CVQLT2RemoveTrim::CVQLT2RemoveTrim(CMElement* pParent) : CMElement(CString(), pParent, kType) {}

CVQLT2RemoveTrim::~CVQLT2RemoveTrim() = default;

void CVQLT2RemoveTrim::AddLayer(int side, LPCSTR partNo, LPCSTR partName, LPCSTR material, double thickness,
                                int index) {
    // Front layers 0, 1, 2 added in turn end up with the indices 2, 1, 0, while other layers 3, 4
    // stay 3, 4. All six containers grow at the same end, which keeps entry k of each on the same
    // layer.
    if (side == 0) {
        m_listPartNo[0].AddHead(partNo);
        m_listPartName[0].AddHead(partName);
        m_listMaterial[0].AddHead(material);
        m_arrThickness[0].InsertAt(0, thickness);
        // A new layer starts unticked, so nothing is deleted without the engineer's choice.
        m_arrRemove[0].InsertAt(0, 0);
        m_arrIndex[0].InsertAt(0, index);
        return;
    }
    m_listPartNo[1].AddTail(partNo);
    m_listPartName[1].AddTail(partName);
    m_listMaterial[1].AddTail(material);
    m_arrThickness[1].Add(thickness);
    m_arrRemove[1].Add(0);
    m_arrIndex[1].Add(index);
}

void CVQLT2RemoveTrim::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_strPartName;
    else
        ar >> m_strPartName;
    // The order of sides and containers is the stored format, the ticks included, so a choice
    // survives closing the document.
    for (int side = 0; side < 2; ++side) {
        m_listPartNo[side].Serialize(ar);
        m_listPartName[side].Serialize(ar);
        m_listMaterial[side].Serialize(ar);
        m_arrThickness[side].Serialize(ar);
        m_arrRemove[side].Serialize(ar);
        m_arrIndex[side].Serialize(ar);
    }
    CMElement::Serialize(ar);
}
