/*
 * Turns a solver project or an input power into lines of tab-separated records and reads such text
 * back. Reading is one pass over the parsed records: input powers go into the project as they end,
 * while the records of a model are gathered in a ModelBlock and become a ModelProject when the
 * next model starts or the text ends. Writing follows the order the reader insists on, with owners
 * ahead of the records that attach to them. Both directions address fields by position, so a
 * change to a record's layout has to be made in its reader and its writer together. Mistakes in
 * the text are thrown as FormatError.
 */
#include "companions/solver/ProjectFile.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "companions/solver/ModelProject.h"
#include "companions/solver/Project.h"
#include "companions/solver/SeaData.h"
#include "companions/solver/TrimDatabase.h"
#include "companions/vqnrb/TextRecords.h"

namespace vq::solver {

namespace {

using text::FormatError;
using text::Record;

constexpr const char* kProjectMagic = "vqn";
constexpr const char* kPowerMagic = "vqn-input-power";
// Written into both kinds of file and the only version checkVersion accepts, so raising it shuts
// out existing files unless the check is widened too. The error texts there spell the 1 out
// themselves.
constexpr int kVersion = 1;

std::vector<std::string> spectrumFields(const Spectrum& s) {
    std::vector<std::string> out;
    for (double x : s)
        out.push_back(text::formatNumber(x));
    return out;
}

std::string record(std::vector<std::string> fields) {
    return text::joinRecord(fields);
}

// The fields are taken by value because the band values are appended to them: "power" and a
// subsystem name followed by 21 bands make a record of 23 fields.
std::string record(std::vector<std::string> fields, const Spectrum& values) {
    std::vector<std::string> v = spectrumFields(values);
    fields.insert(fields.end(), v.begin(), v.end());
    return text::joinRecord(fields);
}

// Band b comes from field first + b, so a "power" record read with first = 2 has its bands in
// fields 2 to 22. Callers run expectValues beforehand, which reports a wrong number of values for
// the whole record.
Spectrum readSpectrum(const Record& r, size_t first) {
    Spectrum s;
    for (size_t b = 0; b < s.size(); ++b)
        s[b] = r.number(first + b);
    return s;
}

// Looks at the first record only; the callers start their own loops at record 1. The keyword is
// compared before the field count, so a file of another kind is told what it should start with and
// not that its fields are wrong.
void checkVersion(const std::vector<Record>& records, const char* magic, const char* what) {
    if (records.empty())
        throw FormatError(std::string("the file is empty: ") + what + " starts with \"" + magic + "\t1\"");
    const Record& head = records.front();
    if (head.keyword() != magic)
        head.fail(std::string(what) + " starts with \"" + magic + "\t1\"");
    head.expectFields(2, 2);
    if (head.number(1) != kVersion)
        head.fail("version " + head.at(1) + " of the format is not known");
}

// The spelling must match exactly, in lower case. It is the inverse of layerKindName, so a new
// kind needs an entry in both.
LayerKind layerKind(const Record& r, size_t i) {
    const std::string& k = r.at(i);
    if (k == "porous")
        return LayerKind::Porous;
    if (k == "barrier")
        return LayerKind::Barrier;
    if (k == "damping")
        return LayerKind::Damping;
    r.fail("unknown layer kind \"" + text::visibleText(k) + "\" (porous, barrier or damping)");
}

const char* layerKindName(LayerKind kind) {
    switch (kind) {
    case LayerKind::Barrier:
        return "barrier";
    case LayerKind::Damping:
        return "damping";
    // Porous leaves the switch and shares the return below it, which also gives a value outside
    // the enumeration a name the reader knows.
    case LayerKind::Porous:
        break;
    }
    return "porous";
}

// Zero is allowed, so a subsystem may be listed without being excited in some bands or at all.
void checkPowers(const Record& r, const Spectrum& watts) {
    for (double w : watts)
        if (w < 0)
            r.fail("an input power cannot be negative");
}

// The records of one model project, gathered until the block ends, then built into the model.
class ModelBlock {
public:
    explicit ModelBlock(const Record& head) : m_line(head.line), m_name(head.at(1)) {}

    // Only collects and checks what a single record can show; names of other subsystems are looked
    // up in build(). A trim may therefore stand ahead of its plate, but "layer" and "leak" need an
    // earlier "trim", and "tdlf" an earlier "userdata".
    void add(const Record& record) {
        const std::string& k = record.keyword();
        // A trim's gaps may both be empty, and then left out with the tabs at the line's end.
        const Record r = k == "trim" && record.size() >= 2 ? record.padded(4) : record;
        if (k == "cavity")
            addCavity(r);
        else if (k == "plate")
            addPlate(r);
        else if (k == "linejunction") {
            r.expectFields(4, 4);
            m_model.lineJunctions.push_back({r.at(1), r.at(2), r.number(3)});
        } else if (k == "opening") {
            r.expectFields(4, 4);
            m_model.openings.push_back({r.at(1), r.at(2), r.number(3)});
        } else if (k == "trim") {
            r.expectFields(4, 4);
            // insert() reports false for a plate already seen. Without this check build() would
            // let the later trim overwrite the earlier one, layers and leaks included.
            if (!m_trimmed.insert(r.at(1)).second)
                r.fail("plate \"" + r.at(1) + "\" has two trims");
            m_trims.push_back({r.at(1), {}, r.line});
            m_trims.back().trim.worksheetGap = r.at(2);
            m_trims.back().trim.gap = r.at(3);
        } else if (k == "layer")
            addLayer(r);
        else if (k == "leak")
            addLeak(r);
        else if (k == "clfmag") {
            r.expectValues(3, kBandCount, "band");
            m_mags.push_back({r, readSpectrum(r, 3)});
        } else if (k == "userdata") {
            r.expectFields(2, 2);
            if (r.at(1).empty())
                r.fail("a user-defined data set needs a name");
            // Opens a new set, which takes the "tdlf" records that follow until the next
            // "userdata". A set with no functions is kept.
            m_userData.push_back({r.at(1), {}});
        } else if (k == "tdlf") {
            r.expectValues(2, kBandCount, "band");
            if (m_userData.empty())
                r.fail("\"tdlf\" comes before any \"userdata\"");
            m_userData.back().functions.push_back({r, readSpectrum(r, 2)});
        } else if (k == "tdlfoverride") {
            r.expectValues(2, kBandCount, "band");
            // Belongs to the model itself and not to the last "userdata", so it can stand anywhere
            // in the block.
            m_overrides.push_back({r, readSpectrum(r, 2)});
        } else
            r.fail("unknown record \"" + text::visibleText(k) + "\"");
    }

    // Builds in two stages: the plain SeaModel is completed and validated first, then the
    // ModelProject is made from it and given what can only be set on the finished object. The
    // caller receives one reference, which readProjectText hands on to addModel.
    ModelProject* build() const {
        SeaModel model = m_model;
        // Trims run parallel to the subsystems: the trim of subsystem 3 is trims[3], and cavities
        // or untrimmed plates keep an empty one. The list can be sized only now that the number of
        // subsystems is final.
        model.trims.resize(model.subsystems.size());
        for (const TrimBlock& t : m_trims) {
            int p = model.indexOf(t.plate);
            if (p < 0 || !model.subsystems[static_cast<size_t>(p)].isPlate())
                fail("line " + std::to_string(t.line) + ": the trim names \"" + t.plate +
                     "\", which is no plate");
            model.trims[static_cast<size_t>(p)] = t.trim;
        }
        // Runs after the trims are in place, so they are part of what is validated, and before a
        // ModelProject exists.
        if (std::string error = validateModel(model); !error.empty())
            fail(error);
        // The deleter gives back the reference if one of the steps below throws; made.release() at
        // the end passes it to the caller instead.
        auto made = std::unique_ptr<ModelProject, void (*)(ModelProject*)>(
            new ModelProject(CString(m_name), model), [](ModelProject* m) { m->InternalRelease(); });
        for (const auto& [r, factors] : m_mags) {
            // Both names are checked before the lookup, so a misspelt subsystem is reported with
            // the line of its own record.
            known(model, r, 1);
            known(model, r, 2);
            made->asea()->magnification(CString(r.at(1)), CString(r.at(2)))->setFactors(factors);
        }
        for (const UserDataBlock& u : m_userData) {
            UserData* data = made->addUserData(CString(u.name));
            for (const auto& [r, values] : u.functions) {
                known(model, r, 1);
                CQoDlfFunc* f = data->tdlfFunction(r.at(1).c_str(), true);
                for (int b = 0; b < kBandCount; ++b)
                    f->DataValue(static_cast<UINT>(b)) = values[static_cast<size_t>(b)];
            }
        }
        for (const auto& [r, tdlf] : m_overrides) {
            known(model, r, 1);
            made->setTdlfOverride(r.at(1), tdlf);
        }
        // Comes last, once the magnifications, user data and overrides have all been applied.
        made->finish();
        return made.release();
    }

private:
    struct TrimBlock {
        std::string plate;
        PlateTrim trim;
        int line;
    };
    // The Record is kept beside its values because names are checked only in build(), where r.fail
    // still has to point at the right line.
    struct UserDataBlock {
        std::string name;
        std::vector<std::pair<Record, Spectrum>> functions;
    };

    [[noreturn]] void fail(const std::string& message) const {
        throw FormatError("model project \"" + m_name + "\" (line " + std::to_string(m_line) +
                          "): " + message);
    }

    static void known(const SeaModel& model, const Record& r, size_t field) {
        if (model.indexOf(r.at(field)) < 0)
            r.fail("\"" + r.at(field) + "\" is no subsystem of the model");
    }

    // The field order is that of the "cavity" record in writeModel: name, volume, surface,
    // absorption, input flag; with the keyword that makes 6.
    void addCavity(const Record& r) {
        r.expectFields(6, 6);
        Subsystem s;
        s.name = r.at(1);
        s.kind = SubsystemKind::Cavity;
        s.volume = r.number(2);
        s.surface = r.number(3);
        s.absorption = r.number(4);
        s.input = r.flag(5);
        m_model.subsystems.push_back(s);
    }

    // Takes the 11 fields in the order writeModel puts them out. The two cavity names are stored
    // as text without a lookup, since those cavities may come later in the block.
    void addPlate(const Record& r) {
        r.expectFields(11, 11);
        Subsystem s;
        s.name = r.at(1);
        s.kind = SubsystemKind::Plate;
        s.area = r.number(2);
        s.thickness = r.number(3);
        s.density = r.number(4);
        s.youngsModulus = r.number(5);
        s.poisson = r.number(6);
        s.dlf = r.number(7);
        s.surfaceCavity = r.at(8);
        s.otherCavity = r.at(9);
        s.input = r.flag(10);
        m_model.subsystems.push_back(s);
    }

    // Layers and leaks carry no plate name and go to the latest trim. The reference points into
    // m_trims, so it must be used before another trim is appended.
    PlateTrim& lastTrim(const Record& r) {
        if (m_trims.empty())
            r.fail("\"" + r.keyword() + "\" comes before any \"trim\"");
        return m_trims.back().trim;
    }

    // Layers are appended in file order and writeModel keeps that order, so a saved and reread
    // trim has the same sequence.
    void addLayer(const Record& r) {
        r.expectFields(9, 9);
        if (r.at(1) != "front" && r.at(1) != "back")
            r.fail("a layer's side is \"front\" or \"back\"");
        TrimLayer l;
        l.front = r.at(1) == "front";
        l.partNo = r.at(2);
        l.partName = r.at(3);
        l.materialNo = r.at(4);
        l.materialName = r.at(5);
        l.kind = layerKind(r, 6);
        l.density = r.number(7);
        l.thicknessMm = r.number(8);
        lastTrim(r).layers.push_back(l);
    }

    // The band widths are all or nothing: 6 fields leave bandWidths empty, 27 fields fill it with
    // 21 values, and a count in between, such as 10, is refused by expectValues.
    void addLeak(const Record& r) {
        if (r.size() < 6)
            r.expectFields(6, 6 + kBandCount);
        if (r.size() > 6)
            r.expectValues(6, kBandCount, "band width");
        LeakParams l;
        l.name = r.at(1);
        l.depth = r.number(2);
        l.width = r.number(3);
        l.length = r.number(4);
        l.flowResistance = r.number(5);
        if (r.size() > 6) {
            Spectrum w = readSpectrum(r, 6);
            l.bandWidths.assign(w.begin(), w.end());
        }
        lastTrim(r).leaks.push_back(l);
    }

    int m_line;
    std::string m_name;
    SeaModel m_model; // subsystems, junctions and openings
    std::vector<TrimBlock> m_trims;
    std::set<std::string> m_trimmed;
    std::vector<std::pair<Record, Spectrum>> m_mags;
    std::vector<UserDataBlock> m_userData;
    std::vector<std::pair<Record, Spectrum>> m_overrides;
};

// Writes the block so that ModelBlock can take it in again: each trim precedes its layers and
// leaks, and each user data set its functions, because the reader attaches those to the latest
// owner.
void writeModel(std::string& out, const ModelProject& m) {
    out += record({"modelproject", m.GetName().str()});
    for (const Subsystem& s : m.subsystems()) {
        if (s.isPlate())
            out += record({"plate", s.name, text::formatNumber(s.area), text::formatNumber(s.thickness),
                           text::formatNumber(s.density), text::formatNumber(s.youngsModulus),
                           text::formatNumber(s.poisson), text::formatNumber(s.dlf), s.surfaceCavity,
                           s.otherCavity, s.input ? "1" : "0"});
        else
            out += record({"cavity", s.name, text::formatNumber(s.volume), text::formatNumber(s.surface),
                           text::formatNumber(s.absorption), s.input ? "1" : "0"});
    }
    for (const LineJunction& j : m.lineJunctions())
        out += record({"linejunction", j.first, j.second, text::formatNumber(j.length)});
    for (const Opening& o : m.openings())
        out += record({"opening", o.first, o.second, text::formatNumber(o.area)});
    for (const Subsystem& s : m.subsystems()) {
        if (!s.isPlate())
            continue;
        // A plate whose trim holds nothing gets no record; build() gives it the same empty trim
        // when the text is read.
        PlateTrim t = m.trimsOf(s.name.c_str())->trimWithLeaks();
        if (t.layers.empty() && t.leaks.empty() && t.gap.empty() && t.worksheetGap.empty())
            continue;
        out += record({"trim", s.name, t.worksheetGap, t.gap});
        for (const TrimLayer& l : t.layers)
            out += record({"layer", l.front ? "front" : "back", l.partNo, l.partName, l.materialNo,
                           l.materialName, layerKindName(l.kind), text::formatNumber(l.density),
                           text::formatNumber(l.thicknessMm)});
        for (const LeakParams& l : t.leaks) {
            std::vector<std::string> fields{"leak",
                                            l.name,
                                            text::formatNumber(l.depth),
                                            text::formatNumber(l.width),
                                            text::formatNumber(l.length),
                                            text::formatNumber(l.flowResistance)};
            // With no band widths the record ends after the flow resistance, the short form
            // addLeak accepts.
            for (double w : l.bandWidths)
                fields.push_back(text::formatNumber(w));
            out += record(fields);
        }
    }
    for (const ClfMagFunc* mag : m.asea()->magnifications())
        out += record({"clfmag", mag->first().str(), mag->second().str()}, mag->factors());
    for (const UserData* u : m.userDataSets()) {
        out += record({"userdata", u->GetName().str()});
        for (const CQoDlfFunc* f : u->tdlfFunctions()) {
            // The reader demands a value for every band, so a function with fewer data is filled
            // up with zeros and data beyond the last band are left out.
            Spectrum values = filledSpectrum(0);
            for (UINT b = 0; b < f->GetDataCount() && b < static_cast<UINT>(kBandCount); ++b)
                values[b] = f->DataValue(b);
            out += record({"tdlf", f->GetSubsystem().str()}, values);
        }
    }
    for (const auto& [subsystem, tdlf] : m.tdlfOverrides())
        out += record({"tdlfoverride", subsystem}, tdlf);
}

} // namespace

// Works as a small state machine: power is set while an "inputpower" is open, block while a model
// is. An open item is stored only when the next one begins or the text ends, so a mistake in a
// model as a whole surfaces at that point. Nothing is undone on a throw: powers and models stored
// by then stay in the project, which the caller should not go on using.
void readProjectText(std::string_view content, Project& project) {
    std::vector<Record> records = text::parseRecords(content);
    checkVersion(records, kProjectMagic, "a solver project");
    std::set<std::string> powerNames;
    std::unique_ptr<ModelBlock> block;
    InputPowerData* power = nullptr;
    PowerTable powers;
    // Hands over the gathered table in one go, replacing the empty one the power was created with.
    // It does nothing when no power is open, so it can be called at every boundary.
    auto endPower = [&] {
        if (power)
            power->setPowers(powers);
        power = nullptr;
        powers.clear();
    };
    auto endModel = [&] {
        if (block)
            project.addModel(block->build());
        block.reset();
    };
    for (size_t i = 1; i < records.size(); ++i) {
        const Record& r = records[i];
        const std::string& k = r.keyword();
        if (k == "inputpower") {
            r.expectFields(2, 2);
            if (block)
                r.fail("input powers come before the model projects");
            endPower();
            // setInputPower replaces the powers of an existing name, so a repeated name would
            // silently lose the earlier table. Names are compared folded, as findInputPower does:
            // "Engine" and "ENGINE" clash.
            if (r.at(1).empty() || !powerNames.insert(foldedName(r.at(1).c_str())).second)
                r.fail("an input power needs a name of its own");
            power = project.setInputPower(CString(r.at(1)), {});
        } else if (k == "power") {
            r.expectValues(2, kBandCount, "band");
            if (!power || block)
                r.fail("\"power\" belongs to an \"inputpower\"");
            powers.emplace_back(r.at(1), readSpectrum(r, 2));
            checkPowers(r, powers.back().second);
        } else if (k == "modelproject") {
            r.expectFields(2, 2);
            // Closes the last input power or the previous model before the new block opens. Models
            // are thus added in file order, and the first becomes model 0.
            endPower();
            endModel();
            block = std::make_unique<ModelBlock>(r);
        } else if (block) {
            block->add(r);
        } else {
            r.fail("\"" + text::visibleText(k) + "\" comes before any \"modelproject\"");
        }
    }
    // No record follows the last item to close it, so it is stored here; the model count is right
    // only after that.
    endPower();
    endModel();
    if (project.modelCount() == 0)
        throw FormatError("a solver project needs at least one model project");
}

// Input powers go out ahead of the models because the reader refuses them after the first
// "modelproject". The magic must be the first record, so reading relies on parseRecords giving
// none for the "#" line.
std::string projectText(const Project& project) {
    std::string out =
        "# Solver project: input powers, then model projects (the first is the reference model).\n";
    out += record({kProjectMagic, std::to_string(kVersion)});
    for (const InputPowerData* p : project.inputPowers()) {
        out += record({"inputpower", p->GetName().str()});
        for (const auto& [subsystem, watts] : p->powers())
            out += record({"power", subsystem}, watts);
    }
    for (int i = 0; i < project.modelCount(); ++i)
        writeModel(out, *project.model(i));
    return out;
}

// The records after the head may come in any order, and "bands" may be missing. Subsystem names
// are only checked for repeats here, not against a model.
InputPowerFile readInputPowerText(std::string_view content, const std::string& fallbackName) {
    std::vector<Record> records = text::parseRecords(content);
    checkVersion(records, kPowerMagic, "an input-power file");
    InputPowerFile file;
    file.name = fallbackName;
    std::set<std::string> subsystems;
    bool named = false;
    for (size_t i = 1; i < records.size(); ++i) {
        const Record& r = records[i];
        if (r.keyword() == "name") {
            r.expectFields(2, 2);
            if (named)
                r.fail("the input power is named twice");
            named = true;
            file.name = r.at(1);
        } else if (r.keyword() == "bands") {
            r.expectValues(1, kBandCount, "band");
            // The centres are compared and not stored. The tolerance is relative, to allow for
            // rounding in the text: at 1000 Hz it is 0.001 Hz, so 1000.0005 passes and 1000.01
            // fails.
            for (size_t b = 0; b < static_cast<size_t>(kBandCount); ++b)
                if (std::fabs(r.number(1 + b) - bandCentres()[b]) > 1e-6 * bandCentres()[b])
                    r.fail("the bands are the 21 one-third octaves from 100 to 10000 Hz");
        } else if (r.keyword() == "power") {
            r.expectValues(2, kBandCount, "band");
            if (!subsystems.insert(r.at(1)).second)
                r.fail("subsystem \"" + r.at(1) + "\" has two power lines");
            file.powers.emplace_back(r.at(1), readSpectrum(r, 2));
            checkPowers(r, file.powers.back().second);
        } else {
            r.fail("unknown record \"" + text::visibleText(r.keyword()) + "\"");
        }
    }
    // Catches an empty name from the record as well as an empty fallback.
    if (file.name.empty())
        throw FormatError("the input power has no name");
    // Counts lines, not watts: a single "power" line of zeros is enough to pass.
    if (file.powers.empty())
        throw FormatError("the input power \"" + file.name + "\" excites no subsystem");
    return file;
}

// The text can be read back only if the name is not empty and there is at least one power, as
// readInputPowerText demands both.
std::string inputPowerText(const std::string& name, const PowerTable& powers) {
    std::string out = "# Input power: W per one-third-octave band into each subsystem.\n";
    out += record({kPowerMagic, std::to_string(kVersion)});
    out += record({"name", name});
    std::vector<std::string> bands{"bands"};
    for (double f : bandCentres())
        bands.push_back(text::formatNumber(f));
    out += record(bands);
    for (const auto& [subsystem, watts] : powers)
        out += record({"power", subsystem}, watts);
    return out;
}

} // namespace vq::solver
