/*
 * Keeps the step models as children of one group, hands them out by index, and stores each model's
 * paths, records, level table and accuracy values in the document archive.
 */
#include "workflow/VQLT2AseaModel.h"

#include "platform/mfc/Archive.h"

IMPLEMENT_SERIAL(CVQLT2AseaModelGroup, CMElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CVQLT2AseaModel, CMElement, VERSIONABLE_SCHEMA | 1)

CVQLT2AseaModelGroup::CVQLT2AseaModelGroup(CMElement* pParent)
    : CMElement("AseaModelGroup", pParent, kType) {}

CVQLT2AseaModelGroup::~CVQLT2AseaModelGroup() = default;

// The range is tested before GetChild is called, so GetModel can be asked for a step that does not
// exist and answers null.
CMElement* CVQLT2AseaModelGroup::GetAt(int index) const {
    return index < 0 || index >= GetCount() ? nullptr : GetChild(index);
}

CVQLT2AseaModel* CVQLT2AseaModelGroup::AddModel() {
    auto* model = new CVQLT2AseaModel(this);
    AddChild(model);
    return model;
}

void CVQLT2AseaModelGroup::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
}

CVQLT2AseaModel::CVQLT2AseaModel(CMElement* pParent) : CMElement(CString(), pParent, kType) {}

CVQLT2AseaModel::~CVQLT2AseaModel() = default;

// The archive carries no field names, so loading must follow the stored order exactly: three
// paths, two worksheet lists, leaks, matrix, accuracy values, then the base class. A field added
// on one side alone shifts whatever follows it.
void CVQLT2AseaModel::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_strVQNPath << m_strVQNRBPath << m_strVQModelPath;
    else
        ar >> m_strVQNPath >> m_strVQNRBPath >> m_strVQModelPath;
    SerializeWorksheetRecords(ar, m_arrBaseWorksheet);
    SerializeWorksheetRecords(ar, m_arrModelWorksheet);
    SerializeLeakRecords(ar, m_arrLeak);
    SerializeMatrix(ar, m_deltaSpl);
    m_arrEvaluation.Serialize(ar);
    CMElement::Serialize(ar);
}
