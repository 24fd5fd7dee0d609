#include "platform/ui/ImageList.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include "platform/ui/Dc.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/Wnd.h"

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

int CImageList::addImage(const QImage& image)
{
    if (!m_images || image.isNull())
        return -1;
    m_images->list.push_back(image.convertToFormat(QImage::Format_ARGB32));
    return GetImageCount() - 1;
}

const QImage* CImageList::image(int nImage) const
{
    if (!m_images || nImage < 0 || nImage >= GetImageCount())
        return nullptr;
    return &m_images->list[static_cast<size_t>(nImage)];
}

// --- Dragging ---------------------------------------------------------------------------

namespace {

struct DragState {
    CImageList* list = nullptr; // not owned: the caller keeps it until EndDrag
    QImage image;
    QPoint hotSpot;
    HWND lock = nullptr;
    QPoint position; // of the mouse, relative to the lock window
    bool shown = false;
    QPointer<QLabel> overlay;
};

DragState& drag()
{
    static DragState d;
    return d;
}

// The image sits over the lock window, its hot spot at the mouse, and takes no input.
void showOverlay()
{
    DragState& d = drag();
    CWnd* lock = CWnd::FromHandlePermanent(d.lock);
    QWidget* w = lock ? lock->widget() : nullptr;
    if (!w || !d.shown) {
        if (d.overlay)
            d.overlay->hide();
        return;
    }
    if (!d.overlay || d.overlay->parentWidget() != w) {
        delete d.overlay.data();
        d.overlay = new QLabel(w);
        d.overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        QImage faded(d.image.size(), QImage::Format_ARGB32);
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        p.setOpacity(0.7);
        p.drawImage(0, 0, d.image);
        p.end();
        d.overlay->setPixmap(QPixmap::fromImage(faded));
        d.overlay->resize(d.image.size());
    }
    d.overlay->move(d.position - d.hotSpot);
    d.overlay->raise();
    d.overlay->show();
}

} // namespace

// A list that goes during its drag ends the drag.
CImageList::~CImageList()
{
    if (drag().list == this)
        EndDrag();
}

BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot)
{
    const QImage* img = image(nImage);
    if (!img)
        return FALSE;
    EndDrag();
    DragState& d = drag();
    d.list = this;
    d.image = *img;
    d.hotSpot = QPoint(ptHotSpot.x, ptHotSpot.y);
    return TRUE;
}

BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point)
{
    DragState& d = drag();
    if (!d.list)
        return FALSE;
    d.lock = pWndLock ? pWndLock->m_hWnd : nullptr;
    d.position = QPoint(point.x, point.y);
    d.shown = true;
    showOverlay();
    return TRUE;
}

BOOL CImageList::DragMove(CPoint pt)
{
    DragState& d = drag();
    if (!d.list)
        return FALSE;
    d.position = QPoint(pt.x, pt.y);
    showOverlay();
    return TRUE;
}

BOOL CImageList::DragLeave(CWnd*)
{
    DragState& d = drag();
    if (!d.list)
        return FALSE;
    d.shown = false;
    showOverlay();
    return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL bShow)
{
    DragState& d = drag();
    if (!d.list)
        return FALSE;
    d.shown = bShow != FALSE;
    showOverlay();
    return TRUE;
}

void CImageList::EndDrag()
{
    DragState& d = drag();
    delete d.overlay.data();
    d = DragState{};
}

CImageList* CImageList::GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot)
{
    DragState& d = drag();
    if (lpPoint)
        *lpPoint = POINT{d.position.x(), d.position.y()};
    if (lpPointHotSpot)
        *lpPointHotSpot = POINT{d.hotSpot.x(), d.hotSpot.y()};
    return d.list;
}

BOOL ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot)
{
    return himlTrack ? himlTrack->BeginDrag(iTrack, CPoint(dxHotspot, dyHotspot)) : FALSE;
}

BOOL ImageList_DragEnter(HWND hwndLock, int x, int y)
{
    return CImageList::DragEnter(CWnd::FromHandlePermanent(hwndLock), CPoint(x, y));
}

BOOL ImageList_DragMove(int x, int y) { return CImageList::DragMove(CPoint(x, y)); }

BOOL ImageList_DragLeave(HWND hwndLock) { return CImageList::DragLeave(CWnd::FromHandlePermanent(hwndLock)); }

void ImageList_EndDrag() { CImageList::EndDrag(); }
