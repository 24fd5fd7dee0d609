/*
 * Holds one project in memory, gives access to its parts by index and keeps track of edits. The
 * const accessors check each index and throw PrePostError when it is out of range; most edits
 * reuse them and finish with changed(), which marks the document modified and raises the revision.
 * Loading and saving clear that mark and record the file's stamp, with which
 * reloadIfChangedOnDisk() notices changes made elsewhere.
 */
#include "companions/prepost/PrePostDocument.h"

#include <array>
#include <cstdio>

namespace vq::prepost {

namespace {

// The position is the band number: band 0 is 100, band 3 is 200 and band 20 is 10000.
constexpr std::array<double, kBandCount> kBandCentres = {100,  125,  160,  200,  250,  315,  400,
                                                         500,  630,  800,  1000, 1250, 1600, 2000,
                                                         2500, 3150, 4000, 5000, 6300, 8000, 10000};

// Index i of a list of n things, or an error naming the list.
size_t checked(int i, size_t n, const std::string& what, const std::string& owner) {
    if (i < 0 || static_cast<size_t>(i) >= n)
        throw PrePostError(owner + " has no " + what + " " + std::to_string(i) + " (it has " +
                           std::to_string(n) + ").");
    return static_cast<size_t>(i);
}

std::string sheetName(const vqnrb::Worksheet& ws) {
    return "Worksheet \"" + ws.partName + "\"";
}

std::string leakName(const vqnrb::Leak& leak) {
    return "Leak \"" + leak.name + "\"";
}

} // namespace

// A band outside the table throws std::out_of_range, not PrePostError; a negative one turns into a
// huge size_t and is caught in the same way.
double bandCentre(int band) {
    return kBandCentres.at(static_cast<size_t>(band));
}

std::string bandText(int band) {
    return text::formatNumber(bandCentre(band));
}

PrePostDocument::PrePostDocument(const std::string& path) : m_path(path) {
    read();
}

void PrePostDocument::read() {
    try {
        // The stamp is taken before loading. If the file is written during the load, m_stamp is
        // the older one and the next reload check sees a difference. When loading throws, the old
        // project, stamp and revision stay.
        text::FileStamp stamp = text::fileStamp(m_path);
        m_project = vqnrb::loadProject(m_path);
        m_stamp = stamp;
    } catch (const text::FormatError& e) {
        throw PrePostError(e.what());
    }
    m_modified = false;
    ++m_revision;
}

bool PrePostDocument::reloadIfChangedOnDisk() {
    // Unsaved edits take precedence over the disk, since reading again would discard them.
    if (m_modified || text::fileStamp(m_path) == m_stamp)
        return false;
    try {
        read();
    } catch (const PrePostError& e) {
        // Another program is perhaps still writing it: go on with what was read before.
        std::fprintf(stderr, "The pre/post project was changed on disk but cannot be read again: %s\n",
                     e.what());
        // Recording the stamp of the unreadable state keeps later calls from trying the same
        // content again; the next write to the file changes the stamp and leads to a new attempt.
        m_stamp = text::fileStamp(m_path);
        return false;
    }
    return true;
}

void PrePostDocument::save() {
    saveAs(m_path);
}

void PrePostDocument::saveAs(const std::string& path) {
    try {
        vqnrb::saveProject(path, m_project);
    } catch (const text::FormatError& e) {
        throw PrePostError(e.what());
    }
    // Reached only when the save succeeded, so after a failed one the document keeps its path and
    // its modified mark.
    m_path = path;
    m_stamp = text::fileStamp(path);
    m_modified = false;
    ++m_revision;
}

void PrePostDocument::changed() {
    m_modified = true;
    ++m_revision;
}

// This and the accessors below return references into m_project. A reload replaces the project and
// an edit can move list elements, so a caller should not hold them across either.
const vqnrb::Worksheet& PrePostDocument::worksheet(int index) const {
    return m_project.worksheets[checked(index, m_project.worksheets.size(), "worksheet", "The project")];
}

const vqnrb::Layer& PrePostDocument::layer(int sheet, int layer) const {
    const vqnrb::Worksheet& ws = worksheet(sheet);
    return ws.layers[checked(layer, ws.layers.size(), "layer", sheetName(ws))];
}

const vqnrb::SubsystemEntry& PrePostDocument::subsystem(int sheet, int subsystem) const {
    const vqnrb::Worksheet& ws = worksheet(sheet);
    return ws.subsystems[checked(subsystem, ws.subsystems.size(), "subsystem", sheetName(ws))];
}

const std::string& PrePostDocument::subsystemCavity(int sheet, int subsystem, int cavity) const {
    const vqnrb::SubsystemEntry& s = this->subsystem(sheet, subsystem);
    return s.cavities[checked(cavity, s.cavities.size(), "cavity", "Subsystem \"" + s.name + "\"")];
}

const vqnrb::Leak& PrePostDocument::leak(int sheet, int leak) const {
    const vqnrb::Worksheet& ws = worksheet(sheet);
    return ws.leaks[checked(leak, ws.leaks.size(), "leak", sheetName(ws))];
}

const vqnrb::LeakRow& PrePostDocument::leakRow(int sheet, int leak, int row) const {
    const vqnrb::Leak& l = this->leak(sheet, leak);
    return l.rows[checked(row, l.rows.size(), "frequency row", leakName(l))];
}

// m_project itself is not const, so the const added by the accessor may be cast away, and the
// range check is written only once. The caller has to call changed() after its edit.
vqnrb::Worksheet& PrePostDocument::editSheet(int sheet) {
    return const_cast<vqnrb::Worksheet&>(worksheet(sheet));
}

vqnrb::Leak& PrePostDocument::editLeak(int sheet, int leak) {
    return const_cast<vqnrb::Leak&>(this->leak(sheet, leak));
}

void PrePostDocument::setWorksheetGap(int sheet, const std::string& gap) {
    editSheet(sheet).gap = gap;
    changed();
}

void PrePostDocument::setLayer(int sheet, int layer, const vqnrb::Layer& value) {
    const_cast<vqnrb::Layer&>(this->layer(sheet, layer)) = value;
    changed();
}

bool PrePostDocument::deleteLayer(int sheet, int layer) {
    vqnrb::Worksheet& ws = editSheet(sheet);
    // A layer out of range gives false and leaves the document unmarked, whereas a wrong sheet
    // index has already thrown in editSheet.
    if (layer < 0 || static_cast<size_t>(layer) >= ws.layers.size())
        return false;
    ws.layers.erase(ws.layers.begin() + layer);
    changed();
    return true;
}

void PrePostDocument::setSubsystemGap(int sheet, int subsystem, const std::string& gap) {
    const_cast<vqnrb::SubsystemEntry&>(this->subsystem(sheet, subsystem)).gap = gap;
    changed();
}

void PrePostDocument::setSubsystem(int sheet, int subsystem, const vqnrb::SubsystemEntry& value) {
    const_cast<vqnrb::SubsystemEntry&>(this->subsystem(sheet, subsystem)) = value;
    changed();
}

void PrePostDocument::setLeak(int sheet, int leak, const vqnrb::Leak& value) {
    vqnrb::Leak& l = editLeak(sheet, leak);
    // The rows are set aside and put back, so the leak takes over everything from value except its
    // frequency rows; those are edited through setLeakRow and setLeakRowWidth.
    std::vector<vqnrb::LeakRow> rows = std::move(l.rows);
    l = value;
    l.rows = std::move(rows);
    changed();
}

void PrePostDocument::setLeakWidthPerFrequency(int sheet, int leak, bool perFrequency) {
    editLeak(sheet, leak).widthPerFrequency = perFrequency;
    changed();
}

void PrePostDocument::setLeakRowWidth(int sheet, int leak, int row, const std::string& width) {
    vqnrb::Leak& l = editLeak(sheet, leak);
    // An existing row is accepted whatever its number, a new one only below kBandCount. The test
    // comes before any row is added, so a refused call changes nothing.
    if (row < 0 || (static_cast<size_t>(row) >= l.rows.size() && row >= kBandCount))
        throw PrePostError(leakName(l) + " has no frequency row " + std::to_string(row) + " (it has " +
                           std::to_string(l.rows.size()) + "; rows can be added up to the " +
                           std::to_string(kBandCount) + " bands).");
    // Fills the gap up to the wanted row, each new row taking the centre of its own band: with 3
    // rows and row 5, rows 3, 4 and 5 are added for 200, 250 and 315, and only row 5 gets the
    // width.
    while (l.rows.size() <= static_cast<size_t>(row)) {
        vqnrb::LeakRow added;
        added.freq = bandText(static_cast<int>(l.rows.size()));
        l.rows.push_back(std::move(added));
    }
    l.rows[static_cast<size_t>(row)].width = width;
    changed();
}

void PrePostDocument::setLeakRow(int sheet, int leak, int row, const vqnrb::LeakRow& value) {
    const_cast<vqnrb::LeakRow&>(leakRow(sheet, leak, row)) = value;
    changed();
}

} // namespace vq::prepost
