#pragma once
// The automation objects of the pre/post tool, answering their members by
// name: the application, the open project, one worksheet of it and the
// layer database's entry of one part number. Values cross as text, counts as
// 32-bit integers and flags as BOOL. Every object shares its instance
// (PrePostServer); the project, worksheet and layer-database objects refer
// to the project they came from, and once that is closed their members raise
// an automation error saying so. A project whose file changed on disk while
// nothing is unsaved is read again when one of its objects is used. An
// object that a member returns is handed to the client with its one reference.
#include <memory>
#include <string>

#include "companions/prepost/PrePostServer.h"
#include "platform/ole/DispatchMap.h"
#include "platform/ole/OleObjectFactory.h"

namespace vq::prepost {

class PrePostObject : public CCmdTarget {
public:
    explicit PrePostObject(std::shared_ptr<PrePostServer> server) : m_server(std::move(server)) {
        EnableAutomation();
    }

protected:
    PrePostServer& server() const { return *m_server; }
    const std::shared_ptr<PrePostServer>& sharedServer() const { return m_server; }

private:
    std::shared_ptr<PrePostServer> m_server;
};

// An object that belongs to one open project.
class ProjectPartObject : public PrePostObject {
public:
    ProjectPartObject(std::shared_ptr<PrePostServer> server, std::shared_ptr<PrePostDocument> document)
        : PrePostObject(std::move(server)), m_document(std::move(document)) {}

protected:
    // The project, still open and read again when its file changed; throws PrePostError.
    PrePostDocument& document() const;
    const std::shared_ptr<PrePostDocument>& sharedDocument() const { return m_document; }

private:
    std::shared_ptr<PrePostDocument> m_document;
};

// "VQNRB2.Application": each object made by the factory starts an instance of its own.
class PrePostApplication : public PrePostObject {
    DECLARE_DYNCREATE(PrePostApplication)
public:
    PrePostApplication();

protected:
    IDispatch* GetProjectFile();
    void SetVisible(bool show);
    bool GetIsVisible();
    bool OpenProjectFile(LPCSTR path);
    void CloseProjectFile();
    void CloseWindows();
    CString GetVersion();
    LONG GetProcessID();
    DECLARE_DISPATCH_MAP()
    DECLARE_OLECREATE(PrePostApplication)
};

class ProjectObject : public ProjectPartObject {
public:
    using ProjectPartObject::ProjectPartObject;

protected:
    CString GetFilePathName();
    bool Save();
    bool SaveAs(LPCSTR path);
    LONG GetWorksheetCount();
    IDispatch* GetWorksheet(LONG index);
    CString GetWorksheetPartNo(LONG index);
    CString GetWorksheetPartName(LONG index);
    CString GetWorksheetGap(LONG index);
    void SetWorksheetGap(LONG index, LPCSTR gap);
    IDispatch* GetLayerDatabase(LPCSTR partNo);
    DECLARE_DISPATCH_MAP()
};

class WorksheetObject : public ProjectPartObject {
public:
    WorksheetObject(std::shared_ptr<PrePostServer> server, std::shared_ptr<PrePostDocument> document,
                    int index)
        : ProjectPartObject(std::move(server), std::move(document)), m_index(index) {}

protected:
    LONG GetLayerCount();
    CString GetLayerPartNo(LONG layer);
    CString GetLayerMaterialNo(LONG layer);
    CString GetLayerEditSide(LONG layer);
    CString GetLayerThickness(LONG layer);
    CString GetLayerMaterialName(LPCSTR partNo, LPCSTR materialNo);
    bool DeleteLayer(LONG layer);

    LONG GetSubsystemCount();
    CString GetSubsystemName(LONG subsystem);
    LONG GetSubsystemCavityCount(LONG subsystem);
    CString GetSubsystemCavity(LONG subsystem, LONG cavity);
    CString GetSubsystemSurfaceCavity(LONG subsystem);
    CString GetSubsystemGap(LONG subsystem);
    void SetSubsystemGap(LONG subsystem, LPCSTR gap);

    LONG GetLeakCount();
    CString GetLeakName(LONG leak);
    CString GetLeakShell(LONG leak);
    CString GetLeakDepth(LONG leak);
    void SetLeakDepth(LONG leak, LPCSTR value);
    CString GetLeakWidth(LONG leak);
    void SetLeakWidth(LONG leak, LPCSTR value);
    CString GetLeakLength(LONG leak);
    void SetLeakLength(LONG leak, LPCSTR value);
    CString GetLeakArea(LONG leak);
    CString GetLeakResist(LONG leak);
    CString GetLeakType(LONG leak);
    bool GetIsLeakWidthFreq(LONG leak);
    void SetLeakWidthFreq(LONG leak, bool perFrequency);
    LONG GetLeakFreqCount(LONG leak);
    CString GetLeakFreq(LONG leak, LONG row);
    CString GetLeakTL(LONG leak, LONG row);
    CString GetLeakIL1(LONG leak, LONG row);
    CString GetLeakIL2(LONG leak, LONG row);
    CString GetLeakWidthFreqValue(LONG leak, LONG row);
    void SetLeakWidthFreqValue(LONG leak, LONG row, LPCSTR value);
    DECLARE_DISPATCH_MAP()

private:
    CString leakText(LONG leak, std::string vqnrb::Leak::*field);
    void setLeakText(LONG leak, std::string vqnrb::Leak::*field, LPCSTR value);
    CString rowText(LONG leak, LONG row, std::string vqnrb::LeakRow::*field);

    int m_index;
};

// The layer database's entry of one part number; a part number the database
// does not hold has the empty part name.
class LayerDatabaseObject : public ProjectPartObject {
public:
    LayerDatabaseObject(std::shared_ptr<PrePostServer> server, std::shared_ptr<PrePostDocument> document,
                        std::string partNo)
        : ProjectPartObject(std::move(server), std::move(document)), m_partNo(std::move(partNo)) {}

protected:
    CString GetPartNo();
    CString GetPartName();
    DECLARE_DISPATCH_MAP()

private:
    std::string m_partNo;
};

} // namespace vq::prepost
