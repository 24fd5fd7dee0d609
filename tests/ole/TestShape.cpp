/*
 * Implements the test shape and binds automation names to its members. A call arriving through
 * IDispatch is looked up by name or id in the dispatch map, its arguments are converted to the
 * listed VTS types, and the member runs. The square's map names CTestShape as its base, so the
 * shape's entries stay reachable through it. Errors leave the members as dispatch exceptions
 * carrying a code and a text.
 */
#include "tests/ole/TestShape.h"

#include "tests/ole/VariantTesting.h"

IMPLEMENT_DYNCREATE(CTestShape, CCmdTarget)
IMPLEMENT_DYNCREATE(CTestSquare, CTestShape)

int CTestShape::s_alive = 0;

CTestShape::CTestShape() {
    // Without this call the object has no IDispatch to hand out through GetIDispatch.
    EnableAutomation();
    ++s_alive;
}

CTestShape::~CTestShape() {
    --s_alive;
}

BSTR CTestShape::GetName() {
    // Allocates a new BSTR on each call, and ownership passes to the caller.
    return vq::bstrFromUtf8(m_name.str());
}

BSTR CTestShape::GetItem(LONG index) {
    // Valid indices are 0 to 2, the size of m_items; the check must come before the array is
    // touched.
    if (index < 0 || index > 2)
        AfxThrowOleDispatchException(3, "index out of range");
    return vq::bstrFromUtf8(m_items[index].str());
}

void CTestShape::SetItem(LONG index, const CString& value) {
    if (index < 0 || index > 2)
        AfxThrowOleDispatchException(3, "index out of range");
    m_items[index] = value;
}

BOOL CTestShape::Describe(const VARIANT& required, VARIANT* optional) {
    // Keeps the argument as text, so a test can see what the dispatch code passed, such as a
    // missing argument.
    m_lastOptional = CString(testvar::describe(*optional).c_str());
    return required.vt != VT_EMPTY;
}

void CTestShape::Fail(LPCSTR text) {
    AfxThrowOleDispatchException(7, text, 42);
}

// clang-format off
BEGIN_DISPATCH_MAP(CTestShape, CCmdTarget)
    DISP_FUNCTION(CTestShape, "Scale", Scale, VT_R8, VTS_R8 VTS_I4)
    DISP_PROPERTY_EX(CTestShape, "Name", GetName, SetName, VT_BSTR)
    DISP_PROPERTY_EX(CTestShape, "Area", GetArea, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CTestShape, "Secret", GetNotSupported, SetSecret, VT_I4)
    DISP_PROPERTY_NOTIFY(CTestShape, "Size", m_size, OnSizeChanged, VT_R8)
    DISP_PROPERTY_PARAM(CTestShape, "Item", GetItem, SetItem, VT_BSTR, VTS_I4)
    DISP_FUNCTION(CTestShape, "Describe", Describe, VT_BOOL, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTestShape, "Fail", Fail, VT_EMPTY, VTS_BSTR)
    DISP_FUNCTION(CTestShape, "Owner", Owner, VT_I4, VTS_NONE)
    DISP_FUNCTION(CTestShape, "Self", Self, VT_DISPATCH, VTS_NONE)
    DISP_FUNCTION(CTestShape, "Status", Status, VT_ERROR, VTS_NONE)
END_DISPATCH_MAP()
// clang-format on

// clang-format off
BEGIN_INTERFACE_MAP(CTestShape, CCmdTarget)
    INTERFACE_PART(CTestShape, IID_ITestShape, Dispatch)
END_INTERFACE_MAP()
// clang-format on

// clang-format off
BEGIN_DISPATCH_MAP(CTestSquare, CTestShape)
    DISP_PROPERTY(CTestSquare, "Side", m_side, VT_I4)
    DISP_FUNCTION_ID(CTestSquare, "Explicit", 0x103, Explicit, VT_VARIANT, VTS_I2)
    DISP_DEFVALUE(CTestSquare, "Name")
END_DISPATCH_MAP()
// clang-format on
