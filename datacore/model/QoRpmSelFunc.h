#pragma once
// CQoRpmSelFunc: frequency-function tables keyed by engine speed (rpm), in
// insertion order, for the rpm and swept-axis viewers. The tables are owned
// through the entries, not held as children; each table's parent is the set.
#include "datacore/model/QoTableData.h"

struct tagRPMINDEX {
    double rpm;
    CQoTableData* pData; // owned by the set
    DWORD reserved;      // always 0
};

class CQoRpmSelFunc : public CMElement {
    DECLARE_SERIAL(CQoRpmSelFunc)
public:
    explicit CQoRpmSelFunc(const char* name = nullptr, CMElement* pParent = nullptr, int nID = -1);
    // Closes the frame window first, then deletes each table once.
    ~CQoRpmSelFunc() override;

    // Appends {rpm, table} and makes the set the table's parent; the new
    // index, or -1 (and nothing changed) for a NULL table.
    virtual int AddRpmData(double rpm, CQoTableData* pData);
    // Remove every entry of the table, or of exactly that rpm; a table is
    // deleted when no entry holds it any more.
    virtual void RemoveRpmData(CQoTableData* pData);
    virtual void RemoveRpmData(double rpm);
    virtual double GetRpm(int index) const;
    virtual double& GetRpm(int index);
    // Index of the first entry holding the table, or of exactly that rpm; -1 when none.
    virtual int GetRpmIndex(CQoTableData* pData) const;
    virtual int GetRpmIndex(double rpm) const;
    virtual int GetRpmCount() const;
    // The table of the first entry of exactly that rpm, or at the index; NULL when none.
    virtual CQoTableData* GetRpmData(double rpm) const;
    virtual CQoTableData* GetRpmData(int index) const;
    virtual CFrameWnd* GetThisFrameWnd() const;
    virtual void SetThisFrameWnd(CFrameWnd* pFrame);

    // Loading replaces the entries; the tables of the entries it replaces are deleted.
    void Serialize(CArchive& ar) override;

private:
    // Removes entry i; deletes its table when no other entry holds it.
    void RemoveEntry(int i);
    void DeleteAllEntries();

    CArrayEx<tagRPMINDEX> m_entries; // each distinct table owned once, however often it occurs
    CFrameWnd* m_pThisFrameWnd;      // not owned
    HWND m_hThisFrameWnd = nullptr;  // the frame's window when it was recorded
};
