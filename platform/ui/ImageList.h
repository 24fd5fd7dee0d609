#pragma once
// CImageList: images of one size, added from icons or a bitmap strip, drawn
// by index.
#include <memory>
#include <vector>

#include "platform/mfc/Object.h"
#include "platform/ui/WinUser.h"

class CDC;
class CBitmap;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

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

private:
    struct Images;
    std::unique_ptr<Images> m_images;
};
