#pragma once
// One pre/post project open in the tool: the file it was opened from (the
// path text exactly as given), its worksheets, and whether anything changed
// since it was read or saved. Every change goes through the edit functions
// here, which check their indices, mark the project modified and count a
// revision, so that the window can follow what the application changes.
//
// A project whose file was replaced on disk while nothing is unsaved is read
// again at its next use; with unsaved changes the memory wins.
#include <memory>
#include <stdexcept>
#include <string>

#include "companions/vqnrb/PrePostProject.h"
#include "companions/vqnrb/TextRecords.h"

namespace vq::prepost {

// An operation of the tool that cannot be carried out (an index out of
// range, a file that cannot be read or written, a closed project). The
// automation layer hands its text to the client as the member's exception.
class PrePostError : public std::runtime_error {
public:
    explicit PrePostError(const std::string& what) : std::runtime_error(what) {}
};

// The tool's band list: the 21 one-third octaves from 100 Hz to 10 kHz.
constexpr int kBandCount = 21;
double bandCentre(int band);
// The frequency text a leak row of that band gets when the tool adds it ("100", "1250", ...).
std::string bandText(int band);

class PrePostDocument {
public:
    // Reads the file; throws PrePostError with the reader's message.
    explicit PrePostDocument(const std::string& path);

    const std::string& path() const { return m_path; }
    const vqnrb::Project& project() const { return m_project; }
    bool isModified() const { return m_modified; }
    // Counts every change, reload and save.
    uint64_t revision() const { return m_revision; }

    // The project about to be used: read again when its file changed on disk
    // and nothing is unsaved (a file that no longer reads keeps the memory).
    // True when it was read again.
    bool reloadIfChangedOnDisk();
    // Writes the project to its file, whole or not at all; throws PrePostError.
    void save();
    // Writes it to another file, which becomes the project's file; throws PrePostError.
    void saveAs(const std::string& path);

    // Checked lookups; each throws PrePostError naming what is missing.
    const vqnrb::Worksheet& worksheet(int index) const;
    const vqnrb::Layer& layer(int sheet, int layer) const;
    const vqnrb::SubsystemEntry& subsystem(int sheet, int subsystem) const;
    const std::string& subsystemCavity(int sheet, int subsystem, int cavity) const;
    const vqnrb::Leak& leak(int sheet, int leak) const;
    const vqnrb::LeakRow& leakRow(int sheet, int leak, int row) const;

    // Edits; each checks its indices and marks the project modified.
    void setWorksheetGap(int sheet, const std::string& gap);
    void setLayer(int sheet, int layer, const vqnrb::Layer& value);
    // False (and nothing changed) for a layer the worksheet does not have; later layers move down.
    bool deleteLayer(int sheet, int layer);
    void setSubsystemGap(int sheet, int subsystem, const std::string& gap);
    void setSubsystem(int sheet, int subsystem, const vqnrb::SubsystemEntry& value);
    // Replaces a leak's texts and flag; its rows stay.
    void setLeak(int sheet, int leak, const vqnrb::Leak& value);
    void setLeakWidthPerFrequency(int sheet, int leak, bool perFrequency);
    // The width of one band row. A row beyond the leak's last one adds the
    // rows up to it, each with its band's frequency text; rows go up to the
    // tool's band count.
    void setLeakRowWidth(int sheet, int leak, int row, const std::string& width);
    void setLeakRow(int sheet, int leak, int row, const vqnrb::LeakRow& value);

private:
    vqnrb::Worksheet& editSheet(int sheet);
    vqnrb::Leak& editLeak(int sheet, int leak);
    void changed();
    void read();

    std::string m_path;
    vqnrb::Project m_project;
    text::FileStamp m_stamp;
    bool m_modified = false;
    uint64_t m_revision = 0;
};

} // namespace vq::prepost
