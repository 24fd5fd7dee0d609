// A server module: loading it registers "VqTest.Module" and its factory.
#include "platform/ole/DispatchMap.h"
#include "platform/ole/OleObjectFactory.h"

class CModuleObject : public CCmdTarget {
    DECLARE_DYNCREATE(CModuleObject)
public:
    CModuleObject() { EnableAutomation(); }

protected:
    LONG Twice(LONG n) { return 2 * n; }
    DECLARE_DISPATCH_MAP()
    DECLARE_OLECREATE(CModuleObject)
};

IMPLEMENT_DYNCREATE(CModuleObject, CCmdTarget)
// clang-format off
BEGIN_DISPATCH_MAP(CModuleObject, CCmdTarget)
    DISP_FUNCTION(CModuleObject, "Twice", Twice, VT_I4, VTS_I4)
END_DISPATCH_MAP()
// clang-format on
// {0C6D8E21-7A4B-4C2E-9B1D-5E3F2A1C0B9D}
IMPLEMENT_OLECREATE(CModuleObject, "VqTest.Module", 0x0C6D8E21, 0x7A4B, 0x4C2E, 0x9B, 0x1D, 0x5E, 0x3F, 0x2A,
                    0x1C, 0x0B, 0x9D)

namespace {
const bool registered = CModuleObject::factory.Register();
} // namespace
