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
