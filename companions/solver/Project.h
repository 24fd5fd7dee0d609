#pragma once
// One open solver project (.vqn): its model projects in order (model
// project 0 is the reference model) and its input powers, which every model
// project shows. The project is what a client holds as "ProjectFile".
//
// The file is read when the project is opened and written only by Save and
// SaveAs, whole or not at all. When the file changes on disk while nothing
// is unsaved, the project reads it again at its next use; with unsaved
// changes it keeps what it holds.
#include <string>
#include <vector>

#include "companions/solver/UserData.h"
#include "companions/vqnrb/TextRecords.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/ole/DispatchMap.h"

namespace vq::solver {

class ModelProject;

class Project : public CCmdTarget {
    DECLARE_DYNAMIC(Project)
public:
    Project();
    ~Project() override;

    // Reads a project file; throws vq::text::FormatError for a file that cannot be read or is not a project.
    static Project* open(const std::string& path);

    const std::string& path() const { return m_path; }
    bool isModified() const { return m_modified; }
    void setModified() { m_modified = true; }
    // Writes the file under the project's path or a new one (which becomes
    // the project's path); throws vq::text::FormatError.
    void save();
    void saveAs(const std::string& path);
    // Reads the file again when it changed on disk and nothing is unsaved; true when it did.
    bool reloadIfChangedOnDisk();
    // Lets go of every model and input power; the project answers no more.
    void close();
    bool isClosed() const { return m_closed; }

    int modelCount() const { return static_cast<int>(m_models.size()); }
    ModelProject* model(int index) const;
    // Appends a model, taking the caller's reference.
    void addModel(ModelProject* model);
    // Appends a copy of model source under the name; null for a source out of range.
    ModelProject* copyModel(int source, const CString& name);
    bool removeModel(int index);

    const std::vector<InputPowerData*>& inputPowers() const { return m_powers; }
    // The input power of that name (ASCII case folded), or null.
    InputPowerData* findInputPower(const char* name) const;
    // Adds the input power, or replaces the powers of the one of that name.
    InputPowerData* setInputPower(const CString& name, const PowerTable& powers);
    // Reads an input-power file; its subsystems must be those of model index.
    // Returns the name it is found under. Throws vq::text::FormatError.
    CString importInputPowerFile(const std::string& path, int modelIndex);
    // 1 W in every band into one subsystem: of the two names, the one that
    // names a subsystem of model 0 is the subsystem and the other the data's
    // name; one name for both when they are the same; with neither, a name
    // "1W [subsystem]" gives both. Null when no subsystem can be told.
    InputPowerData* addOneWattPower(const char* first, const char* second);

    // Imports the worksheets of a pre/post project file into a model (all
    // of them when worksheets is null). Throws vq::text::FormatError.
    void importPrePostFile(const std::string& path, int modelIndex, const std::vector<int>* worksheets);

protected:
    CString GetFilePathName();
    BOOL Save();
    BOOL SaveAs(LPCSTR path);
    LONG GetModelProjectCount();
    IDispatch* GetModelProject(LONG index);
    void RemoveModelProject(LONG index);
    IDispatch* CopyModelProject(LONG source, LPCSTR name, BOOL flag);
    CString ImportInputPowerFile(LPCSTR path, LONG index, BOOL flag);
    BOOL ImportVQNRBFromFile(LPCSTR path, LONG index, const VARIANT& worksheets);
    void UpdateASEAData(LONG index);
    void UpdateHSEAData(LONG index, BOOL insertionLoss);
    IDispatch* Add1WInputPowerData(LPCSTR first, LPCSTR second);
    BOOL IsInputSubsystem(LPCSTR subsystem);
    void UpdateSelfAdjustingParams();
    DECLARE_DISPATCH_MAP()

private:
    // Every member starts here: a closed project answers with an error, an open one is brought up to date.
    void use();
    ModelProject* usedModel(LONG index);
    // Moves another project's content into this one (whose own goes).
    void takeContent(Project& other);
    void releaseContent();

    std::string m_path; // exactly as the project was opened or last saved as
    text::FileStamp m_stamp;
    bool m_modified = false;
    bool m_closed = false;
    std::vector<ModelProject*> m_models;   // one reference each
    std::vector<InputPowerData*> m_powers; // one reference each
};

// Writes a line to the solver's log (the standard error stream).
void logMessage(const std::string& message);

} // namespace vq::solver
