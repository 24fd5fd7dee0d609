// The server module of "VQN.Application": loading it registers the class
// factory, which makes a new solver instance for every client.
#include "companions/solver/SolverApplication.h"
#include "platform/ole/OleObjectFactory.h"

namespace vq::solver {

namespace {

// {5C0A7E31-9B2D-4F68-A1E4-3D7B90C2F6A8}
const GUID kSolverClassId = {0x5C0A7E31, 0x9B2D, 0x4F68, {0xA1, 0xE4, 0x3D, 0x7B, 0x90, 0xC2, 0xF6, 0xA8}};

COleObjectFactory g_factory(kSolverClassId, RUNTIME_CLASS(SolverApplication), FALSE, "VQN.Application");
const bool g_registered = g_factory.Register();

} // namespace

} // namespace vq::solver
