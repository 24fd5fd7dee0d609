/*
 * Turns the text of a pre/post project into its structs and back. The text is split into records
 * first; the reader then checks the header record and files the others one by one. Nesting comes
 * from order alone: a layer, subsystem or leak belongs to the latest worksheet, and a leak row to
 * the latest leak. formatProject therefore writes each parent before its children, and loading and
 * saving wrap these two directions with file access.
 */
#include "companions/vqnrb/PrePostProject.h"

#include <set>

#include "companions/vqnrb/TextRecords.h"

namespace vq::vqnrb {

namespace {

constexpr const char* kMagic = "vqnrb";
constexpr int kVersion = 1;

// The match is exact, so "Porous" with a capital is refused. The words must stay the same as those
// of materialKindName, or written files could not be read back.
MaterialKind parseKind(const text::Record& r, size_t i) {
    const std::string& kind = r.at(i);
    if (kind == "porous")
        return MaterialKind::Porous;
    if (kind == "barrier")
        return MaterialKind::Barrier;
    if (kind == "damping")
        return MaterialKind::Damping;
    r.fail("unknown material kind \"" + text::visibleText(kind) + "\" (porous, barrier or damping)");
}

class Reader {
public:
    explicit Reader(std::string_view text) : m_records(text::parseRecords(text)) {}

    Project read() {
        // Tested first because front() needs at least one record.
        if (m_records.empty())
            throw text::FormatError("the file is empty: a pre/post project starts with \"vqnrb\t1\"");
        const text::Record& head = m_records.front();
        if (head.keyword() != kMagic)
            head.fail("a pre/post project starts with \"vqnrb\t1\"");
        // The field count is checked before the version field is read; the keyword counts as a
        // field, so the header has exactly 2.
        head.expectFields(2, 2);
        if (head.number(1) != kVersion)
            head.fail("version " + head.at(1) + " of the pre/post format is not known");
        for (size_t i = 1; i < m_records.size(); ++i)
            readRecord(m_records[i]);
        // Moves the member out, so a reader serves for a single read.
        return std::move(m_project);
    }

private:
    // Trailing fields that may be empty may also be left out, as an editor drops the tabs at a line's
    // end: the gap of a worksheet, the part name of a layer part, the thickness of a layer, the gap of
    // a subsystem without cavities, the width of a leak row.
    struct Optional {
        const char* keyword;
        size_t given; // fields at least
        size_t full;
    };
    static constexpr Optional kOptional[] = {
        {"worksheet", 3, 4}, {"layerpart", 2, 3}, {"layer", 4, 5}, {"subsystem", 3, 4}, {"leakrow", 5, 6}};

    void readRecord(const text::Record& record) {
        const std::string& k = record.keyword();
        // Stays 0 when the record has no optional tail or is too short even for that. A worksheet
        // with 3 fields is padded to 4 and gets an empty gap; one with 2 is not brought up to 4,
        // and expectFields refuses it.
        size_t full = 0;
        for (const Optional& o : kOptional)
            if (k == o.keyword && record.size() >= o.given)
                full = o.full;
        const text::Record r = record.padded(full);
        if (k == "material") {
            r.expectFields(5, 5);
            // insert reports false for a number already seen. findMaterial returns the first
            // match, so a second definition would never be found.
            if (!m_materials.insert(r.at(1)).second)
                r.fail("material \"" + r.at(1) + "\" is defined twice");
            m_project.materials.push_back({r.at(1), r.at(2), parseKind(r, 3), r.number(4)});
        } else if (k == "layerpart") {
            r.expectFields(3, 3);
            if (!m_layerParts.insert(r.at(1)).second)
                r.fail("layer part \"" + r.at(1) + "\" is defined twice");
            m_project.layerParts.push_back({r.at(1), r.at(2)});
        } else if (k == "worksheet") {
            r.expectFields(4, 4);
            m_project.worksheets.push_back({r.at(1), r.at(2), r.at(3), {}, {}, {}});
        } else if (k == "layer") {
            r.expectFields(5, 5);
            sheet(r).layers.push_back({r.at(1), r.at(2), r.at(3), r.at(4)});
        } else if (k == "subsystem") {
            // The keyword, name, surface cavity and gap make the 4 required fields; whatever
            // follows is a cavity, up to 996 of them.
            r.expectFields(4, 1000);
            if (r.at(1).empty())
                r.fail("a subsystem needs a name");
            SubsystemEntry s{r.at(1), r.at(2), r.at(3), {}};
            // The count check above makes the offset of 4 valid; a record of exactly 4 fields
            // gives an empty cavity list.
            s.cavities.assign(r.fields.begin() + 4, r.fields.end());
            sheet(r).subsystems.push_back(std::move(s));
        } else if (k == "leak") {
            r.expectFields(10, 10);
            // The dimensions stay texts, so a value that is no number passes here; the leak starts
            // without rows, which later records add.
            sheet(r).leaks.push_back(
                {r.at(1), r.at(2), r.at(3), r.at(4), r.at(5), r.at(6), r.at(7), r.at(8), r.flag(9), {}});
        } else if (k == "leakrow") {
            r.expectFields(6, 6);
            Worksheet& ws = sheet(r);
            // A new worksheet starts without leaks, so a row straight after it is refused even
            // when an earlier worksheet has some.
            if (ws.leaks.empty())
                r.fail("\"leakrow\" comes before any \"leak\" of its worksheet");
            ws.leaks.back().rows.push_back({r.at(1), r.at(2), r.at(3), r.at(4), r.at(5)});
        } else {
            r.fail("unknown record \"" + text::visibleText(k) + "\"");
        }
    }

    // The reference points into the worksheet vector and may dangle once another worksheet is
    // added, so it is used only within one record.
    Worksheet& sheet(const text::Record& r) {
        if (m_project.worksheets.empty())
            r.fail("\"" + r.keyword() + "\" comes before any \"worksheet\"");
        return m_project.worksheets.back();
    }

    std::vector<text::Record> m_records;
    Project m_project;
    std::set<std::string> m_materials;
    std::set<std::string> m_layerParts;
};

} // namespace

// Parsing does not check that a layer's material number is defined, so callers must expect null
// here.
const Material* Project::findMaterial(std::string_view number) const {
    for (const Material& m : materials)
        if (m.number == number)
            return &m;
    return nullptr;
}

const LayerPart* Project::findLayerPart(std::string_view partNo) const {
    for (const LayerPart& p : layerParts)
        if (p.partNo == partNo)
            return &p;
    return nullptr;
}

const char* materialKindName(MaterialKind kind) {
    switch (kind) {
    case MaterialKind::Barrier:
        return "barrier";
    case MaterialKind::Damping:
        return "damping";
    // Leaves the switch for the final return, which also answers for a value outside the
    // enumerators.
    case MaterialKind::Porous:
        break;
    }
    return "porous";
}

Project parseProject(std::string_view text) {
    return Reader(text).read();
}

std::string formatProject(const Project& project) {
    std::string out = "# Pre/post project: worksheets with their layers, subsystems and leaks.\n";
    out += text::joinRecord({kMagic, std::to_string(kVersion)});
    for (const Material& m : project.materials)
        out += text::joinRecord(
            {"material", m.number, m.name, materialKindName(m.kind), text::formatNumber(m.density)});
    for (const LayerPart& p : project.layerParts)
        out += text::joinRecord({"layerpart", p.partNo, p.partName});
    for (const Worksheet& ws : project.worksheets) {
        out += text::joinRecord({"worksheet", ws.partNo, ws.partName, ws.gap});
        for (const Layer& l : ws.layers)
            out += text::joinRecord({"layer", l.partNo, l.materialNo, l.editSide, l.thickness});
        for (const SubsystemEntry& s : ws.subsystems) {
            std::vector<std::string> fields{"subsystem", s.name, s.surfaceCavity, s.gap};
            // Cavities go last because their number varies; the reader takes everything from field
            // 4 on as cavities.
            fields.insert(fields.end(), s.cavities.begin(), s.cavities.end());
            out += text::joinRecord(fields);
        }
        for (const Leak& l : ws.leaks) {
            out += text::joinRecord({"leak", l.name, l.shell, l.depth, l.width, l.length, l.area,
                                     l.resistance, l.type, l.widthPerFrequency ? "1" : "0"});
            // Rows are written whatever the per-frequency flag says, so switching it off does not
            // lose them on saving.
            for (const LeakRow& row : l.rows)
                out += text::joinRecord({"leakrow", row.freq, row.tl, row.il1, row.il2, row.width});
        }
    }
    return out;
}

Project loadProject(const std::string& path) {
    try {
        return parseProject(text::readFile(path));
    } catch (const text::FormatError& e) {
        // Rethrown as the same type with the path in front, since the parser sees only text and
        // cannot name the file.
        throw text::FormatError("pre/post project \"" + path + "\": " + e.what());
    }
}

void saveProject(const std::string& path, const Project& project) {
    // The whole text is built before the write begins, so a failure while formatting leaves the
    // existing file untouched.
    text::writeFileAtomically(path, formatProject(project));
}

} // namespace vq::vqnrb
