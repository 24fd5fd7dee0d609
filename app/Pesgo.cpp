/*
 * Turns typed C++ calls into automation calls on the chart control. Arguments travel through
 * variable argument lists, so nothing checks them at compile time: each cast must agree with the
 * variant type or the VTS entry at the same position. Plain properties go through SetProperty,
 * while indexed ones and methods go through InvokeHelper with a parameter list.
 */
#include "app/Pesgo.h"

#include <cfloat>

#include "platform/controls/PesgoChart.h"
#include "platform/ole/DispatchMap.h"

IMPLEMENT_DYNCREATE(CPesgo, CWnd)

namespace {

// The value type of each property id the application puts.
VARTYPE propertyType(DISPID id) {
    // An id not listed here is sent as a 32-bit integer, so a new boolean or short property needs
    // its own case.
    switch (id) {
    case 0x3:
    case 0x2C:
    case 0x40:
    case 0x42:
    case 0x100:
    case 0x118:
    case 0x15F:
    case 0x160:
    case 0x1B6:
        return VT_BOOL;
    case 0xC3:
        return VT_I2;
    default:
        return VT_I4;
    }
}

} // namespace

CPesgo::CPesgo() = default;

CPesgo::~CPesgo() = default;

BOOL CPesgo::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                    UINT nID, CCreateContext*) {
    // The window class has to be registered before CreateEx can find it by name.
    vq::registerPesgoClass();
    return CreateEx(0, vq::kPesgoClassId, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

double CPesgo::PointValue(double value) {
    // Exact zero becomes the smallest positive normal float, which unlike a smaller double
    // survives the narrowing to VTS_R4; other values pass unchanged.
    return value == 0.0 ? static_cast<double>(FLT_MIN) : value;
}

void CPesgo::PutProperty(DISPID id, long value) {
    switch (propertyType(id)) {
    case VT_BOOL:
        SetProperty(id, VT_BOOL, value != 0 ? TRUE : FALSE);
        break;
    case VT_I2:
        // The value is cut to 16 bits and then widened for the variable argument list, so 40000
        // arrives as -25536.
        SetProperty(id, VT_I2, static_cast<int>(static_cast<short>(value)));
        break;
    default:
        SetProperty(id, VT_I4, static_cast<int>(value));
        break;
    }
}

void CPesgo::PutTextProperty(DISPID id, LPCSTR text) {
    SetProperty(id, VT_BSTR, text ? text : "");
}

void CPesgo::PutPointValue(DISPID id, long series, long point, double value) {
    // The two indexes come first and the value being put comes last. VTS_R4 is still passed as a
    // double, because variable arguments promote float.
    static const BYTE params[] = VTS_I4 VTS_I4 VTS_R4;
    InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, static_cast<int>(series),
                 static_cast<int>(point), PointValue(value));
}

void CPesgo::PutSeriesText(DISPID id, short series, LPCSTR text) {
    static const BYTE params[] = VTS_I2 VTS_BSTR;
    InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, static_cast<int>(series),
                 text ? text : "");
}

void CPesgo::PutIndexedProperty(DISPID id, short index, long value) {
    // This property takes a 16-bit value, the others put through here a 32-bit one, so the
    // parameter list has to be chosen by id.
    if (id == vq::pesgo::kAxisSubsets) {
        static const BYTE params[] = VTS_I2 VTS_I2;
        InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, static_cast<int>(index),
                     static_cast<int>(static_cast<short>(value)));
        return;
    }
    static const BYTE params[] = VTS_I2 VTS_I4;
    InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, static_cast<int>(index),
                 static_cast<int>(value));
}

void CPesgo::PutAxisShare(short axis, double share) {
    static const BYTE params[] = VTS_I2 VTS_R4;
    InvokeHelper(vq::pesgo::kAxisShare, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params,
                 static_cast<int>(axis), share);
}

BOOL CPesgo::InvokeMethod(DISPID id, short a, short b) {
    static const BYTE params[] = VTS_I2 VTS_I2;
    BOOL result = FALSE;
    InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &result, params, static_cast<int>(a), static_cast<int>(b));
    return result;
}

BOOL CPesgo::InvokeMethod(DISPID id) {
    BOOL result = FALSE;
    InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &result, reinterpret_cast<const BYTE*>(VTS_NONE));
    return result;
}

void CPesgo::PixelToGraph(long axis, long x, long y, double& graphX, double& graphY) {
    static const BYTE params[] = VTS_PI4 VTS_PI4 VTS_PI4 VTS_PR8 VTS_PR8 VTS_BOOL VTS_BOOL VTS_BOOL;
    // The control receives these by address, so copies are passed and anything written back to
    // them is dropped. graphX and graphY are the caller's own variables and receive the result.
    LONG a = axis, px = x, py = y;
    InvokeHelper(vq::pesgo::kConvert, DISPATCH_METHOD, VT_EMPTY, nullptr, params, &a, &px, &py, &graphX,
                 &graphY, FALSE, FALSE, FALSE);
}
