#pragma once
// CPesgo: the application's wrapper of the graph control of the leak windows
// (control 1020 of templates 150 and 2012). It holds no data: every member is
// one call of the control by dispatch id with the value types the control
// takes (properties BOOL, I2, I4 or text by id; X and Y values as R4, where
// 0.0 is sent as the smallest positive normal float).
#include "platform/ui/Wnd.h"

class CPesgo : public CWnd {
    DECLARE_DYNCREATE(CPesgo)
public:
    CPesgo();
    ~CPesgo() override;

    // Makes the control with its class id as a child of the parent (the dialogs bind it by DDX instead).
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;

    // A property put, the value sent as the type the id takes (BOOL, I2 or I4).
    void PutProperty(DISPID id, long value);
    void PutTextProperty(DISPID id, LPCSTR text);
    // 0x80 / 0x81: the X or Y value of a point (R4).
    void PutPointValue(DISPID id, long series, long point, double value);
    // 0x83: a series label.
    void PutSeriesText(DISPID id, short series, LPCSTR text);
    // 0x84 (colour, I4), 0x86 (type, I4), 0xBE (series on an axis, I2): one value per series or axis.
    void PutIndexedProperty(DISPID id, short index, long value);
    // 0xC1: an axis's share of the plot height (R4).
    void PutAxisShare(short axis, double share);

    // Methods 0x71 (I2, I2), 0x72 and 0x73: the chart laid out again and redrawn.
    BOOL InvokeMethod(DISPID id, short a, short b);
    BOOL InvokeMethod(DISPID id);
    // Method 0x1F6: the graph values at a client pixel of axis 0's (or another axis's) plot.
    void PixelToGraph(long axis, long x, long y, double& graphX, double& graphY);

    // The value sent for a point value: 0.0 becomes the smallest positive normal float.
    static double PointValue(double value);
};
