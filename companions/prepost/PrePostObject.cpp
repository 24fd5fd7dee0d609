/*
 * Answers an automation client's calls against one instance of the tool and the project open in
 * it. The dispatch maps bind member names to the methods here; the application hands out project
 * objects, which in turn hand out worksheet and layer-database objects, all holding shared
 * references to the same server and document. Reads and edits of the project go through
 * document(), which refuses a closed project and may reread the file first, and then through the
 * document's lookups and edit functions. Objects keep an index or a part number rather than a
 * pointer into the project, so a reread leaves them nothing dangling.
 */
#include "companions/prepost/PrePostObject.h"

#include <cstdio>

namespace vq::prepost {

namespace {

// T is named by the caller and the constructor arguments are deduced. A CCmdTarget starts with one
// reference, and GetIDispatch(FALSE) adds none, so the client owns the only one and its release
// deletes the object. Passing TRUE would leak every object handed out.
template <class T, class... A> IDispatch* handOut(A&&... args) {
    return (new T(std::forward<A>(args)...))->GetIDispatch(FALSE);
}

// A null text becomes the empty text, because building a std::string from a null pointer is
// undefined. Setters therefore cannot tell null from "".
std::string textOf(LPCSTR text) {
    return text ? text : "";
}

} // namespace

PrePostDocument& ProjectPartObject::document() const {
    // Identity decides, not the path: opening the same file again makes a new document, and
    // objects of the earlier one raise this error. The shared reference held here keeps that
    // earlier document alive, so its path can still be named.
    if (!server().isOpen(*m_document))
        throw PrePostError("The pre/post project \"" + m_document->path() + "\" has been closed.");
    // This can replace the project's contents, so a reference into them, such as a worksheet or a
    // leak, must not be kept across another call of document(). A member that reads and then
    // writes takes the document once.
    m_document->reloadIfChangedOnDisk();
    return *m_document;
}

// ---- Application ------------------------------------------------------------

IMPLEMENT_DYNCREATE(PrePostApplication, CCmdTarget)

// {7B1D52E4-3C0A-4F61-9A5E-2D8C41B09F37}
IMPLEMENT_OLECREATE(PrePostApplication, "VQNRB2.Application", 0x7B1D52E4, 0x3C0A, 0x4F61, 0x9A, 0x5E, 0x2D,
                    0x8C, 0x41, 0xB0, 0x9F, 0x37)

BEGIN_DISPATCH_MAP(PrePostApplication, CCmdTarget)
DISP_PROPERTY_EX(PrePostApplication, "ProjectFile", GetProjectFile, SetNotSupported, VT_DISPATCH)
DISP_FUNCTION(PrePostApplication, "SetVisible", SetVisible, VT_EMPTY, VTS_BOOL)
DISP_PROPERTY_EX(PrePostApplication, "IsVisible", GetIsVisible, SetNotSupported, VT_BOOL)
DISP_FUNCTION(PrePostApplication, "OpenProjectFile", OpenProjectFile, VT_BOOL, VTS_BSTR)
DISP_FUNCTION(PrePostApplication, "CloseProjectFile", CloseProjectFile, VT_EMPTY, VTS_NONE)
DISP_FUNCTION(PrePostApplication, "CloseWindows", CloseWindows, VT_EMPTY, VTS_NONE)
DISP_PROPERTY_EX(PrePostApplication, "Version", GetVersion, SetNotSupported, VT_BSTR)
DISP_FUNCTION(PrePostApplication, "GetProcessID", GetProcessID, VT_I4, VTS_NONE)
END_DISPATCH_MAP()

PrePostApplication::PrePostApplication() : PrePostObject(std::make_shared<PrePostServer>()) {
    // The base class is built first, with a new server, so the process id already exists here.
    setOwnerProcessId(server().processId());
}

IDispatch* PrePostApplication::GetProjectFile() {
    const auto& document = server().document();
    // Each call makes a new object, but they all share the one document, so an edit through one is
    // seen through the others. With no project open the client gets null, not an error.
    return document ? handOut<ProjectObject>(sharedServer(), document) : nullptr;
}

void PrePostApplication::SetVisible(bool show) {
    server().setVisible(show);
}
bool PrePostApplication::GetIsVisible() {
    return server().visible();
}
bool PrePostApplication::OpenProjectFile(LPCSTR path) {
    // The empty string means success. The client learns only true or false; the server prints the
    // reason to stderr. After a success, objects of the project that was open before are dead,
    // while after a failure they go on working.
    return server().openProject(textOf(path)).empty();
}
void PrePostApplication::CloseProjectFile() {
    server().closeProject();
}
void PrePostApplication::CloseWindows() {
    // Only hides the window: the project stays open with its unsaved changes, and the process
    // keeps running.
    server().setVisible(false);
}
CString PrePostApplication::GetVersion() {
    return CString(prePostVersion());
}
LONG PrePostApplication::GetProcessID() {
    return static_cast<LONG>(server().processId());
}

namespace {
// Registers the class when the module is loaded.
const bool g_registered = PrePostApplication::factory.Register();
} // namespace

// ---- Project ------------------------------------------------------------------

BEGIN_DISPATCH_MAP(ProjectObject, CCmdTarget)
DISP_PROPERTY_EX(ProjectObject, "FilePathName", GetFilePathName, SetNotSupported, VT_BSTR)
DISP_FUNCTION(ProjectObject, "Save", Save, VT_BOOL, VTS_NONE)
DISP_FUNCTION(ProjectObject, "SaveAs", SaveAs, VT_BOOL, VTS_BSTR)
DISP_PROPERTY_EX(ProjectObject, "WorksheetCount", GetWorksheetCount, SetNotSupported, VT_I4)
DISP_FUNCTION(ProjectObject, "GetWorksheet", GetWorksheet, VT_DISPATCH, VTS_I4)
DISP_PROPERTY_PARAM(ProjectObject, "WorksheetPartNo", GetWorksheetPartNo, SetNotSupported, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(ProjectObject, "WorksheetPartName", GetWorksheetPartName, SetNotSupported, VT_BSTR,
                    VTS_I4)
DISP_PROPERTY_PARAM(ProjectObject, "WorksheetGap", GetWorksheetGap, SetWorksheetGap, VT_BSTR, VTS_I4)
DISP_FUNCTION(ProjectObject, "GetLayerDatabase", GetLayerDatabase, VT_DISPATCH, VTS_BSTR)
END_DISPATCH_MAP()

CString ProjectObject::GetFilePathName() {
    return CString(document().path());
}

bool ProjectObject::Save() {
    // Saving is saving under the present path, so a failed write comes back as false here too.
    // When nothing is unsaved, document() first rereads a file replaced on disk, so a readable
    // replacement is not overwritten with older contents.
    return SaveAs(document().path().c_str());
}

bool ProjectObject::SaveAs(LPCSTR path) {
    // Taken outside the try block on purpose of the result: a closed project raises an automation
    // error, while a failed write below only returns false.
    PrePostDocument& doc = document();
    try {
        // textOf copies the path before saveAs runs. Save passes a pointer into the document's own
        // path text, which saveAs may replace.
        doc.saveAs(textOf(path));
    } catch (const PrePostError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
    // The project's file may have a new name now, and the caption shows that name. A failed save
    // returns earlier and leaves the caption alone.
    server().updateCaption();
    return true;
}

LONG ProjectObject::GetWorksheetCount() {
    // The count can differ from one call to the next, since a reread may bring in a file with more
    // or fewer worksheets.
    return static_cast<LONG>(document().project().worksheets.size());
}

IDispatch* ProjectObject::GetWorksheet(LONG index) {
    const auto& sheets = document().project().worksheets;
    // Out of range gives null here, whereas the part number, part name and gap members raise an
    // error for a bad index. With 3 worksheets, 0 to 2 give an object and 3 or -1 give null. The
    // sign is tested before the cast to the unsigned size_t.
    if (index < 0 || static_cast<size_t>(index) >= sheets.size())
        return nullptr;
    // The object remembers the position, not the worksheet. If a reread leaves fewer worksheets,
    // its lookups raise an error; if it reorders them, the object answers for whichever is now at
    // that position.
    return handOut<WorksheetObject>(sharedServer(), sharedDocument(), static_cast<int>(index));
}

CString ProjectObject::GetWorksheetPartNo(LONG index) {
    return CString(document().worksheet(index).partNo);
}
CString ProjectObject::GetWorksheetPartName(LONG index) {
    return CString(document().worksheet(index).partName);
}
CString ProjectObject::GetWorksheetGap(LONG index) {
    return CString(document().worksheet(index).gap);
}
void ProjectObject::SetWorksheetGap(LONG index, LPCSTR gap) {
    // The edit marks the project modified, and from then until it is saved a file changed on disk
    // is no longer read again.
    document().setWorksheetGap(index, textOf(gap));
}

IDispatch* ProjectObject::GetLayerDatabase(LPCSTR partNo) {
    // Called only for its check, so that a closed project raises the error here and not at the
    // first use of the returned object. The part number is not looked up yet; an unknown one still
    // gets an object.
    document();
    return handOut<LayerDatabaseObject>(sharedServer(), sharedDocument(), textOf(partNo));
}

// ---- Worksheet ----------------------------------------------------------------

BEGIN_DISPATCH_MAP(WorksheetObject, CCmdTarget)
DISP_PROPERTY_EX(WorksheetObject, "LayerCount", GetLayerCount, SetNotSupported, VT_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LayerPartNo", GetLayerPartNo, SetNotSupported, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LayerMaterialNo", GetLayerMaterialNo, SetNotSupported, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LayerEditSide", GetLayerEditSide, SetNotSupported, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LayerThickness", GetLayerThickness, SetNotSupported, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LayerMaterialName", GetLayerMaterialName, SetNotSupported, VT_BSTR,
                    VTS_BSTR VTS_BSTR)
DISP_FUNCTION(WorksheetObject, "DeleteLayer", DeleteLayer, VT_BOOL, VTS_I4)
DISP_PROPERTY_EX(WorksheetObject, "SubsystemCount", GetSubsystemCount, SetNotSupported, VT_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "SubsystemName", GetSubsystemName, SetNotSupported, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "SubsystemCavityCount", GetSubsystemCavityCount, SetNotSupported, VT_I4,
                    VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "SubsystemCavity", GetSubsystemCavity, SetNotSupported, VT_BSTR,
                    VTS_I4 VTS_I4)
// The member's name is spelled so by the tool's clients.
DISP_PROPERTY_PARAM(WorksheetObject, "SubsystemSufaceCavity", GetSubsystemSurfaceCavity, SetNotSupported,
                    VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "SubsystemGap", GetSubsystemGap, SetSubsystemGap, VT_BSTR, VTS_I4)
DISP_PROPERTY_EX(WorksheetObject, "LeakCount", GetLeakCount, SetNotSupported, VT_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakName", GetLeakName, SetNotSupported, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakShell", GetLeakShell, SetNotSupported, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakDepth", GetLeakDepth, SetLeakDepth, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakWidth", GetLeakWidth, SetLeakWidth, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakLength", GetLeakLength, SetLeakLength, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakArea", GetLeakArea, SetNotSupported, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakResist", GetLeakResist, SetNotSupported, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakType", GetLeakType, SetNotSupported, VT_BSTR, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "IsLeakWidthFreq", GetIsLeakWidthFreq, SetNotSupported, VT_BOOL, VTS_I4)
DISP_FUNCTION(WorksheetObject, "SetLeakWidthFreq", SetLeakWidthFreq, VT_EMPTY, VTS_I4 VTS_BOOL)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakFreqCount", GetLeakFreqCount, SetNotSupported, VT_I4, VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakFreq", GetLeakFreq, SetNotSupported, VT_BSTR, VTS_I4 VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakTL", GetLeakTL, SetNotSupported, VT_BSTR, VTS_I4 VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakIL1", GetLeakIL1, SetNotSupported, VT_BSTR, VTS_I4 VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakIL2", GetLeakIL2, SetNotSupported, VT_BSTR, VTS_I4 VTS_I4)
DISP_PROPERTY_PARAM(WorksheetObject, "LeakWidthFreqValue", GetLeakWidthFreqValue, SetLeakWidthFreqValue,
                    VT_BSTR, VTS_I4 VTS_I4)
END_DISPATCH_MAP()

LONG WorksheetObject::GetLayerCount() {
    return static_cast<LONG>(document().worksheet(m_index).layers.size());
}
CString WorksheetObject::GetLayerPartNo(LONG layer) {
    return CString(document().layer(m_index, layer).partNo);
}
CString WorksheetObject::GetLayerMaterialNo(LONG layer) {
    return CString(document().layer(m_index, layer).materialNo);
}
CString WorksheetObject::GetLayerEditSide(LONG layer) {
    return CString(document().layer(m_index, layer).editSide);
}
CString WorksheetObject::GetLayerThickness(LONG layer) {
    return CString(document().layer(m_index, layer).thickness);
}

CString WorksheetObject::GetLayerMaterialName(LPCSTR, LPCSTR materialNo) {
    // The material table is the project's; the part number names the layer it is asked for.
    const vqnrb::Material* material = document().project().findMaterial(textOf(materialNo));
    // A material number the table does not hold gives the empty text, not an error.
    return CString(material ? material->name : std::string());
}

bool WorksheetObject::DeleteLayer(LONG layer) {
    // The remaining layers are renumbered: after deleting layer 1 of 0 to 2, the former layer 2
    // answers as 1. A client deleting several should start with the highest index.
    return document().deleteLayer(m_index, layer);
}

LONG WorksheetObject::GetSubsystemCount() {
    return static_cast<LONG>(document().worksheet(m_index).subsystems.size());
}

CString WorksheetObject::GetSubsystemName(LONG subsystem) {
    return CString(document().subsystem(m_index, subsystem).name);
}

LONG WorksheetObject::GetSubsystemCavityCount(LONG subsystem) {
    // Counts the cavities list alone; the surface cavity is a field of its own with its own
    // member.
    return static_cast<LONG>(document().subsystem(m_index, subsystem).cavities.size());
}

CString WorksheetObject::GetSubsystemCavity(LONG subsystem, LONG cavity) {
    return CString(document().subsystemCavity(m_index, subsystem, cavity));
}

CString WorksheetObject::GetSubsystemSurfaceCavity(LONG subsystem) {
    return CString(document().subsystem(m_index, subsystem).surfaceCavity);
}

CString WorksheetObject::GetSubsystemGap(LONG subsystem) {
    return CString(document().subsystem(m_index, subsystem).gap);
}

void WorksheetObject::SetSubsystemGap(LONG subsystem, LPCSTR gap) {
    document().setSubsystemGap(m_index, subsystem, textOf(gap));
}

LONG WorksheetObject::GetLeakCount() {
    return static_cast<LONG>(document().worksheet(m_index).leaks.size());
}

// The pointer to member picks which text of the leak is read, so the getters below differ only in
// that argument. The lookup raises the error for a missing leak, and the text is copied out before
// a later reread can replace it.
CString WorksheetObject::leakText(LONG leak, std::string vqnrb::Leak::*field) {
    return CString(document().leak(m_index, leak).*field);
}

void WorksheetObject::setLeakText(LONG leak, std::string vqnrb::Leak::*field, LPCSTR value) {
    PrePostDocument& doc = document();
    // setLeak replaces all of a leak's texts and its flag, so the change starts from a full copy;
    // a fresh Leak would blank the other fields. Using the same doc for reading and writing keeps
    // a reread from falling between the two.
    vqnrb::Leak changed = doc.leak(m_index, leak);
    changed.*field = textOf(value);
    doc.setLeak(m_index, leak, changed);
}

CString WorksheetObject::rowText(LONG leak, LONG row, std::string vqnrb::LeakRow::*field) {
    // Both the leak and the row must exist; reading never adds rows, unlike writing a row's width.
    return CString(document().leakRow(m_index, leak, row).*field);
}

CString WorksheetObject::GetLeakName(LONG leak) {
    return leakText(leak, &vqnrb::Leak::name);
}
CString WorksheetObject::GetLeakShell(LONG leak) {
    return leakText(leak, &vqnrb::Leak::shell);
}
CString WorksheetObject::GetLeakDepth(LONG leak) {
    return leakText(leak, &vqnrb::Leak::depth);
}
void WorksheetObject::SetLeakDepth(LONG leak, LPCSTR value) {
    setLeakText(leak, &vqnrb::Leak::depth, value);
}
CString WorksheetObject::GetLeakWidth(LONG leak) {
    return leakText(leak, &vqnrb::Leak::width);
}
void WorksheetObject::SetLeakWidth(LONG leak, LPCSTR value) {
    // Writes the leak's single width. The per-frequency flag is carried over as it was, and the
    // widths in the rows are not touched.
    setLeakText(leak, &vqnrb::Leak::width, value);
}
CString WorksheetObject::GetLeakLength(LONG leak) {
    return leakText(leak, &vqnrb::Leak::length);
}
void WorksheetObject::SetLeakLength(LONG leak, LPCSTR value) {
    setLeakText(leak, &vqnrb::Leak::length, value);
}
CString WorksheetObject::GetLeakArea(LONG leak) {
    return leakText(leak, &vqnrb::Leak::area);
}
CString WorksheetObject::GetLeakResist(LONG leak) {
    return leakText(leak, &vqnrb::Leak::resistance);
}
CString WorksheetObject::GetLeakType(LONG leak) {
    return leakText(leak, &vqnrb::Leak::type);
}

bool WorksheetObject::GetIsLeakWidthFreq(LONG leak) {
    return document().leak(m_index, leak).widthPerFrequency;
}

void WorksheetObject::SetLeakWidthFreq(LONG leak, bool perFrequency) {
    // Has its own edit function because setLeakText handles only text fields.
    document().setLeakWidthPerFrequency(m_index, leak, perFrequency);
}

LONG WorksheetObject::GetLeakFreqCount(LONG leak) {
    // Counts the rows the leak has now, which may be fewer than the tool's 21 bands.
    return static_cast<LONG>(document().leak(m_index, leak).rows.size());
}

CString WorksheetObject::GetLeakFreq(LONG leak, LONG row) {
    return rowText(leak, row, &vqnrb::LeakRow::freq);
}
CString WorksheetObject::GetLeakTL(LONG leak, LONG row) {
    return rowText(leak, row, &vqnrb::LeakRow::tl);
}
CString WorksheetObject::GetLeakIL1(LONG leak, LONG row) {
    return rowText(leak, row, &vqnrb::LeakRow::il1);
}
CString WorksheetObject::GetLeakIL2(LONG leak, LONG row) {
    return rowText(leak, row, &vqnrb::LeakRow::il2);
}

CString WorksheetObject::GetLeakWidthFreqValue(LONG leak, LONG row) {
    return rowText(leak, row, &vqnrb::LeakRow::width);
}

void WorksheetObject::SetLeakWidthFreqValue(LONG leak, LONG row, LPCSTR value) {
    // May lengthen the leak: with 2 rows present, writing row 4 adds rows 2, 3 and 4, and
    // LeakFreqCount then gives 5. The last row that can be written is 20, for the 21 bands.
    document().setLeakRowWidth(m_index, leak, row, textOf(value));
}

// ---- Layer database -----------------------------------------------------------

BEGIN_DISPATCH_MAP(LayerDatabaseObject, CCmdTarget)
DISP_PROPERTY_EX(LayerDatabaseObject, "PartNo", GetPartNo, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(LayerDatabaseObject, "PartName", GetPartName, SetNotSupported, VT_BSTR)
END_DISPATCH_MAP()

CString LayerDatabaseObject::GetPartNo() {
    return CString(m_partNo);
}

CString LayerDatabaseObject::GetPartName() {
    // Looked up at each call, so a reread of the project shows in the name without a new object.
    const vqnrb::LayerPart* part = document().project().findLayerPart(m_partNo);
    return CString(part ? part->partName : std::string());
}

} // namespace vq::prepost
