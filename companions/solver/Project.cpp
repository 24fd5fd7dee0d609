/*
 * Keeps the models and input powers of one solver project, ties them to its file and offers them
 * to automation clients. The automation methods at the end go through use() or usedModel(), which
 * refuse a closed project and first take over a file changed on disk; then they call the plain C++
 * methods above them. Those report bad files and data as text::FormatError, which the automation
 * side logs and turns into FALSE or a dispatch exception. The project holds one reference to each
 * model and power. Model 0 serves as the reference model for subsystem names.
 */
#include "companions/solver/Project.h"

#include <cstdio>
#include <string_view>

#include "companions/solver/ModelProject.h"
#include "companions/solver/PrePostImport.h"
#include "companions/solver/ProjectFile.h"
#include "companions/solver/SolverCounters.h"
#include "companions/solver/UserData.h"
#include "datacore/automation/AutomationHelpers.h"
#include "platform/ole/SafeArray.h"

namespace vq::solver {

namespace {

// The file's name without its folder and its last extension.
std::string fileStem(const std::string& path) {
    // The folder goes first, so that a dot in a folder name is not taken for an extension:
    // "a.b/run.v2.txt" gives "run.v2" and "a.b/run" gives "run".
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The message goes in as an argument, not as the format, so a percent sign in a path is printed as
// it stands.
[[noreturn]] void raise(WORD code, const std::string& message) {
    QfxThrowOleDispatchException(code, "%s", 0, message.c_str());
}

} // namespace

void logMessage(const std::string& message) {
    std::fprintf(stderr, "VQN: %s\n", message.c_str());
}

IMPLEMENT_DYNAMIC(Project, CCmdTarget)

// clang-format off
BEGIN_DISPATCH_MAP(Project, CCmdTarget)
    DISP_PROPERTY_EX(Project, "FilePathName", GetFilePathName, SetNotSupported, VT_BSTR)
    DISP_FUNCTION(Project, "Save", Save, VT_BOOL, VTS_NONE)
    DISP_FUNCTION(Project, "SaveAs", SaveAs, VT_BOOL, VTS_BSTR)
    DISP_PROPERTY_EX(Project, "ModelProjectCount", GetModelProjectCount, SetNotSupported, VT_I4)
    DISP_FUNCTION(Project, "ModelProject", GetModelProject, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION(Project, "RemoveModelProject", RemoveModelProject, VT_EMPTY, VTS_I4)
    DISP_FUNCTION(Project, "CopyModelProject", CopyModelProject, VT_DISPATCH, VTS_I4 VTS_BSTR VTS_BOOL)
    DISP_FUNCTION(Project, "ImportInputPowerFile", ImportInputPowerFile, VT_BSTR, VTS_BSTR VTS_I4 VTS_BOOL)
    DISP_FUNCTION(Project, "ImportVQNRBFromFile", ImportVQNRBFromFile, VT_BOOL, VTS_BSTR VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(Project, "UpdateASEAData", UpdateASEAData, VT_EMPTY, VTS_I4)
    DISP_FUNCTION(Project, "UpdateHSEAData", UpdateHSEAData, VT_EMPTY, VTS_I4 VTS_BOOL)
    DISP_FUNCTION(Project, "Add1WInputPowerData", Add1WInputPowerData, VT_DISPATCH, VTS_BSTR VTS_BSTR)
    DISP_FUNCTION(Project, "IsInputSubsystem", IsInputSubsystem, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(Project, "UpdateSelfAdjustingParams", UpdateSelfAdjustingParams, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()
// clang-format on

Project::Project() {
    EnableAutomation();
}

Project::~Project() {
    releaseContent();
}

// Returns a project whose one reference belongs to the caller. On failure that reference is
// released here, and whatever exception reading threw leaves as a FormatError naming the path, the
// one type reloadIfChangedOnDisk catches.
Project* Project::open(const std::string& path) {
    ++solverCounters().projectOpens;
    auto* project = new Project;
    try {
        readProjectText(text::readFile(path), *project);
    } catch (const text::FormatError& e) {
        project->InternalRelease();
        throw text::FormatError("solver project \"" + path + "\": " + e.what());
    } catch (const std::exception& e) {
        project->InternalRelease();
        throw text::FormatError("solver project \"" + path + "\": " + e.what());
    }
    project->m_path = path;
    project->m_stamp = text::fileStamp(path);
    // Cleared after reading, because addModel and setInputPower mark a project as modified while
    // it is being filled.
    project->m_modified = false;
    return project;
}

void Project::save() {
    saveAs(m_path);
}

// Path, stamp and flag change only once the file is written; if writing throws, the project still
// belongs to its old file and still counts as modified.
void Project::saveAs(const std::string& path) {
    text::writeFileAtomically(path, projectText(*this));
    m_path = path;
    // The new stamp keeps reloadIfChangedOnDisk from taking this write for a change made by
    // others.
    m_stamp = text::fileStamp(path);
    m_modified = false;
}

// True only when the content was replaced; models and powers looked up before are then no longer
// the project's.
bool Project::reloadIfChangedOnDisk() {
    if (m_closed || m_path.empty())
        return false;
    text::FileStamp now = text::fileStamp(m_path);
    if (now == m_stamp)
        return false;
    if (m_modified) {
        logMessage("\"" + m_path +
                   "\" changed on disk; the project in memory has unsaved changes and is kept.");
        m_stamp = now; // said once
        return false;
    }
    Project* fresh = nullptr;
    try {
        // Read into a separate project, so that a file that cannot be read leaves this one's
        // content untouched.
        fresh = open(m_path);
    } catch (const text::FormatError& e) {
        logMessage(std::string(e.what()) + "; the project in memory is kept.");
        // Remembering the stamp stops each later call from reading and reporting the same bad
        // file; the next change on disk is tried again.
        m_stamp = now;
        return false;
    }
    takeContent(*fresh);
    // The stamp open() took is used, not the one from above, as the file may have changed again in
    // between.
    m_stamp = fresh->m_stamp;
    fresh->InternalRelease();
    m_modified = false;
    return true;
}

// A client may still hold a model after this release, so detach first takes away its pointer to
// the project. Models go before the powers, which they list without owning.
void Project::releaseContent() {
    for (ModelProject* m : m_models) {
        m->detach();
        m->InternalRelease();
    }
    m_models.clear();
    for (InputPowerData* p : m_powers)
        p->InternalRelease();
    m_powers.clear();
}

void Project::takeContent(Project& other) {
    releaseContent();
    // The references move along with the pointers, so no count changes; clearing the other
    // project's lists keeps its destructor from releasing what now belongs here.
    m_powers = std::move(other.m_powers);
    other.m_powers.clear();
    for (ModelProject* m : other.m_models) {
        m->detach();
        m->attach(this);
        m_models.push_back(m);
    }
    other.m_models.clear();
}

// Frees the content at once, although clients may keep the project object itself alive; their
// later calls are refused in use().
void Project::close() {
    releaseContent();
    m_closed = true;
}

// Null for a negative index or one past the end; the callers rely on this as their range check.
ModelProject* Project::model(int index) const {
    return index >= 0 && index < modelCount() ? m_models[static_cast<size_t>(index)] : nullptr;
}

// Takes over the caller's reference: releaseContent or removeModel gives it up later.
void Project::addModel(ModelProject* model) {
    model->attach(this);
    m_models.push_back(model);
    setModified();
}

ModelProject* Project::copyModel(int source, const CString& name) {
    ModelProject* from = model(source);
    if (!from)
        return nullptr;
    ModelProject* copy = from->copy(name);
    addModel(copy);
    return copy;
}

// The models behind the removed one move down: after removing 1 of 0 to 3, the former 2 is 1.
// Index 0 is refused only by the automation method.
bool Project::removeModel(int index) {
    ModelProject* m = model(index);
    if (!m)
        return false;
    m_models.erase(m_models.begin() + index);
    m->detach();
    m->InternalRelease();
    setModified();
    return true;
}

InputPowerData* Project::findInputPower(const char* name) const {
    std::string key = foldedName(name);
    for (InputPowerData* p : m_powers)
        if (foldedName(p->GetName()) == key)
            return p;
    return nullptr;
}

// An existing power of that name, in whatever case, is refilled and not replaced, so pointers to
// it and its place among the models' children stay good. A new one is listed in each model.
InputPowerData* Project::setInputPower(const CString& name, const PowerTable& powers) {
    InputPowerData* power = findInputPower(name);
    if (!power) {
        power = new InputPowerData(name);
        m_powers.push_back(power);
        for (ModelProject* m : m_models)
            m->showInputPower(power);
    }
    // Comparing revisions means that a call which leaves the power's revision alone does not mark
    // the project as modified.
    unsigned before = power->revision();
    power->setPowers(powers);
    if (power->revision() != before)
        setModified();
    return power;
}

CString Project::importInputPowerFile(const std::string& path, int modelIndex) {
    InputPowerFile file;
    try {
        file = readInputPowerText(text::readFile(path), fileStem(path));
    } catch (const text::FormatError& e) {
        throw text::FormatError("input power \"" + path + "\": " + e.what());
    }
    // An index without a model falls back to model 0; with no models at all the names go
    // unchecked.
    const ModelProject* m = model(modelIndex) ? model(modelIndex) : model(0);
    // All names are checked before anything is stored, so a rejected file changes nothing.
    for (const auto& [subsystem, watts] : file.powers)
        if (m && m->subsystemIndex(subsystem.c_str()) < 0)
            throw text::FormatError("input power \"" + path + "\": \"" + subsystem +
                                    "\" is no subsystem of model project \"" + m->GetName().str() + "\"");
    // Returns the name in force, which may differ in case from the file's: with "RUN1" already
    // there, a file naming "run1" returns "RUN1".
    return setInputPower(CString(file.name), file.powers)->GetName();
}

// Takes a name and a subsystem in either order. If both are subsystems of model 0, the second is
// excited and the first becomes the name. Null when neither argument leads to a subsystem.
InputPowerData* Project::addOneWattPower(const char* first, const char* second) {
    const ModelProject* reference = model(0);
    if (!reference || !first || !second)
        return nullptr;
    std::string a = first, b = second, name, subsystem;
    bool aIs = reference->subsystemIndex(first) >= 0, bIs = reference->subsystemIndex(second) >= 0;
    if (bIs) {
        subsystem = b;
        name = a;
    } else if (aIs) {
        subsystem = a;
        name = b;
    } else {
        // A name "1W [subsystem]" names the subsystem it excites.
        for (const std::string* text : {&a, &b}) {
            std::string_view t = *text;
            if (!subsystem.empty() || !t.starts_with("1W [") || !t.ends_with("]") ||
                t.find_first_of("\r\n") != std::string_view::npos)
                continue;
            // Cuts off the four leading characters and the closing bracket: "1W [Roof]" has 9, so
            // 4 are taken from position 4, "Roof". The power keeps the whole text as its name.
            std::string inside(t.substr(4, t.size() - 5));
            if (reference->subsystemIndex(inside.c_str()) >= 0) {
                subsystem = inside;
                name = *text;
            }
        }
    }
    if (subsystem.empty())
        return nullptr;
    if (name.empty())
        name = subsystem;
    // One watt in every band, into that subsystem only.
    return setInputPower(CString(name), {{subsystem, filledSpectrum(1.0)}});
}

void Project::importPrePostFile(const std::string& path, int modelIndex, const std::vector<int>* worksheets) {
    // Unlike the input power import, a wrong index is an error here, since the import changes that
    // very model.
    ModelProject* m = model(modelIndex);
    if (!m)
        throw text::FormatError("the solver project has no model project " + std::to_string(modelIndex));
    vqnrb::Project source = vqnrb::loadProject(path);
    try {
        importPrePost(source, worksheets, *m);
    } catch (const text::FormatError& e) {
        throw text::FormatError("pre/post project \"" + path + "\": " + e.what());
    }
}

// ---------------------------------------------------------------- automation

void Project::use() {
    if (m_closed)
        raise(2, "The solver project has been closed.");
    // This may replace all models and powers, so look them up after use(), not before.
    reloadIfChangedOnDisk();
}

ModelProject* Project::usedModel(LONG index) {
    use();
    ModelProject* m = model(static_cast<int>(index));
    if (!m)
        QfxThrowOleDispatchException(3, "The solver project has no model project %ld (it has %d).", 0,
                                     static_cast<long>(index), modelCount());
    return m;
}

CString Project::GetFilePathName() {
    use();
    return CString(m_path);
}

BOOL Project::Save() {
    use();
    // Counts attempts, including those that fail below.
    ++solverCounters().saves;
    try {
        save();
        return TRUE;
    } catch (const text::FormatError& e) {
        logMessage(e.what());
        return FALSE;
    }
}

BOOL Project::SaveAs(LPCSTR path) {
    use();
    ++solverCounters().saveAs;
    if (!path || !*path)
        return FALSE;
    try {
        saveAs(path);
        return TRUE;
    } catch (const text::FormatError& e) {
        logMessage(e.what());
        return FALSE;
    }
}

LONG Project::GetModelProjectCount() {
    use();
    return modelCount();
}

IDispatch* Project::GetModelProject(LONG index) {
    use();
    // An index out of range does not raise here, unlike in usedModel; handOut gets null.
    return handOut(model(static_cast<int>(index)));
}

void Project::RemoveModelProject(LONG index) {
    // Called for its checks alone: a closed project or a wrong index raises before the rule for
    // model 0 is applied.
    usedModel(index);
    if (index == 0)
        raise(2, "Model project 0 is the reference model and cannot be removed.");
    removeModel(static_cast<int>(index));
}

// The unnamed flag is accepted for the call's signature and has no effect.
IDispatch* Project::CopyModelProject(LONG source, LPCSTR name, BOOL) {
    use();
    ++solverCounters().modelCopies;
    return handOut(copyModel(static_cast<int>(source), CString(name)));
}

CString Project::ImportInputPowerFile(LPCSTR path, LONG index, BOOL) {
    use();
    try {
        return importInputPowerFile(path ? path : "", static_cast<int>(index));
    } catch (const text::FormatError& e) {
        logMessage(e.what());
        // The method returns a name, so failure is raised to the client, where ImportVQNRBFromFile
        // can return FALSE.
        raise(2, e.what());
    }
}

BOOL Project::ImportVQNRBFromFile(LPCSTR path, LONG index, const VARIANT& worksheets) {
    use();
    std::vector<int> chosen;
    // This is how automation passes an omitted optional argument; it selects all worksheets. An
    // empty array is different: it goes on as an empty list, not as null.
    bool all = worksheets.vt == VT_ERROR && worksheets.scode == DISP_E_PARAMNOTFOUND;
    if (!all) {
        CArray<long, long> indices;
        if (FAILED(VariantToXXXArray(&worksheets, &indices, 1)))
            QfxThrowOleDispatchException(5, "The worksheets are given as an array of 32-bit indices.", 0);
        for (int i = 0; i < indices.GetSize(); ++i)
            chosen.push_back(static_cast<int>(indices[i]));
    }
    try {
        importPrePostFile(path ? path : "", static_cast<int>(index), all ? nullptr : &chosen);
        return TRUE;
    } catch (const text::FormatError& e) {
        logMessage(e.what());
        return FALSE;
    }
}

void Project::UpdateASEAData(LONG index) {
    // Started before usedModel, so a reload from disk falls within the timer's lifetime too.
    SolveTimer timer;
    usedModel(index)->updateAsea();
}

void Project::UpdateHSEAData(LONG index, BOOL insertionLoss) {
    SolveTimer timer;
    usedModel(index)->updateHsea(insertionLoss != FALSE);
}

IDispatch* Project::Add1WInputPowerData(LPCSTR first, LPCSTR second) {
    use();
    return handOut(addOneWattPower(first, second));
}

BOOL Project::IsInputSubsystem(LPCSTR subsystem) {
    use();
    const ModelProject* reference = model(0);
    // Without any model, or for a name model 0 does not have, the answer is FALSE and not an
    // error.
    const Subsystem* s = reference ? reference->subsystem(subsystem) : nullptr;
    return s && s->input ? TRUE : FALSE;
}

void Project::UpdateSelfAdjustingParams() {
    use();
    // Only model 0 has its ASEA and HSEA data derived again; the other models keep theirs until
    // they are updated by index.
    if (ModelProject* reference = model(0))
        reference->finish();
}

} // namespace vq::solver
