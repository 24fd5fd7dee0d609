#pragma once
// What the GDI handles of the layer stand for (internal): pens, brushes,
// fonts, icons and bitmaps as Qt values.
#include <QFont>
#include <QImage>

#include "platform/ui/WinUser.h"

struct HPEN__ {
    int style = 0;
    int width = 1;
    COLORREF color = 0;
};

struct HBRUSH__ {
    COLORREF color = 0;
    bool hollow = false;
};

struct HFONT__ {
    QFont font;
};

struct HICON__ {
    QImage image;        // ARGB32 at the icon's size
    POINT hotSpot{0, 0}; // of a cursor: the point of the image that is the mouse position
};

struct HBITMAP__ {
    QImage image;
};

namespace vq {
// An icon or bitmap of the resource chain decoded from its PNG form; NULL when none has the id.
// hInst names one module's table, or NULL for the whole chain.
QImage loadIconImage(HINSTANCE hInst, UINT id, int cx, int cy);
QImage loadBitmapImage(HINSTANCE hInst, UINT id);
HICON iconFromImage(const QImage& image);
} // namespace vq
