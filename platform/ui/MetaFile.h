#pragma once
// Metafiles: a recorded picture that carries its own logical extent (as a
// Win32 metafile's window extent), so that a context in MM_ANISOTROPIC with
// its viewport set to a page plays it scaled onto that page.
#include <QPicture>

#include "platform/win32/Rect.h"

struct HMETAFILE__ {
    QPicture picture; // drawn in logical units from (0, 0)
    SIZE extent{0, 0};
};
using HMETAFILE = HMETAFILE__*;

namespace vq {
// A metafile handle over a picture; the caller frees it with DeleteMetaFile.
HMETAFILE createMetaFile(QPicture picture, SIZE extent);
} // namespace vq

BOOL DeleteMetaFile(HMETAFILE hmf);
