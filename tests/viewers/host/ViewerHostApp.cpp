/*
 * Builds sample data and shows it in the viewers of an MDI application. InitInstance creates the
 * document templates and the main frame and has to succeed before a viewer is opened, because the
 * open methods use the template pointers unchecked. A menu command travels from the main frame
 * through the running application to openSample, which builds the data, opens a viewer on a plain
 * pointer to it and then stores the data in samples. Deletion runs the other way, from the active
 * viewer's document back to the entry of samples that owns its data.
 */
#include "tests/viewers/host/ViewerHostApp.h"

#include <algorithm>
#include <cmath>

#include "datacore/model/QoFunc.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoRpmSelFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "datacore/model/QoVecFunc.h"
#include "datacore/viewers/QoENDDataDoc.h"
#include "datacore/viewers/QoHSEADataTableDoc.h"
#include "datacore/viewers/QoRMVDataDoc.h"
#include "datacore/viewers/QoSwAxisTableDoc.h"
#include "platform/ui/FrameworkIds.h"
#include "tests/viewers/host/HostResources.h"
#include "tests/viewers/host/HostTrees.h"
#include "tests/viewers/host/HostViewers.h"

namespace vqhost {

namespace {

constexpr double kBands[] = {100,  125,  160,  200,  250,  315,  400,  500,  630,  800,  1000,
                             1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};

// The function must have been created with at least this many bands. Past the 21 table values the
// axis goes on in steps of 100 Hz so that it keeps rising: index 20 gives 10000 and index 21 gives
// 10100.
void setBands(CQoFuncElement& f, int bands) {
    for (int i = 0; i < bands; ++i)
        f.DataIndex(static_cast<UINT>(i)) = i < 21 ? kBands[i] : 10000.0 + 100.0 * (i - 20);
}

// The caller receives a reference and gives it back with InternalRelease, but only after the
// functions that use the table have been constructed. Numbering starts at 1, and a count of 0
// gives an empty table.
CQoSubsystemTable* names(const char* prefix, int count) {
    auto* t = new CQoSubsystemTable;
    for (int i = 0; i < count; ++i)
        t->Add((std::string(prefix) + std::to_string(i + 1)).c_str());
    return t;
}

// A level in dB that falls off from 1 kHz, rises with rpm and differs per subsystem.
double level(double freq, double rpm, int subsystem) {
    // Frequency and rpm must be above zero for the logarithms. At 2000 Hz, 1000 rpm and subsystem
    // 1 the sum is 70 + 0 + 4 - 6 = 68 dB, and 500 Hz gives the same, being one octave away on the
    // other side.
    return 70.0 + 10.0 * std::log10(rpm / 1000.0) + 4.0 * subsystem -
           6.0 * std::abs(std::log2(freq / 1000.0));
}

// Looks only at the document's first view. A null document or one without views gives null, so
// callers can pass on the result of a failed open.
CFrameWnd* frameOf(CDocument* doc) {
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    return pos ? doc->GetNextView(pos)->GetParentFrame() : nullptr;
}

} // namespace

std::unique_ptr<CQoTableData> makeSpectrumSample(const char* name) {
    auto f = std::make_unique<CQoFunc>(name, 21);
    setBands(*f, 21);
    // The curve is that of subsystem 0 at 3000 rpm; it peaks in the 1000 Hz band at 70 + 10 *
    // log10(3), about 74.8 dB.
    for (UINT i = 0; i < 21; ++i)
        f->DataValue(i) = level(kBands[i], 3000, 0);
    return f;
}

// The rpm entries share one subsystem table, and each has its own copy of the band axis. With the
// default five entries the speeds run from 1000 to 5000; an rpmCount of 0 returns an empty set.
std::unique_ptr<CQoRpmSelFunc> makeSweepSample(const char* name, int rpmCount, int subsystems, int bands) {
    auto set = std::make_unique<CQoRpmSelFunc>(name);
    CQoSubsystemTable* table = names("Subsystem ", subsystems);
    for (int k = 0; k < rpmCount; ++k) {
        double rpm = 1000.0 * (k + 1);
        auto* f = new CQoVecFunc(CString(("Sweep " + vq::formatC("%g", rpm)).c_str()), table,
                                 static_cast<UINT>(bands));
        // The axis has to be filled before the values, because the loop below reads each frequency
        // back from it.
        setBands(*f, bands);
        for (int b = 0; b < bands; ++b)
            for (int s = 0; s < subsystems; ++s)
                f->DataValue(static_cast<UINT>(b), static_cast<UINT>(s)) = level(f->DataIndex(b), rpm, s);
        set->AddRpmData(rpm, f);
    }
    // The local reference is dropped after the loop, since every new entry is still constructed
    // with the table until then.
    table->InternalRelease();
    return set;
}

std::unique_ptr<CQoTableData> makeMatrixSample(const char* name) {
    CQoSubsystemTable* cols = names("Plate ", 4);
    CQoSubsystemTable* rows = names("Cavity ", 4);
    // The constructor takes the column table before the row table, while DataValue below is
    // indexed by band, row and column.
    auto m = std::make_unique<CQoMatFunc>(name, cols, rows, 21);
    cols->InternalRelease();
    rows->InternalRelease();
    setBands(*m, 21);
    // Row and column weigh differently, so a transposed display would show: in band 0, row 1
    // column 0 holds 0.002 but row 0 column 1 holds 0.003. The leading 1e-3 makes the whole
    // expression floating point, so the division does not truncate.
    for (UINT f = 0; f < 21; ++f)
        for (UINT r = 0; r < 4; ++r)
            for (UINT c = 0; c < 4; ++c)
                m->DataValue(f, r, c) = 1e-3 * (1 + r + 2 * c) / (1 + f);
    return m;
}

// --- the application ------------------------------------------------------------------

ViewerHostApp::ViewerHostApp()
    : CWinApp("viewer host"), m_resources(vq::ResourceOwner::Host, hostResources()) {}

// Defined here and not in the header, where CMElement is only declared: destroying the samples
// vector needs the complete type.
ViewerHostApp::~ViewerHostApp() = default;

BOOL ViewerHostApp::InitInstance() {
    endTemplate = new CMultiDocTemplate(kEndDocument, RUNTIME_CLASS(CQoENDDataDoc),
                                        RUNTIME_CLASS(HostEndFrame), RUNTIME_CLASS(HostEndGrid));
    rmvTemplate = new CMultiDocTemplate(kRmvDocument, RUNTIME_CLASS(CQoRMVDataDoc),
                                        RUNTIME_CLASS(HostRmvFrame), RUNTIME_CLASS(HostRmvGrid));
    hseaTemplate = new CMultiDocTemplate(kHseaDocument, RUNTIME_CLASS(CQoHSEADataTableDoc),
                                         RUNTIME_CLASS(HostHseaFrame), RUNTIME_CLASS(HostHseaGrid));
    swAxisTemplate = new CMultiDocTemplate(kSwAxisDocument, RUNTIME_CLASS(CQoSwAxisTableDoc),
                                           RUNTIME_CLASS(HostSwAxisFrame), RUNTIME_CLASS(HostSwAxisGrid));
    treeTemplate = new CMultiDocTemplate(kTreeDocument, RUNTIME_CLASS(HostTreeDoc),
                                         RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(HostElementTree));
    dragTemplate = new CMultiDocTemplate(kDragDocument, RUNTIME_CLASS(HostDragDoc),
                                         RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(HostDragTree));
    for (CDocTemplate* t :
         {endTemplate, rmvTemplate, hseaTemplate, swAxisTemplate, treeTemplate, dragTemplate})
        AddDocTemplate(t);
    auto* main = new HostMainFrame;
    if (!main->LoadFrame(kMainFrame)) {
        delete main;
        return FALSE;
    }
    // Set only after the frame has loaded, so a failed start does not leave the application
    // pointing at a deleted window.
    m_pMainWnd = main;
    main->MoveWindow(0, 0, 1280, 720);
    main->ShowWindow(SW_SHOW);
    return TRUE;
}

namespace {

// A new viewer of the template on the data, which names the viewer's frame as its own.
template <class Doc, class Data> Doc* openViewer(CMultiDocTemplate* tmpl, Data* data, void (Doc::*set)(Data*)) {
    // A null path makes the template create a new, empty document with its frame and view. The
    // frame must exist before it can be registered with the data below.
    auto* doc = dynamic_cast<Doc*>(tmpl->OpenDocumentFile(nullptr));
    if (!doc)
        return nullptr;
    (doc->*set)(data);
    // Null data is allowed: the viewer then opens with nothing to register.
    if (data)
        data->SetThisFrameWnd(frameOf(doc));
    return doc;
}

} // namespace

CQoENDDataDoc* ViewerHostApp::openEnd(CQoTableData* data) {
    return openViewer(endTemplate, data, &CQoENDDataDoc::SetData);
}

CQoRMVDataDoc* ViewerHostApp::openRmv(CQoRpmSelFunc* data) {
    return openViewer(rmvTemplate, data, &CQoRMVDataDoc::SetData);
}

CQoHSEADataTableDoc* ViewerHostApp::openHsea(CQoTableData* data) {
    return openViewer(hseaTemplate, data, &CQoHSEADataTableDoc::SetTableData);
}

CQoSwAxisTableDoc* ViewerHostApp::openSwAxis(CQoRpmSelFunc* data, int own, int viewType) {
    // This does not go through openViewer because the setter takes the ownership flag as a second
    // argument and the view type is set before the data.
    auto* doc = dynamic_cast<CQoSwAxisTableDoc*>(swAxisTemplate->OpenDocumentFile(nullptr));
    if (!doc)
        return nullptr;
    doc->SetViewType(viewType);
    doc->SetRpmSelFunc(data, own);
    if (data)
        data->SetThisFrameWnd(frameOf(doc));
    doc->UpdateAllViews(nullptr, 0);
    return doc;
}

CDocument* ViewerHostApp::openSample(UINT command) {
    switch (command) {
    case ID_SAMPLE_END: {
        // The viewer gets the plain pointer first and the owner moves into samples afterwards.
        // Moving a unique_ptr leaves the object at its address, so the document's pointer stays
        // valid, and the data is kept even if no viewer opened. The other cases follow the same
        // order.
        std::unique_ptr<CQoTableData> data = makeSpectrumSample("Spectrum");
        CDocument* doc = openEnd(data.get());
        samples.push_back(std::move(data));
        return doc;
    }
    case ID_SAMPLE_RMV: {
        std::unique_ptr<CQoRpmSelFunc> data = makeSweepSample("Run-up");
        CDocument* doc = openRmv(data.get());
        samples.push_back(std::move(data));
        return doc;
    }
    case ID_SAMPLE_HSEA: {
        std::unique_ptr<CQoTableData> data = makeMatrixSample("Coupling");
        CDocument* doc = openHsea(data.get());
        samples.push_back(std::move(data));
        return doc;
    }
    case ID_SAMPLE_SWAXIS: {
        std::unique_ptr<CQoRpmSelFunc> data = makeSweepSample("Swept axis");
        CDocument* doc = openSwAxis(data.get(), 0);
        samples.push_back(std::move(data));
        return doc;
    }
    default:
        return nullptr;
    }
}

void ViewerHostApp::deleteActiveSampleData() {
    auto* main = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    // Stays null when there is no active child or its document is of another type; openSample
    // stores no null entries, so the search then finds nothing.
    const CMElement* data = nullptr;
    if (auto* d = dynamic_cast<CQoENDDataDoc*>(doc))
        data = d->GetData();
    else if (auto* d = dynamic_cast<CQoRMVDataDoc*>(doc))
        data = d->GetData();
    else if (auto* d = dynamic_cast<CQoHSEADataTableDoc*>(doc))
        data = d->GetTableData();
    else if (auto* d = dynamic_cast<CQoSwAxisTableDoc*>(doc))
        data = d->GetRpmSelFunc();
    // Matching by address means that a viewer on data the host does not own is left alone.
    auto it = std::find_if(samples.begin(), samples.end(), [&](const auto& s) { return s.get() == data; });
    if (it != samples.end())
        samples.erase(it); // the data closes its viewer as it goes
}

// --- the main frame -------------------------------------------------------------------

IMPLEMENT_DYNCREATE(HostMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(HostMainFrame, CMDIFrameWnd)
ON_COMMAND_RANGE(ID_SAMPLE_END, ID_SAMPLE_SWAXIS, OnSample)
ON_COMMAND(ID_DELETE_SAMPLE_DATA, OnDeleteSampleData)
ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTile)
END_MESSAGE_MAP()

void HostMainFrame::OnSample(UINT nID) {
    // One handler serves the whole command range, so the sample IDs must lie between the two ends
    // given in the message map; openSample ignores an ID it does not know.
    if (auto* app = dynamic_cast<ViewerHostApp*>(AfxGetApp()))
        app->openSample(nID);
}

void HostMainFrame::OnDeleteSampleData() {
    if (auto* app = dynamic_cast<ViewerHostApp*>(AfxGetApp()))
        app->deleteActiveSampleData();
}

void HostMainFrame::OnElementTree() {
    if (auto* app = dynamic_cast<ViewerHostApp*>(AfxGetApp()))
        app->treeTemplate->OpenDocumentFile(nullptr);
}

void HostMainFrame::OnDragTree() {
    if (auto* app = dynamic_cast<ViewerHostApp*>(AfxGetApp()))
        app->dragTemplate->OpenDocumentFile(nullptr);
}

void HostMainFrame::OnWindowCascade() {
    MDICascade();
}
void HostMainFrame::OnWindowTile() {
    MDITile();
}

} // namespace vqhost
