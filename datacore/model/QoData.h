#pragma once
// CQoData: one set of SEA data. Its children are the frequency-function tables
// of one SEA model; it keeps the model's subsystem table (shared with its plain
// vector and matrix children), the frequency domain through a band manager, a
// serial number and creation time, a merge order, an optional map of which
// subsystems are connected in which band, and a parameter list.
#include <memory>
#include <vector>

#include "datacore/model/MElement.h"
#include "datacore/model/SharedSubsystemTable.h"
#include "platform/mfc/Time.h"

class CQoClfFunc;
class CQoDlfFunc;
class CQoMatFunc;
class CQoVecFunc;
class CStdioFile;
class COctaveManager;

class CQoData : public CMElement, public IQoStdDataAccessor {
    DECLARE_SERIAL(CQoData)
public:
    explicit CQoData(CString name = CString(), CMElement* pParent = nullptr, int nID = -1,
                     int domainType = -1, double start = 0, double end = 0);
    ~CQoData() override;

    CQoStdDataList* GetQoStdDataList() override { return &m_params; }
    const CQoStdDataList* GetQoStdDataList() const override { return &m_params; }

    // Hooks for derived data sets: the element forms return NULL, the array
    // forms 0 and the value forms the most negative float.
    virtual double ExtractClf(CString from, CString to, UINT band);
    virtual int ExtractClf(CString from, CString to, double* values, UINT count);
    virtual CMElement* ExtractClf(CString from, CString to);
    virtual double ExtractTotalDlf(CString name, UINT band);
    virtual int ExtractTotalDlf(CString name, double* values, UINT count);
    virtual CMElement* ExtractTotalDlf(CString name);
    virtual double ExtractIntrinsicDlf(CString name, UINT band);
    virtual int ExtractIntrinsicDlf(CString name, double* values, UINT count);
    virtual CMElement* ExtractIntrinsicDlf(CString name);
    virtual double ExtractModalDensity(CString name, UINT band);
    virtual int ExtractModalDensity(CString name, double* values, UINT count);
    virtual double ExtractWaveNumber(CString name, UINT band);
    virtual int ExtractWaveNumber(CString name, double* values, UINT count);

    // Children by id; with bMessage a missing child is reported in a message box.
    virtual CQoMatFunc* GetEtaMatrix(BOOL bMessage = TRUE);
    virtual CQoVecFunc* GetModalDensity(BOOL bMessage = TRUE);
    virtual CQoVecFunc* GetWaveNumber(BOOL bMessage = TRUE);
    virtual CQoMatFunc* GetClfDlfMatrix(BOOL bMessage = TRUE);
    // The coupling loss factor from -> to; unless bOneWay, also the reverse
    // one, in which case the two names are exchanged to tell the direction.
    virtual CQoClfFunc* GetClf(CString& from, CString& to, BOOL bOneWay = FALSE);
    virtual CQoDlfFunc* GetTotalDlf(CString name);
    virtual CQoDlfFunc* GetIntrinsicDlf(CString name);
    virtual BOOL IsMerge() { return m_nMergeOrder > 0; }
    virtual int GetMergeOrder() { return m_nMergeOrder; }
    virtual void SetMergeOrder(int order) { m_nMergeOrder = order; }
    // Appends to out the subsystems connected with name in the band: type 0xFF
    // any connection in either direction, otherwise a flag byte whose bits 0
    // and 4 equal those of type.
    virtual void GetConnections(CString name, CQoSubsystemTable* out, UINT band, BYTE type);
    virtual BYTE IsConnected(CString a, CString b, UINT band);
    // Builds an empty connection map over the table (held with a reference of
    // the data set's own) and lets UpdateConnectionInfo fill it.
    virtual BOOL CreateConnectionInfo(CQoSubsystemTable* pTable);
    virtual BOOL UpdateConnectionInfo() { return FALSE; }
    // Text form of the frequency domain and the subsystem list.
    virtual BOOL Export(CStdioFile& file);
    virtual BOOL Import(CStdioFile& file);
    virtual BOOL UpdateAllData(CQoData*, long, CObject*) { return UpdateConnectionInfo(); }

    UINT GetSerialNumber() const { return m_nSerialNumber; }
    CTime GetCreationTime() const { return m_creationTime; }
    int GetFreqDomainType() const { return m_nDomainType; }
    double GetStartFreq() const { return m_dStartFreq; }
    double GetEndFreq() const { return m_dEndFreq; }
    COctaveManager* GetOctaveManager() const { return m_pOctaveManager.get(); }
    UINT GetFreqCount() const;
    double GetFreq(UINT band) const;
    CQoSubsystemTable* GetSubsystemTable() { return m_table.get(); }
    // The data set's own table receives a copy of the names.
    void SetSubsystemTable(CQoSubsystemTable* pTable);
    void GetSubsystemTable(CQoSubsystemTable* pTable) const;
    UINT GetSubsystemCount() const { return static_cast<UINT>(m_table.count()); }
    CString GetSubsystem(UINT index) const;
    CQoSubsystemTable* GetAllSubsystems() const { return m_connectionTable.get(); }
    // A new band manager: user-defined (empty) for type 3, else the standard
    // domain of the type from start to end.
    void SetFreqInfo(int type, double start, double end);

    static UINT GetCreationCount() { return sm_nCreationCount; }
    static void SetCreationCount(UINT n) { sm_nCreationCount = n; }

    void Serialize(CArchive& ar) override;

    // Automation members (the handlers of the dispatch map).
    LONG _GetSerialNumber();
    DATE _GetDateCreated();
    short _GetFreqDomainType();
    double _GetStartFreq();
    double _GetEndFreq();
    LONG _GetFreqCount();
    LPDISPATCH _GetSubsystemTable();
    void _SetSubsystemTable(LPDISPATCH pTable);
    LONG _GetSubsystemCount();
    void _SetFreqInfo(short type, double start, double end);
    short _ConnectionType(LPCSTR a, LPCSTR b, LONG band);
    void _GetConnections(LPCSTR name, LONG band, short type, LPDISPATCH pTable);
    VARIANT _GetConnections2(LPCSTR name, LONG band, short type);
    BOOL _CreateConnectionInfo(LPDISPATCH pTable);
    BOOL _UpdateConnectionInfo();
    double _GetFreq(LONG band);
    BSTR _GetSubsystem(LONG index);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

protected:
    // Gives the plain vector and matrix children the data set's table.
    void SetChildSubsystemTable();
    // A new empty connection map; FALSE (and none) without a table or bands.
    BOOL RebuildConnectionMap();
    void FreeConnectionMap();
    // The band count the map was built with (the domain may change later).
    // A data set that keeps its connections in another form answers both.
    virtual UINT ConnectionBands() const {
        size_t square = size_t(m_nConnectionCount) * size_t(m_nConnectionCount);
        return square ? static_cast<UINT>(m_connections.size() / square) : 0;
    }
    // The flags of i to j in a band below ConnectionBands().
    virtual BYTE ConnectionByte(int i, int j, UINT band) const {
        return m_connections[(size_t(i) * m_nConnectionCount + j) * ConnectionBands() + band];
    }
    // Index of a name (wave sign removed) in the connection map, or -1.
    int ConnectionIndex(const CString& name) const;
    // A child by name built from a string resource.
    CMElement* FindChildNamed(UINT idFormat, const char* a, const char* b = nullptr);
    // A child by id, when of the class; a message box names the data set when asked.
    CMElement* FindChildById(int nID, const CRuntimeClass* pClass, UINT idMessage, BOOL bMessage);
    BOOL ReadUserBands(CStdioFile& file, double end);
    void WriteDomain(CStdioFile& file) const;

    int m_nMergeOrder;
    vq::SharedSubsystemTable m_table;           // the model's subsystems; the data set's reference
    vq::SharedSubsystemTable m_connectionTable; // what the connection map is indexed by; a reference held
    std::vector<BYTE> m_connections;            // count x count x bands flags; empty when none
    int m_nConnectionCount;
    UINT m_nSerialNumber;
    CTime m_creationTime;
    std::unique_ptr<COctaveManager> m_pOctaveManager; // owned, never shared
    int m_nDomainType;
    double m_dStartFreq;
    double m_dEndFreq;
    CQoStdDataList m_params; // items owned

    static UINT sm_nCreationCount;
};
