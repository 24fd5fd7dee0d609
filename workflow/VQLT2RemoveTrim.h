#pragma once
// CVQLT2RemoveTrimGroup and CVQLT2RemoveTrim: the trim layers of every
// worksheet of one pre/post project, with the engineer's choice of layers to
// remove. Side 0 holds the front layers, side 1 all others.
#include "datacore/model/MElement.h"
#include "datacore/model/QoArray.h"
#include "platform/mfc/List.h"
#include "platform/mfc/String.h"

class CVQLT2RemoveTrim;

class CVQLT2RemoveTrimGroup : public CMElement {
    DECLARE_SERIAL(CVQLT2RemoveTrimGroup)
public:
    enum { kType = 91 };

    explicit CVQLT2RemoveTrimGroup(CMElement* pParent = nullptr);
    ~CVQLT2RemoveTrimGroup() override;

    CString GetPrePostPath() const { return m_strPrePostPath; }
    void SetPrePostPath(LPCSTR path) { m_strPrePostPath = path; }
    // A new element appended as the last child.
    CVQLT2RemoveTrim* AddTrim();
    // Fills the empty group from the pre/post project at its path, one element per worksheet, then
    // closes the pre/post tool. A failure leaves the group without path or elements.
    BOOL Build();
    // Child i, the record of worksheet i; NULL outside the children.
    CVQLT2RemoveTrim* GetTrim(int index) const;

    void Serialize(CArchive& ar) override;

    CString m_strPrePostPath;
};

class CVQLT2RemoveTrim : public CMElement {
    DECLARE_SERIAL(CVQLT2RemoveTrim)
public:
    enum { kType = 92 };

    explicit CVQLT2RemoveTrim(CMElement* pParent = nullptr);
    ~CVQLT2RemoveTrim() override;

    // The worksheet's part name; the element's own name stays empty.
    void SetName(LPCSTR name) { m_strPartName = name; }
    CString GetName() const { return m_strPartName; }
    int GetCount(int side) const { return m_arrIndex[side].GetSize(); }
    // Appends one layer to side 1, or puts it at the head of side 0 (the front layers in reverse order).
    void AddLayer(int side, LPCSTR partNo, LPCSTR partName, LPCSTR material, double thickness, int index);

    void Serialize(CArchive& ar) override;

    // Entry k of one side's lists and arrays describes one layer.
    CString m_strPartName;
    CStringList m_listPartNo[2];
    CStringList m_listPartName[2];
    CStringList m_listMaterial[2];
    CQoArray<double> m_arrThickness[2];
    CQoArray<int> m_arrRemove[2]; // 1: delete the layer
    CQoArray<int> m_arrIndex[2];  // the layer's position when the element was built
};
