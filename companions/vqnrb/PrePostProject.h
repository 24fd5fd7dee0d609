#pragma once
// A pre/post project (.vqnrb): the trim worksheets of a vehicle model, with
// the material and layer-part tables their layers refer to. Read and written
// by the pre/post tool and read by the solver's import. The file format is
// documented in companions/vqnrb/FORMAT.md.
//
// Values that the pre/post tool hands to its clients as texts (thicknesses,
// leak dimensions, gaps, band rows) are kept as the texts they were given;
// their readers decide what is a number.
#include <string>
#include <string_view>
#include <vector>

namespace vq::vqnrb {

// How a material acts in a trim: absorbs sound, blocks it by its mass, or damps the panel it is bonded to.
enum class MaterialKind { Porous, Barrier, Damping };

struct Material {
    std::string number;
    std::string name;
    MaterialKind kind = MaterialKind::Porous;
    double density = 0; // kg/m³
};

// An entry of the layer database: a layer part number and the part's name.
struct LayerPart {
    std::string partNo;
    std::string partName;
};

struct Layer {
    std::string partNo;
    std::string materialNo;
    std::string editSide;  // "FRONT" faces the subsystem's surface cavity; anything else the other cavity
    std::string thickness; // mm
};

// A shell (panel) subsystem that the worksheet's part covers, with the cavities on its sides.
struct SubsystemEntry {
    std::string name;
    std::string surfaceCavity;
    std::string gap;
    std::vector<std::string> cavities;
};

struct LeakRow {
    std::string freq; // Hz
    std::string tl;
    std::string il1;
    std::string il2;
    std::string width; // m; used when the leak's width is given per frequency
};

struct Leak {
    std::string name;
    std::string shell;      // the subsystem the leak pierces
    std::string depth;      // m
    std::string width;      // m
    std::string length;     // m
    std::string area;       // m²
    std::string resistance; // flow resistance, Pa·s/m
    std::string type;
    bool widthPerFrequency = false;
    std::vector<LeakRow> rows;
};

struct Worksheet {
    std::string partNo;
    std::string partName;
    std::string gap;
    std::vector<Layer> layers;
    std::vector<SubsystemEntry> subsystems;
    std::vector<Leak> leaks;
};

struct Project {
    std::vector<Material> materials;
    std::vector<LayerPart> layerParts;
    std::vector<Worksheet> worksheets;

    const Material* findMaterial(std::string_view number) const;
    const LayerPart* findLayerPart(std::string_view partNo) const;
};

const char* materialKindName(MaterialKind kind);

// The project of a file's text; throws vq::text::FormatError naming the line of the first mistake.
Project parseProject(std::string_view text);
std::string formatProject(const Project& project);

// Reads a file; throws vq::text::FormatError.
Project loadProject(const std::string& path);
// Writes the file whole or not at all; throws vq::text::FormatError.
void saveProject(const std::string& path, const Project& project);

} // namespace vq::vqnrb
