#pragma once
// CVQLT2Doc: the .vqlt document. It owns one project and stores the program's
// version text followed by the project. The steps save it explicitly, so it
// is marked modified only when such a save failed.
#include "platform/ui/Document.h"

class CVQLT2Project;

class CVQLT2Doc : public CDocument {
    DECLARE_DYNCREATE(CVQLT2Doc)
public:
    // Registers the document as the application's open document.
    CVQLT2Doc();
    // Clears the application's document pointer and deletes the project.
    ~CVQLT2Doc() override;

    CVQLT2Project* GetProject() const { return m_pProject; }
    // Takes ownership; the caller has deleted or handed over the old project.
    void SetProject(CVQLT2Project* pProject) { m_pProject = pProject; }

    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;

    CVQLT2Project* m_pProject = nullptr; // owned

protected:
    DECLARE_MESSAGE_MAP()
};
