/*
 * Declares automation objects whose state is public for the tests to inspect, while the members
 * reached through the dispatch map stay protected. Calls through IDispatch change fields such as
 * m_size or m_secret, and a test then reads those fields directly. The square inherits the shape's
 * state and members and adds a field and a method of its own.
 */
#pragma once
// Automation servers for the tests: a shape with every kind of dispatch map
// entry, and a square that adds its own map on top.
#include "platform/ole/DispatchMap.h"
#include "platform/ole/OleException.h"

// {6B1E0D4A-1F3C-4C55-9A77-3D2B1E0F4A10}
inline constexpr IID IID_ITestShape = {
    0x6B1E0D4A, 0x1F3C, 0x4C55, {0x9A, 0x77, 0x3D, 0x2B, 0x1E, 0x0F, 0x4A, 0x10}};

class CTestShape : public CCmdTarget {
    DECLARE_DYNCREATE(CTestShape)
public:
    CTestShape();
    ~CTestShape() override;
    // Number of shapes now alive, raised in the constructor and lowered in the destructor, so a
    // test can tell when the last reference destroyed one.
    static int s_alive;

    double m_size = 2.0;
    CString m_name = "shape";
    LONG m_secret = 0;
    int m_notified = 0;
    CString m_items[3] = {"a", "b", "c"};
    CString m_lastOptional;

protected:
    double Scale(double factor, LONG times) { return m_size * factor * times; }
    BSTR GetName();
    void SetName(LPCSTR name) { m_name = name; }
    LONG GetArea() { return 12; }
    void SetSecret(LONG v) { m_secret = v; }
    BSTR GetItem(LONG index);
    void SetItem(LONG index, const CString& value);
    BOOL Describe(const VARIANT& required, VARIANT* optional);
    void Fail(LPCSTR text);
    LONG Owner() { return static_cast<LONG>(GetCurrentProcessId()); }
    void OnSizeChanged() { ++m_notified; }
    // Adds a reference that the caller must release.
    LPDISPATCH Self() { return GetIDispatch(TRUE); }
    SCODE Status() { return DISP_E_PARAMNOTFOUND; }

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
};

class CTestSquare : public CTestShape {
    DECLARE_DYNCREATE(CTestSquare)
public:
    LONG m_side = 4;

protected:
    VARIANT Explicit(short a) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I2;
        // The product is computed as int and narrowed to 16 bits: 21 gives 42, but 20000 gives
        // 40000, which wraps to -25536.
        v.iVal = static_cast<SHORT>(a * 2);
        return v;
    }

    DECLARE_DISPATCH_MAP()
};
