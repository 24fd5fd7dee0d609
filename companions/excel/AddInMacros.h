#pragma once
// The macros of the add-in "VQLT2.xla", as native code. Both read the
// results the workflow wrote into "VQLT_DATA" and draw charts from them; both
// draw nothing, rather than fail, where a sheet or a block is missing.
//
// SplPlot(s): on "VQLT_GRAPH", in rows 20s+5 .. 20s+24, one line chart per
// case block of "VQLT_DATA" (N bands in A1; the block of case k has its
// header row at 5 + k(N+3), the case label in J, "Exp" in L and "VQN0" ..
// "VQNs" from M): the band labels of column K as categories, the measured
// and computed level differences as series. Charts of an earlier run of the
// same step are replaced.
//
// VqPlot(L): on "VQLT_OUTPUT", from the evaluation block of model L (the row
// whose column D reads "VQN<L>"): a column chart of the accuracies of models
// L-1 and L per case (columns C and D), titled as the mean relative
// deviation it is (no unit), and one of the improvement ratios (G, and H
// when it has a header).
#include <functional>
#include <string>

namespace vq::excel {

class Workbook;

void splPlot(Workbook& book, int step);
void vqPlot(Workbook& book, int model);

// The native code of a macro name (ASCII letters folded); null when there is none.
std::function<void(Workbook&, int)> findMacro(const std::string& name);

} // namespace vq::excel
