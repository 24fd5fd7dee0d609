/*
 * Builds new plate trims from the chosen worksheets and hands them to the model once all of them
 * have passed their checks. importPrePost runs one SheetImport per worksheet, and each adds to a
 * shared map keyed by plate name. A mismatch throws a FormatError before the first setTrim, which
 * is why a failed import leaves the model as it was.
 */
#include "companions/solver/PrePostImport.h"

#include <cmath>
#include <map>

#include "companions/solver/ModelProject.h"
#include "companions/solver/TrimDatabase.h"
#include "companions/vqnrb/TextRecords.h"

namespace vq::solver {

namespace {

using text::FormatError;

// Checks and converts one worksheet. It keeps references to the project, the sheet and the model,
// so it must not outlive them; importPrePost uses it as a temporary.
class SheetImport {
public:
    SheetImport(const vqnrb::Project& source, const vqnrb::Worksheet& sheet, const ModelProject& model)
        : m_source(source), m_sheet(sheet), m_model(model) {}

    // Adds what the worksheet puts on its plates to the trims being built.
    void addTo(std::map<std::string, PlateTrim>& trims) const {
        // Checked up front because the loop below picks up a leak only when its shell equals an
        // entry's name; a leak lying elsewhere would be dropped without a word.
        for (const vqnrb::Leak& leak : m_sheet.leaks)
            if (!covers(leak.shell))
                fail("leak \"" + leak.name + "\" lies in \"" + leak.shell +
                     "\", which is none of its subsystems");
        for (const vqnrb::SubsystemEntry& entry : m_sheet.subsystems) {
            const Subsystem* plate = m_model.subsystem(entry.name.c_str());
            if (!plate || !plate->isPlate())
                fail("\"" + entry.name + "\" is no plate of the model");
            // The worksheet may call the plate's other cavity its surface side. The sides are then
            // swapped, and layerOf turns each layer round.
            bool surfaceIsModelSurface = entry.surfaceCavity == plate->surfaceCavity;
            if (!surfaceIsModelSurface && entry.surfaceCavity != plate->otherCavity)
                fail("the surface cavity \"" + entry.surfaceCavity + "\" of \"" + entry.name +
                     "\" is on neither side of the plate");
            // The first chosen worksheet to reach a plate sets both gaps, later ones only append
            // layers and leaks. Sheets with gaps 5 and 8, in that order, leave worksheetGap at 5.
            auto [it, first] = trims.try_emplace(entry.name);
            PlateTrim& trim = it->second;
            if (first) {
                trim.worksheetGap = m_sheet.gap;
                trim.gap = entry.gap;
            }
            for (const vqnrb::Layer& layer : m_sheet.layers)
                trim.layers.push_back(layerOf(layer, surfaceIsModelSurface));
            for (const vqnrb::Leak& leak : m_sheet.leaks)
                if (leak.shell == entry.name)
                    trim.leaks.push_back(leakOf(leak));
        }
    }

private:
    [[noreturn]] void fail(const std::string& message) const {
        throw FormatError("worksheet \"" + m_sheet.partName + "\": " + message);
    }

    bool covers(const std::string& subsystem) const {
        for (const vqnrb::SubsystemEntry& entry : m_sheet.subsystems)
            if (entry.name == subsystem)
                return true;
        return false;
    }

    // A text that must be a number not below 0; an empty text is 0.
    double amount(const std::string& value, const std::string& what) const {
        if (value.empty())
            return 0.0;
        std::optional<double> x = text::parseNumber(value);
        if (!x || *x < 0)
            fail(what + " \"" + value + "\" is no number from 0 up");
        return *x;
    }

    // Edit side FRONT on a sheet whose surface is the plate's other cavity compares true with
    // false, so front becomes false; any other edit side there gives true.
    TrimLayer layerOf(const vqnrb::Layer& layer, bool surfaceIsModelSurface) const {
        const vqnrb::Material* material = m_source.findMaterial(layer.materialNo);
        if (!material)
            fail("layer \"" + layer.partNo + "\" is of material \"" + layer.materialNo +
                 "\", which the project lacks");
        TrimLayer out;
        out.partNo = layer.partNo;
        // A layer part that is not found only leaves partName unset, whereas the material is
        // required because kind and density come from it.
        if (const vqnrb::LayerPart* part = m_source.findLayerPart(layer.partNo))
            out.partName = part->partName;
        out.materialNo = layer.materialNo;
        out.materialName = material->name;
        out.kind = material->kind == vqnrb::MaterialKind::Barrier   ? LayerKind::Barrier
                   : material->kind == vqnrb::MaterialKind::Damping ? LayerKind::Damping
                                                                    : LayerKind::Porous;
        out.density = material->density;
        out.thicknessMm = amount(layer.thickness, "the thickness of layer \"" + layer.partNo + "\"");
        // FRONT faces the worksheet's surface cavity, which is one of the plate's two sides in the model.
        out.front = (layer.editSide == "FRONT") == surfaceIsModelSurface;
        return out;
    }

    LeakParams leakOf(const vqnrb::Leak& leak) const {
        std::string what = "leak \"" + leak.name + "\": ";
        LeakParams out;
        out.name = leak.name;
        out.depth = amount(leak.depth, what + "depth");
        out.width = amount(leak.width, what + "width");
        out.length = amount(leak.length, what + "length");
        out.flowResistance = amount(leak.resistance, what + "flow resistance");
        if (!leak.widthPerFrequency)
            return out;
        // Every band starts at the overall width, which stays where no row matches or the matching
        // row has an empty width.
        out.bandWidths.assign(static_cast<size_t>(kBandCount), out.width);
        for (const vqnrb::LeakRow& row : leak.rows) {
            double f = amount(row.freq, what + "frequency");
            // A row sets the bands whose centre lies within 1 percent of its frequency: for a
            // centre of 1000, 1005 matches and 1020 does not. If several rows match a band, the
            // last one with a width wins. An empty frequency reads as 0 and matches no band.
            for (size_t b = 0; b < static_cast<size_t>(kBandCount); ++b)
                if (std::fabs(f - bandCentres()[b]) <= 0.01 * bandCentres()[b] && !row.width.empty())
                    out.bandWidths[b] = amount(row.width, what + "width per frequency");
        }
        return out;
    }

    const vqnrb::Project& m_source;
    const vqnrb::Worksheet& m_sheet;
    const ModelProject& m_model;
};

} // namespace

void importPrePost(const vqnrb::Project& source, const std::vector<int>* worksheets, ModelProject& model) {
    std::vector<int> chosen;
    // Null means all worksheets, while an empty list means none. The order of the list is the
    // order in which layers are stacked, and an index given twice adds its layers twice.
    if (worksheets) {
        chosen = *worksheets;
    } else {
        for (size_t i = 0; i < source.worksheets.size(); ++i)
            chosen.push_back(static_cast<int>(i));
    }
    std::map<std::string, PlateTrim> trims;
    for (int index : chosen) {
        if (index < 0 || static_cast<size_t>(index) >= source.worksheets.size())
            throw FormatError("the pre/post project has no worksheet " + std::to_string(index) + " (it has " +
                              std::to_string(source.worksheets.size()) + ")");
        SheetImport(source, source.worksheets[static_cast<size_t>(index)], model).addTo(trims);
    }
    // trimsOf is used without a null check because addTo accepts only plates of the model, and the
    // model keeps a trim entry for every plate.
    for (const auto& [plate, trim] : trims)
        model.trimsOf(plate.c_str())->setTrim(trim);
    model.dataChanged();
}

} // namespace vq::solver
