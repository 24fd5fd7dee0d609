#pragma once
// Import of pre/post worksheets into a model project: every plate that a
// chosen worksheet covers gets that worksheet's layers (on the side its edit
// side names), gaps and leaks in place of the trim it had; plates that no
// chosen worksheet covers keep theirs. When several chosen worksheets cover
// one plate, their layers and leaks are put together in worksheet order.
//
// The worksheets must agree with the model: each subsystem a plate of the
// model, its surface cavity one of the plate's sides, each layer's material
// in the project's material table, each leak in one of the worksheet's
// subsystems, every number a number. Nothing is changed when they do not.
#include <vector>

#include "companions/vqnrb/PrePostProject.h"

namespace vq::solver {

class ModelProject;

// worksheets: the 0-based worksheet indices to import, null for all. Throws vq::text::FormatError.
void importPrePost(const vqnrb::Project& source, const std::vector<int>* worksheets, ModelProject& model);

} // namespace vq::solver
