/*
 * Holds a list of images of one size, cut from bitmap strips or scaled from icons, for drawing or
 * turning back into icons. Everything hangs on m_images: it is null before a Create succeeds and
 * after DeleteImageList, and the methods that use images then report failure or a count of 0. An
 * index is a position in the list, so removing an image renumbers those after it.
 */
#include "platform/ui/ImageList.h"

#include <QImage>
#include <QPainter>

#include "platform/ui/Dc.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/QtApp.h"

IMPLEMENT_DYNAMIC(CImageList, CObject)

struct CImageList::Images {
    int cx = 16;
    int cy = 16;
    std::vector<QImage> list;
};

namespace {

// Pixels of the mask colour become transparent.
QImage masked(QImage image, COLORREF mask)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The mask drops the alpha byte, so the comparison is on colour alone; a match is written as
    // 0, which clears alpha as well.
    QRgb key = vq::toQColor(mask).rgb() & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == key)
                image.setPixel(x, y, 0);
    return image;
}

} // namespace

CImageList::CImageList() = default;
CImageList::~CImageList() = default;

BOOL CImageList::Create(int cx, int cy, UINT, int, int)
{
    if (cx <= 0 || cy <= 0)
        return FALSE;
    // A new Images discards the old list, but only after the size check, so a bad size leaves it
    // intact.
    m_images = std::make_unique<Images>();
    m_images->cx = cx;
    m_images->cy = cy;
    return TRUE;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int, COLORREF crMask)
{
    QImage strip = vq::loadBitmapImage(nullptr, nBitmapID);
    if (strip.isNull() || cx <= 0)
        return FALSE;
    Create(cx, strip.height(), ILC_MASK, 0, 0);
    strip = masked(strip, crMask);
    // Only whole cells are taken: a strip 70 wide with cx 16 gives images at 0, 16, 32 and 48, and
    // the last 6 columns are dropped.
    for (int x = 0; x + cx <= strip.width(); x += cx)
        m_images->list.push_back(strip.copy(x, 0, cx, strip.height()));
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    bool had = m_images != nullptr;
    m_images.reset();
    return had;
}

int CImageList::GetImageCount() const { return m_images ? static_cast<int>(m_images->list.size()) : 0; }

int CImageList::Add(HICON hIcon)
{
    if (!m_images || !hIcon)
        return -1;
    m_images->list.push_back(
        hIcon->image.scaled(m_images->cx, m_images->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return GetImageCount() - 1;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    if (!m_images || !pbmImage || !pbmImage->m_hObject)
        return -1;
    QImage strip = masked(static_cast<HBITMAP__*>(pbmImage->m_hObject)->image, crMask);
    int first = GetImageCount();
    // Where the strip is shorter than cy, copy() fills the rest with transparent pixels.
    for (int x = 0; x + m_images->cx <= strip.width(); x += m_images->cx)
        m_images->list.push_back(strip.copy(x, 0, m_images->cx, m_images->cy));
    // The index of the first image added, or -1 when the strip is narrower than one cell.
    return GetImageCount() > first ? first : -1;
}

BOOL CImageList::Remove(int nImage)
{
    if (!m_images)
        return FALSE;
    // -1 empties the list but keeps the image size, so Add still works afterwards.
    if (nImage == -1) {
        m_images->list.clear();
        return TRUE;
    }
    if (nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    m_images->list.erase(m_images->list.begin() + nImage);
    return TRUE;
}

BOOL CImageList::Replace(int nImage, HICON hIcon)
{
    if (!m_images || !hIcon || nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    m_images->list[static_cast<size_t>(nImage)] =
        hIcon->image.scaled(m_images->cx, m_images->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return TRUE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT)
{
    if (!pDC || !m_images || nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    pDC->drawImage(pt.x, pt.y, m_images->list[static_cast<size_t>(nImage)]);
    return TRUE;
}

HICON CImageList::ExtractIcon(int nImage)
{
    if (!m_images || nImage < 0 || nImage >= GetImageCount())
        return nullptr;
    return vq::iconFromImage(m_images->list[static_cast<size_t>(nImage)]);
}

BOOL CImageList::GetIconSize(int& cx, int& cy) const
{
    if (!m_images)
        return FALSE;
    cx = m_images->cx;
    cy = m_images->cy;
    return TRUE;
}
