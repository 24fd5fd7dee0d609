#pragma once
// A small pre/post project for the tests: two worksheets with Japanese part
// names, layers on both edit sides, subsystems with their cavities, and
// leaks with and without widths per band.
#include <string>

#include "companions/vqnrb/PrePostProject.h"

namespace vqtest {

inline vq::vqnrb::Project sampleProject() {
    using namespace vq::vqnrb;
    Project p;
    p.materials = {{"M-01", "フェルト", MaterialKind::Porous, 80},
                   {"M-02", "遮音シート", MaterialKind::Barrier, 2000}};
    p.layerParts = {{"L-100", "インシュレータ"}, {"L-101", "遮音材"}};

    Worksheet dash{"DASH-001", "ダッシュインシュレータ", "1.5", {}, {}, {}};
    dash.layers = {
        {"L-100", "M-01", "FRONT", "20"}, {"L-101", "M-02", "BACK", "3.5"}, {"L-102", "M-01", "FRONT", "10"}};
    dash.subsystems = {{"Dash panel", "Engine room", "2", {"Engine room", "Front cabin"}}};
    Leak hole{"Dash hole", "Dash panel", "0.01", "0.002", "0.05", "1e-4", "1000", "slit", false, {}};
    hole.rows = {{"100", "10", "1", "2", ""}, {"125", "11", "1.5", "2.5", ""}, {"160", "12", "2", "3", ""}};
    dash.leaks = {hole};

    Worksheet floor{"FLR-001", "フロアカーペット", "", {}, {}, {}};
    floor.layers = {{"L-100", "M-01", "BACK", "15"}};
    floor.subsystems = {{"Floor front", "Front cabin", "0", {"Underbody", "Front cabin"}},
                        {"Floor rear", "Rear cabin", "0", {"Rear cabin", "Underbody"}}};
    Leak grommet{"Grommet", "Floor rear", "0.005", "0.004", "0.02", "8e-5", "500", "hole", true, {}};
    grommet.rows = {{"100", "5", "0", "0", "0.004"}, {"125", "5", "0", "0", "0.0041"}};
    floor.leaks = {grommet};

    p.worksheets = {dash, floor};
    return p;
}

} // namespace vqtest
