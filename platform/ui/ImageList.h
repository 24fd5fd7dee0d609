#pragma once
// CImageList: images of one size, added from icons or a bitmap strip, drawn
// by index. The drag functions show one image of a list over a window (the
// lock window) while a person drags: DragEnter shows it at a point (nothing
// before BeginDrag; again only moves it), DragMove moves it, DragLeave hides
// it, EndDrag ends the drag.
#include <memory>
#include <vector>

#include "platform/mfc/Object.h"
#include "platform/ui/WinUser.h"

class CDC;
class CBitmap;
class QImage;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

class CImageList;
class CWnd;
using HIMAGELIST = CImageList*;

class CImageList : public CObject {
    DECLARE_DYNAMIC(CImageList)
public:
    CImageList();
    ~CImageList() override;

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // A bitmap resource cut into images cx pixels wide.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL DeleteImageList();
    int GetImageCount() const;
    int Add(HICON hIcon);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    BOOL Remove(int nImage);
    BOOL Replace(int nImage, HICON hIcon);
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    // A new icon of one image; the caller destroys it.
    HICON ExtractIcon(int nImage);
    BOOL GetIconSize(int& cx, int& cy) const;
    HIMAGELIST GetSafeHandle() const { return const_cast<CImageList*>(this); }
    operator HIMAGELIST() const { return GetSafeHandle(); }

    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    static BOOL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL DragMove(CPoint pt);
    static BOOL DragLeave(CWnd* pWndLock);
    static void EndDrag();
    static BOOL DragShowNolock(BOOL bShow);
    // The list of the drag in progress (NULL when none), the image's position and hot spot.
    static CImageList* GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot);

    // The layer's own access: an image at the list's size, and the image of an index (NULL outside the list).
    int addImage(const QImage& image);
    const QImage* image(int nImage) const;

private:
    struct Images;
    std::unique_ptr<Images> m_images;
};

BOOL ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot);
BOOL ImageList_DragEnter(HWND hwndLock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragLeave(HWND hwndLock);
void ImageList_EndDrag();
