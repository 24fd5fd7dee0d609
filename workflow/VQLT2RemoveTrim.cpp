#include "workflow/VQLT2RemoveTrim.h"

#include "platform/mfc/Archive.h"

IMPLEMENT_SERIAL(CVQLT2RemoveTrimGroup, CMElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CVQLT2RemoveTrim, CMElement, VERSIONABLE_SCHEMA | 1)

CVQLT2RemoveTrimGroup::CVQLT2RemoveTrimGroup(CMElement* pParent)
    : CMElement("RemoveTrimGroup", pParent, kType) {}

CVQLT2RemoveTrimGroup::~CVQLT2RemoveTrimGroup() = default;

CVQLT2RemoveTrim* CVQLT2RemoveTrimGroup::AddTrim() {
    auto* trim = new CVQLT2RemoveTrim(this);
    AddChild(trim);
    return trim;
}

void CVQLT2RemoveTrimGroup::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_strPrePostPath;
    else
        ar >> m_strPrePostPath;
    CMElement::Serialize(ar);
}

CVQLT2RemoveTrim::CVQLT2RemoveTrim(CMElement* pParent) : CMElement(CString(), pParent, kType) {}

CVQLT2RemoveTrim::~CVQLT2RemoveTrim() = default;

void CVQLT2RemoveTrim::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_strPartName;
    else
        ar >> m_strPartName;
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
