#pragma once
// The solver project file (.vqn) and the input-power file (.txt): text forms
// of our own, documented in companions/solver/FORMAT.md. Neither refers to
// any other file, so a project can be copied and renamed freely. Results are
// never written: a project read again starts without them.
#include <string>
#include <string_view>

#include "companions/solver/UserData.h"

namespace vq::solver {

class Project;

// Reads a project text into an empty project; throws vq::text::FormatError
// naming the line or the model of the first mistake.
void readProjectText(std::string_view text, Project& project);
std::string projectText(const Project& project);

struct InputPowerFile {
    std::string name; // the "name" record, else the file's name without folder and extension
    PowerTable powers;
};
// Reads an input-power text; fallbackName is the name when the text gives none. Throws vq::text::FormatError.
InputPowerFile readInputPowerText(std::string_view text, const std::string& fallbackName);
std::string inputPowerText(const std::string& name, const PowerTable& powers);

} // namespace vq::solver
