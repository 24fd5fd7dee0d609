/*
 * Carries out GDI-style drawing on Qt. Pens, brushes, fonts and bitmaps are small structs whose
 * addresses serve as handles, and a device context keeps its own attributes in a State and draws
 * through a QPainter that it borrows. Selecting an object copies its values into the State, and
 * the drawing methods then work from those copies; text can be measured without a painter, while
 * drawing calls then do nothing visible. The derived contexts attach a painter when they are
 * constructed and detach it in their destructors, before the painter ends. The free functions at
 * the end turn an HDC back into its context, or load icons, cursors and bitmaps from the resource
 * tables, where a null module means a search through all of them.
 */
#include "platform/ui/Dc.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPicture>
#include <QTransform>
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/mfc/Resource.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/MetaFile.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/WindowHost.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CImageDC, CDC)

namespace {

// The tag tells DeleteObject which struct to delete, since the handle reaches it as an untyped
// pointer.
enum Kind { kNone, kPen, kBrush, kFont, kBitmap };

// Every GDI handle made by the layer, with its kind, so that DeleteObject frees the right thing.
std::unordered_map<void*, int>& liveObjects()
{
    // A function-local static exists from its first use, so objects created during static
    // initialization can be registered too.
    static std::unordered_map<void*, int> m;
    return m;
}

// Registers a new object and passes it through, so creation and registration fit in one
// expression. A handle that never came through here, such as a stock object or an icon, is refused
// by DeleteObject.
template <class T>
T* track(T* object, int kind)
{
    liveObjects()[object] = kind;
    return object;
}

// Returns null for an index that is no stock brush, which lets GetStockObject and
// SelectStockObject try brushes, pens and the font in turn. The brushes are static and must never
// be deleted.
HBRUSH__* stockBrush(int index)
{
    static HBRUSH__ white{RGB(255, 255, 255), false}, ltgray{RGB(192, 192, 192), false},
        gray{RGB(128, 128, 128), false}, black{RGB(0, 0, 0), false}, hollow{0, true};
    switch (index) {
    case WHITE_BRUSH: return &white;
    case LTGRAY_BRUSH: return &ltgray;
    case GRAY_BRUSH: return &gray;
    case BLACK_BRUSH: return &black;
    case NULL_BRUSH: return &hollow;
    default: return nullptr;
    }
}

// Works like stockBrush: static pens, and null for an index of another kind.
HPEN__* stockPen(int index)
{
    static HPEN__ white{PS_SOLID, 1, RGB(255, 255, 255)}, black{PS_SOLID, 1, 0}, none{PS_NULL, 1, 0};
    switch (index) {
    case WHITE_PEN: return &white;
    case BLACK_PEN: return &black;
    case NULL_PEN: return &none;
    default: return nullptr;
    }
}

// Splits text into lines at line feeds and, with wrap, where a line would pass the width.
QStringList layoutLines(const QString& text, const QFontMetrics& fm, int width, bool wrap, bool singleLine)
{
    // Line ends of two characters are reduced to one first, so that no carriage return is measured
    // or drawn as part of a line.
    QString t = text;
    t.replace("\r\n", "\n");
    // A single line never wraps: its line feeds become spaces and the width is ignored.
    if (singleLine) {
        t.replace('\n', ' ');
        return {t};
    }
    QStringList lines;
    for (const QString& para : t.split('\n')) {
        // A paragraph that fits is taken whole, and so is an empty one, which keeps blank lines in
        // the height.
        if (!wrap || fm.horizontalAdvance(para) <= width) {
            lines << para;
            continue;
        }
        QString line;
        int lastSpace = -1;
        // The line grows by one character until it is too wide, then is cut. With room for four
        // equal characters, "ab cd" passes the width at "d": the last space is at 2, the cut at 3,
        // so "ab" is stored and "cd" goes on as the next line.
        for (QChar c : para) {
            line += c;
            if (c == ' ')
                lastSpace = line.size() - 1;
            // A line of one character is never cut, however narrow the width; so each cut removes
            // at least one character and the text always gets used up.
            if (fm.horizontalAdvance(line) > width && line.size() > 1) {
                // Without a usable space the cut falls just before the character that passed the
                // width, breaking the word. A space at index 0 does not count, since cutting there
                // would store an empty line.
                int cut = lastSpace > 0 ? lastSpace + 1 : line.size() - 1;
                lines << line.left(cut).trimmed();
                line = line.mid(cut);
                // The remembered index belonged to the line before the cut and would point to a
                // wrong place in the remainder.
                lastSpace = -1;
            }
        }
        lines << line;
    }
    return lines;
}

} // namespace

// The attributes of a context. They live here and not in the painter, so they can be set, read and
// saved before a painter is attached and after it is gone.
struct CDC::State {
    // Borrowed, never deleted here. Null means that the context can measure but not draw.
    QPainter* painter = nullptr;
    QFont font;
    // The selected pointers serve to answer what was selected before. Drawing uses the copies in
    // font, pen and brush, so a change to a selected object shows after it is selected again.
    CFont* selectedFont = nullptr;
    CPen* selectedPen = nullptr;
    CBrush* selectedBrush = nullptr;
    HPEN__ pen{PS_SOLID, 1, 0};
    HBRUSH__ brush{RGB(255, 255, 255), false};
    COLORREF textColor = 0;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    CPoint pos;

    // Logical to device coordinates: device = (logical - window origin) * viewport extent / window extent
    // + viewport origin; the extents count only in MM_ANISOTROPIC.
    int mapMode = MM_TEXT;
    CPoint windowOrg, viewportOrg;
    // The extents start at 1 to 1, so switching to MM_ANISOTROPIC alone does not scale. The
    // setters refuse zero, as the window extent is a divisor.
    CSize windowExt{1, 1}, viewportExt{1, 1};
    QTransform deviceTransform; // the painter's own transform when the mapping was first set
    bool mapped = false;

    // Rebuilds the whole transform from the stored values; each setter of the mapping calls it.
    // With window origin 10, window extent 100, viewport extent 200 and viewport origin 5, logical
    // 60 becomes (60 - 10) * 2 + 5 = 105.
    void applyMapping()
    {
        if (!painter)
            return;
        // The painter's own transform is taken once per painter. Reading it again on later calls
        // would pick up the mapping already set and apply it twice.
        if (!mapped) {
            deviceTransform = painter->worldTransform();
            mapped = true;
        }
        // QTransform applies the step added last to a point first, so the steps stand in the
        // reverse of their effect: window origin, then scale, then viewport origin.
        QTransform t;
        t.translate(viewportOrg.x, viewportOrg.y);
        if (mapMode == MM_ANISOTROPIC && windowExt.cx && windowExt.cy)
            t.scale(static_cast<double>(viewportExt.cx) / windowExt.cx,
                    static_cast<double>(viewportExt.cy) / windowExt.cy);
        t.translate(-windowOrg.x, -windowOrg.y);
        // The mapping comes first and the painter's own transform after it, so an offset that the
        // painter came with stays in device units.
        painter->setWorldTransform(t * deviceTransform);
    }

    // One level of SaveDC. SaveDC fills it by position, so the order of the fields here must match
    // the list there.
    struct Saved {
        QFont font;
        CFont* selectedFont;
        CPen* selectedPen;
        CBrush* selectedBrush;
        HPEN__ pen;
        HBRUSH__ brush;
        COLORREF textColor, bkColor;
        int bkMode;
        UINT textAlign;
        CPoint pos;
        int mapMode;
        CPoint windowOrg, viewportOrg;
        CSize windowExt, viewportExt;
    };
    // A stack: the level that SaveDC returns is the position in it, counted from 1.
    std::vector<Saved> saved;

    // The image being painted on, or null for another kind of device or none. The device type is
    // checked first because the cast itself checks nothing.
    QImage* image() const
    {
        if (!painter || !painter->device() || painter->device()->devType() != QInternal::Image)
            return nullptr;
        return static_cast<QImage*>(painter->device());
    }

    // Fills a one-unit square instead of drawing a point, so the painter's current pen has no part
    // in the result.
    void plot(int x, int y, COLORREF c)
    {
        if (painter)
            painter->fillRect(x, y, 1, 1, vq::toQColor(c));
    }

    // A line with the current pen, without its end point.
    void line(int x0, int y0, int x1, int y1)
    {
        if (!painter || pen.style == PS_NULL)
            return;
        // Wider pens go to Qt as solid lines with square caps, whatever their style; the pixel
        // walk below is for a width of 1.
        if (pen.width > 1) {
            QPen p(vq::toQColor(pen.color), pen.width, Qt::SolidLine, Qt::SquareCap);
            painter->save();
            painter->setPen(p);
            painter->drawLine(x0, y0, x1, y1);
            painter->restore();
            return;
        }
        // Bresenham's walk, with dy negative so that one error term serves all directions. From
        // (0,0) to (4,2), err starts at 4 - 2 = 2 and the walk plots (0,0), (1,1), (2,1) and
        // (3,2), then stops on reaching (4,2).
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy, n = 0;
        // The end is tested before plotting, so a line of no length draws nothing, and lines
        // joined end to start paint the shared pixel once.
        while (x0 != x1 || y0 != y1) {
            // n counts steps along the line: dots are every other pixel, and any style other than
            // solid and dotted gets dashes of six pixels with gaps of three.
            bool on = pen.style == PS_SOLID || (pen.style == PS_DOT ? n % 2 == 0 : n % 9 < 6);
            if (on)
                plot(x0, y0, pen.color);
            ++n;
            // Both tests below must use the same doubled error, taken before either changes err;
            // that is how one step can move in x and y together, on a diagonal.
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    // Inverts one pixel such that a second call brings it back. On an image the pixel is changed
    // directly, after the bounds check that pixel access needs, and the mask leaves the alpha bits
    // alone; elsewhere XOR with white does the same through the painter.
    void invert(int x, int y)
    {
        if (QImage* img = image()) {
            if (x >= 0 && y >= 0 && x < img->width() && y < img->height())
                img->setPixel(x, y, img->pixel(x, y) ^ 0x00FFFFFFu);
        } else if (painter) {
            painter->save();
            painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter->fillRect(x, y, 1, 1, Qt::white);
            painter->restore();
        }
    }

    // Draws one line of text with y as its top. Callers have dealt with alignment, line breaks and
    // mnemonics by then.
    void text(int x, int y, const QString& s)
    {
        if (!painter)
            return;
        QFontMetrics fm(font);
        // The background must come before the glyphs, and it covers the full advance width and
        // line height, not just the glyph shapes.
        if (bkMode == OPAQUE)
            painter->fillRect(x, y, fm.horizontalAdvance(s), fm.height(), vq::toQColor(bkColor));
        painter->setFont(font);
        painter->setPen(vq::toQColor(textColor));
        // Qt places text by its baseline, hence the ascent added to the top.
        painter->drawText(QPoint(x, y + fm.ascent()), s);
    }
};

// --- GDI objects ----------------------------------------------------------

COLORREF GetSysColor(int nIndex)
{
    // The position in the table is the colour's index, so entries must not be moved. An index
    // outside the table yields 0, which is also the value of black.
    static const COLORREF table[] = {
        RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
        RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
        RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
        RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    };
    if (nIndex < 0 || nIndex >= static_cast<int>(std::size(table)))
        return 0;
    return table[nIndex];
}

HBRUSH GetSysColorBrush(int nIndex)
{
    // One brush per index, made on first request. A std::map does not move its elements, so the
    // returned pointer stays valid as more brushes are added. These brushes are not registered,
    // and DeleteObject leaves them alone.
    static std::map<int, HBRUSH__> brushes;
    auto [it, inserted] = brushes.try_emplace(nIndex, HBRUSH__{GetSysColor(nIndex), false});
    return &it->second;
}

// The caller owns the result and frees it with DeleteObject.
HBRUSH CreateSolidBrush(COLORREF color) { return track(new HBRUSH__{color, false}, kBrush); }

// Tries each kind in turn, relying on stock indices being distinct across kinds. The objects are
// static and unregistered, so DeleteObject refuses them; an unknown index yields null.
HGDIOBJ GetStockObject(int fnObject)
{
    if (HBRUSH__* b = stockBrush(fnObject))
        return b;
    if (HPEN__* p = stockPen(fnObject))
        return p;
    if (fnObject == DEFAULT_GUI_FONT) {
        static HFONT__ font{vq::dialogFont("MS UI Gothic", 9)};
        return &font;
    }
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ hObject)
{
    // Just registered handles are deleted. Null, stock objects, shared system colour brushes and
    // handles already deleted are not found and give FALSE.
    auto it = liveObjects().find(hObject);
    if (it == liveObjects().end())
        return FALSE;
    switch (it->second) {
    case kPen: delete static_cast<HPEN__*>(hObject); break;
    case kBrush: delete static_cast<HBRUSH__*>(hObject); break;
    case kFont: delete static_cast<HFONT__*>(hObject); break;
    case kBitmap: delete static_cast<HBITMAP__*>(hObject); break;
    default: break;
    }
    // The entry has to go with the object: a stale one would let a second call delete the same
    // address again.
    liveObjects().erase(it);
    return TRUE;
}

// The wrapper owns its handle, so one that must outlive it has to be detached first.
CGdiObject::~CGdiObject() { DeleteObject(); }

// Returns TRUE whenever a handle was held, even if the global function refused it as a stock
// object; in either case the wrapper is empty afterwards.
BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return TRUE;
}

// The wrapper becomes the owner and will delete the handle. A null handle is refused and leaves
// the present one in place.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject)
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

// Hands the ownership back to the caller; the destructor then finds nothing to delete.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // The wrapper can be reused: its earlier pen is freed before the new one takes its place. A
    // width of 0 or less becomes 1.
    DeleteObject();
    m_hObject = track(new HPEN__{nPenStyle, std::max(1, nWidth), crColor}, kPen);
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    DeleteObject();
    m_hObject = ::CreateSolidBrush(crColor);
    return TRUE;
}

// Makes a brush of its own with the system colour, which this wrapper can delete, unlike the
// shared one of GetSysColorBrush.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return CreateSolidBrush(GetSysColor(nIndex)); }

// Gives the same wrapper for the same handle each time. The static map owns the wrappers for the
// whole run, so callers must not delete the result.
CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    if (!hBrush)
        return nullptr;
    static std::map<HBRUSH, std::unique_ptr<CBrush>> wrappers;
    auto& w = wrappers[hBrush];
    if (!w) {
        w = std::make_unique<CBrush>();
        w->m_hObject = hBrush;
    }
    return w.get();
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC*)
{
    LOGFONT lf;
    // The size is in tenths of a point at 96 pixels per inch; 720 is 72 points times ten, and 360
    // rounds to the nearest pixel. For 90 the sum is (8640 + 360) / 720 = 12 after integer
    // division, so the height is -12, negative as a character height.
    lf.lfHeight = -((nPointSize * 96 + 360) / 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(lf.lfFaceName, lpszFaceName ? lpszFaceName : "", LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Packs its arguments into a LOGFONT and leaves the choice of the Qt font to CreateFontIndirect. A
// null face name is treated as an empty one.
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename)
{
    LOGFONT lf;
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    std::strncpy(lf.lfFaceName, lpszFacename ? lpszFacename : "", LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// The height is the character height for negative values and the cell height
// for positive ones; both are taken as the font's pixel size (0: 12 pixels).
BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    if (!lpLogFont)
        return FALSE;
    DeleteObject();
    // The request is kept whole for GetLogFont. Of its fields, the face, height, weight, italic,
    // underline and strikeout reach the Qt font; width, escapement, orientation, character set and
    // the rest are merely remembered.
    m_logFont = *lpLogFont;
    int height = std::abs(lpLogFont->lfHeight);
    QFont font = vq::fontForFace(lpLogFont->lfFaceName, height ? height : 12,
                                 lpLogFont->lfWeight ? lpLogFont->lfWeight : FW_NORMAL, lpLogFont->lfItalic != 0,
                                 lpLogFont->lfUnderline != 0);
    font.setStrikeOut(lpLogFont->lfStrikeOut != 0);
    m_hObject = track(new HFONT__{font}, kFont);
    return TRUE;
}

// Returns the size of the structure on success and 0 without a font or a target.
int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    if (!pLogFont || !m_hObject)
        return 0;
    *pLogFont = m_logFont;
    // A stored height of 0 tells nothing about the real size, so height, weight and face are read
    // from the Qt font in use, the height as a negative pixel size.
    if (m_logFont.lfHeight == 0) {
        const QFont& f = static_cast<HFONT__*>(m_hObject)->font;
        pLogFont->lfHeight = -f.pixelSize();
        pLogFont->lfWeight = f.weight();
        std::strncpy(pLogFont->lfFaceName, f.family().toUtf8().constData(), LF_FACESIZE - 1);
    }
    return static_cast<int>(sizeof(LOGFONT));
}

// Caches wrappers in the same way as CBrush::FromHandle, with the same ownership.
CFont* CFont::FromHandle(HFONT hFont)
{
    if (!hFont)
        return nullptr;
    static std::map<HFONT, std::unique_ptr<CFont>> wrappers;
    auto& w = wrappers[hFont];
    if (!w) {
        w = std::make_unique<CFont>();
        w->m_hObject = hFont;
    }
    return w.get();
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    QImage image = vq::loadBitmapImage(nullptr, nIDResource);
    if (image.isNull())
        return FALSE;
    // The old bitmap is dropped after the new image has loaded, so a failed load leaves the object
    // as it was.
    DeleteObject();
    m_hObject = track(new HBITMAP__{image}, kBitmap);
    return TRUE;
}

CSize CBitmap::GetBitmapDimension() const
{
    if (!m_hObject)
        return CSize();
    const QImage& img = static_cast<HBITMAP__*>(m_hObject)->image;
    return CSize(img.width(), img.height());
}

// --- CDC -----------------------------------------------------------------

CDC::CDC() : m_state(std::make_unique<State>())
{
    // The handle is the address of the context itself, and FromHandle simply casts it back. An HDC
    // is therefore valid as long as its CDC lives, and a value from anywhere else must not be
    // passed in.
    m_hDC = reinterpret_cast<HDC>(this);
    m_hAttribDC = m_hDC;
    // Gives text measurement a font to work with before any painter is attached.
    m_state->font = QApplication::font();
}

// Defined here because deleting the State needs its complete type, which this file alone defines.
CDC::~CDC() = default;

CDC* CDC::FromHandle(HDC hDC) { return reinterpret_cast<CDC*>(hDC); }

// The painter stays the caller's and must outlive the attachment. A null painter is allowed and
// leaves a context that measures with the given font.
void CDC::attachPainter(QPainter* painter, const QFont& font)
{
    m_state->painter = painter;
    m_state->font = font;
}

void CDC::detachPainter()
{
    // The painter gets back the transform it came with, while the pointer is still set. Clearing
    // the mapped flag then makes the next painter's own transform be read afresh; the mapping
    // values themselves remain.
    if (m_state->painter && m_state->mapped)
        m_state->painter->setWorldTransform(m_state->deviceTransform);
    m_state->mapped = false;
    m_state->painter = nullptr;
}

BOOL CDC::IsPrinting() const { return m_bPrinting; }

int CDC::SetMapMode(int nMapMode)
{
    int old = m_state->mapMode;
    // Two modes are supported; another one returns 0 and changes nothing. The extents survive a
    // change to MM_TEXT, where applyMapping ignores them.
    if (nMapMode != MM_TEXT && nMapMode != MM_ANISOTROPIC)
        return 0;
    m_state->mapMode = nMapMode;
    m_state->applyMapping();
    return old;
}

int CDC::GetMapMode() const { return m_state->mapMode; }

CPoint CDC::SetViewportOrg(int x, int y)
{
    CPoint old = m_state->viewportOrg;
    m_state->viewportOrg = CPoint(x, y);
    m_state->applyMapping();
    return old;
}

CPoint CDC::GetViewportOrg() const { return m_state->viewportOrg; }

CSize CDC::SetViewportExt(int cx, int cy)
{
    CSize old = m_state->viewportExt;
    // The extents can be set in MM_ANISOTROPIC alone, so the map mode has to be set first. A
    // refused call returns the current extent, just as a successful one returns the old.
    if (m_state->mapMode != MM_ANISOTROPIC || cx == 0 || cy == 0)
        return old;
    m_state->viewportExt = CSize(cx, cy);
    m_state->applyMapping();
    return old;
}

CSize CDC::GetViewportExt() const { return m_state->viewportExt; }

CPoint CDC::SetWindowOrg(int x, int y)
{
    CPoint old = m_state->windowOrg;
    m_state->windowOrg = CPoint(x, y);
    m_state->applyMapping();
    return old;
}

CPoint CDC::GetWindowOrg() const { return m_state->windowOrg; }

CSize CDC::SetWindowExt(int cx, int cy)
{
    CSize old = m_state->windowExt;
    // Zero is refused here because applyMapping divides by this extent.
    if (m_state->mapMode != MM_ANISOTROPIC || cx == 0 || cy == 0)
        return old;
    m_state->windowExt = CSize(cx, cy);
    m_state->applyMapping();
    return old;
}

CSize CDC::GetWindowExt() const { return m_state->windowExt; }

// The picture sets the window to its own logical extent, as a metafile's
// records do: under MM_ANISOTROPIC it fills the viewport; under MM_TEXT it
// draws at one pixel per logical unit.
BOOL CDC::PlayMetaFile(HMETAFILE hMF)
{
    State& s = *m_state;
    if (!s.painter || !hMF)
        return FALSE;
    // The caller's window is put back at the end, so playing a metafile leaves the context's
    // mapping as it was.
    CPoint org = s.windowOrg;
    CSize ext = s.windowExt;
    // For an extent of 200 by 100 and a viewport of 400 by 200 the scale becomes 2, and the
    // picture fills the viewport exactly.
    if (s.mapMode == MM_ANISOTROPIC && hMF->extent.cx > 0 && hMF->extent.cy > 0) {
        s.windowOrg = CPoint(0, 0);
        s.windowExt = CSize(hMF->extent.cx, hMF->extent.cy);
    }
    s.applyMapping();
    // The clip rectangle is in logical units, so it must be set after the mapping. Saving the
    // painter around it confines the clip, and whatever the picture changes, to this call.
    s.painter->save();
    s.painter->setClipRect(QRect(0, 0, hMF->extent.cx, hMF->extent.cy), Qt::IntersectClip);
    s.painter->drawPicture(0, 0, hMF->picture);
    s.painter->restore();
    s.windowOrg = org;
    s.windowExt = ext;
    s.applyMapping();
    return TRUE;
}

int CDC::GetDeviceCaps(int nIndex) const
{
    QPaintDevice* d = m_state->painter ? m_state->painter->device() : nullptr;
    // Without a device the resolution is reported as 96, so code that computes font heights from
    // it still gets a usable number.
    if (!d)
        return nIndex == LOGPIXELSX || nIndex == LOGPIXELSY ? 96 : 0;
    switch (nIndex) {
    case HORZRES: return d->width();
    case VERTRES: return d->height();
    case LOGPIXELSX: return d->logicalDpiX();
    case LOGPIXELSY: return d->logicalDpiY();
    default: return 0;
    }
}

QPainter* CDC::painter() const { return m_state->painter; }

// Pushes a copy of the attributes and returns the level, 1 for the first.
int CDC::SaveDC()
{
    State& s = *m_state;
    s.saved.push_back({s.font, s.selectedFont, s.selectedPen, s.selectedBrush, s.pen, s.brush, s.textColor, s.bkColor,
                       s.bkMode, s.textAlign, s.pos, s.mapMode, s.windowOrg, s.viewportOrg, s.windowExt,
                       s.viewportExt});
    return static_cast<int>(s.saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    State& s = *m_state;
    int n = static_cast<int>(s.saved.size());
    // A negative number counts back from the latest level, a positive one names a level. With
    // three saved, -1 gives index 2 and 1 gives index 0; 0 and levels that do not exist give
    // FALSE.
    int index = nSavedDC < 0 ? n + nSavedDC : nSavedDC - 1;
    if (index < 0 || index >= n)
        return FALSE;
    // A reference into the stack, so the stack may be shortened only after all values have been
    // copied.
    const State::Saved& v = s.saved[static_cast<size_t>(index)];
    s.font = v.font;
    s.selectedFont = v.selectedFont;
    s.selectedPen = v.selectedPen;
    s.selectedBrush = v.selectedBrush;
    s.pen = v.pen;
    s.brush = v.brush;
    s.textColor = v.textColor;
    s.bkColor = v.bkColor;
    s.bkMode = v.bkMode;
    s.textAlign = v.textAlign;
    s.pos = v.pos;
    s.mapMode = v.mapMode;
    s.windowOrg = v.windowOrg;
    s.viewportOrg = v.viewportOrg;
    s.windowExt = v.windowExt;
    s.viewportExt = v.viewportExt;
    // The painter's transform is not among the saved values; it is computed again from the
    // mapping, if a mapping was ever set on this painter.
    if (s.mapped)
        s.applyMapping();
    // Drops the restored level together with all levels saved after it.
    s.saved.resize(static_cast<size_t>(index));
    return TRUE;
}

// Copies the pen's values for drawing and returns the pointer selected before, null if there was
// none. A null pen, or one without a handle, is recorded as the selection but leaves the drawing
// pen unchanged.
CPen* CDC::SelectObject(CPen* pPen)
{
    CPen* old = m_state->selectedPen;
    m_state->selectedPen = pPen;
    if (pPen && pPen->m_hObject)
        m_state->pen = *static_cast<HPEN__*>(pPen->m_hObject);
    return old;
}

// Follows the same rules as the selection of a pen.
CBrush* CDC::SelectObject(CBrush* pBrush)
{
    CBrush* old = m_state->selectedBrush;
    m_state->selectedBrush = pBrush;
    if (pBrush && pBrush->m_hObject)
        m_state->brush = *static_cast<HBRUSH__*>(pBrush->m_hObject);
    return old;
}

CFont* CDC::SelectObject(CFont* pFont)
{
    CFont* old = m_state->selectedFont;
    // With no font selected yet, the font in use is wrapped in a CFont, so the caller gets a real
    // object to select back later. The static list keeps these wrappers alive, since the returned
    // pointer carries no ownership.
    if (!old) {
        static std::vector<std::unique_ptr<CFont>> originals;
        originals.push_back(std::make_unique<CFont>());
        originals.back()->m_hObject = track(new HFONT__{m_state->font}, kFont);
        old = originals.back().get();
    }
    m_state->selectedFont = pFont;
    if (pFont && pFont->m_hObject)
        m_state->font = static_cast<HFONT__*>(pFont->m_hObject)->font;
    return old;
}

// Copies the stock object's values and clears the selected pointer, as no wrapper stands behind
// them. Null is returned for an unknown index, and also when nothing had been selected before.
CGdiObject* CDC::SelectStockObject(int nIndex)
{
    if (HBRUSH__* b = stockBrush(nIndex)) {
        CGdiObject* old = m_state->selectedBrush;
        m_state->brush = *b;
        m_state->selectedBrush = nullptr;
        return old;
    }
    if (HPEN__* p = stockPen(nIndex)) {
        CGdiObject* old = m_state->selectedPen;
        m_state->pen = *p;
        m_state->selectedPen = nullptr;
        return old;
    }
    if (nIndex == DEFAULT_GUI_FONT) {
        CGdiObject* old = m_state->selectedFont;
        m_state->font = static_cast<HFONT__*>(GetStockObject(DEFAULT_GUI_FONT))->font;
        m_state->selectedFont = nullptr;
        return old;
    }
    return nullptr;
}

CFont* CDC::GetCurrentFont() const { return m_state->selectedFont; }

// This setter and those below return the previous value, so a caller can put it back afterwards.
COLORREF CDC::SetTextColor(COLORREF c) { return std::exchange(m_state->textColor, c); }
COLORREF CDC::GetTextColor() const { return m_state->textColor; }
COLORREF CDC::SetBkColor(COLORREF c) { return std::exchange(m_state->bkColor, c); }
COLORREF CDC::GetBkColor() const { return m_state->bkColor; }
int CDC::SetBkMode(int nBkMode) { return std::exchange(m_state->bkMode, nBkMode); }
int CDC::GetBkMode() const { return m_state->bkMode; }
UINT CDC::SetTextAlign(UINT nFlags) { return std::exchange(m_state->textAlign, nFlags); }
UINT CDC::GetTextAlign() const { return m_state->textAlign; }

// Like the framework's, it leaves the colour as the background colour of the context.
void CDC::FillSolidRect(LPCRECT r, COLORREF clr)
{
    if (r)
        FillSolidRect(r->left, r->top, r->right - r->left, r->bottom - r->top, clr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Set before the checks, so that an empty rectangle or a missing painter still changes the
    // colour that later opaque text is drawn on.
    m_state->bkColor = clr;
    if (m_state->painter && cx > 0 && cy > 0)
        m_state->painter->fillRect(x, y, cx, cy, vq::toQColor(clr));
}

void CDC::FillRect(LPCRECT r, CBrush* pBrush)
{
    if (!r || !pBrush || !pBrush->m_hObject || !m_state->painter)
        return;
    const HBRUSH__& b = *static_cast<HBRUSH__*>(pBrush->m_hObject);
    // A hollow brush and an empty or reversed rectangle paint nothing. Unlike FillSolidRect, the
    // background colour is left alone.
    if (!b.hollow && r->right > r->left && r->bottom > r->top)
        m_state->painter->fillRect(r->left, r->top, r->right - r->left, r->bottom - r->top, vq::toQColor(b.color));
}

// Draws a frame one pixel wide inside the rectangle, through Draw3dRect.
void CDC::FrameRect(LPCRECT r, CBrush* pBrush)
{
    if (!r || !pBrush || !pBrush->m_hObject)
        return;
    COLORREF c = static_cast<HBRUSH__*>(pBrush->m_hObject)->color;
    Draw3dRect(r, c, c);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br)
{
    if (!r)
        return;
    int w = r->right - r->left, h = r->bottom - r->top;
    // The top and left edges stop one pixel short, so both shared corners belong to the right and
    // bottom edges. In a rectangle 10 wide the top covers columns 0 to 8, and the right edge fills
    // column 9. As the edges are solid fills, the background colour ends up as br.
    FillSolidRect(r->left, r->top, w - 1, 1, tl);
    FillSolidRect(r->left, r->top, 1, h - 1, tl);
    FillSolidRect(r->right - 1, r->top, 1, h, br);
    FillSolidRect(r->left, r->bottom - 1, w, 1, br);
}

// The right and bottom coordinates lie outside the figure, as in Win32.
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    State& s = *m_state;
    if (!s.painter)
        return TRUE;
    bool outline = s.pen.style != PS_NULL;
    // The interior inside the outline; without a pen the fill stops one pixel short, as Win32's does.
    int inset = outline ? 1 : 0;
    // From 0 to 10 with an outline, w is 10 - 1 - 0 - 1 = 8: the fill covers 1 to 8, between
    // outline pixels at 0 and 9. Without a pen it is 9, covering 0 to 8.
    int w = x2 - 1 - x1 - inset, h = y2 - 1 - y1 - inset;
    if (!s.brush.hollow && w > 0 && h > 0)
        s.painter->fillRect(x1 + inset, y1 + inset, w, h, vq::toQColor(s.brush.color));
    // The sides run round in a circle. Each one-pixel side leaves out its end, which the next side
    // draws as its start, so the corners are neither missed nor drawn twice.
    if (outline) {
        s.line(x1, y1, x2 - 1, y1);
        s.line(x2 - 1, y1, x2 - 1, y2 - 1);
        s.line(x2 - 1, y2 - 1, x1, y2 - 1);
        s.line(x1, y2 - 1, x1, y1);
    }
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT r) { return r ? Rectangle(r->left, r->top, r->right, r->bottom) : FALSE; }

CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_state->pos, CPoint(x, y)); }

// The position moves to the new point even when a null pen or a missing painter keeps the line
// from being drawn.
BOOL CDC::LineTo(int x, int y)
{
    m_state->line(m_state->pos.x, m_state->pos.y, x, y);
    m_state->pos = CPoint(x, y);
    return TRUE;
}

CPoint CDC::GetCurrentPosition() const { return m_state->pos; }

COLORREF CDC::SetPixel(int x, int y, COLORREF c)
{
    m_state->plot(x, y, c);
    return c;
}

// Pixels can be read back from an image alone. Any other target gives the same -1 as a position
// outside the image.
COLORREF CDC::GetPixel(int x, int y) const
{
    QImage* img = m_state->image();
    if (!img || x < 0 || y < 0 || x >= img->width() || y >= img->height())
        return static_cast<COLORREF>(-1);
    return vq::fromQColor(QColor::fromRgb(img->pixel(x, y)));
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) { return DrawText(str, str.GetLength(), lpRect, nFormat); }

int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT r, UINT fmt)
{
    if (!lpszString || !r)
        return 0;
    // A negative count means that the string ends at its null character; otherwise exactly that
    // many bytes are taken.
    std::string s = nCount < 0 ? std::string(lpszString) : std::string(lpszString, static_cast<size_t>(nCount));
    QString text = QString::fromStdString(s);
    if (!(fmt & DT_NOPREFIX))
        text = vq::withoutMnemonics(text);
    State& st = *m_state;
    // Measuring uses the context's font and needs no painter, so the height is returned even when
    // nothing can be drawn.
    QFontMetrics fm(st.font);
    int width = r->right - r->left;
    QStringList lines = layoutLines(text, fm, width, (fmt & DT_WORDBREAK) != 0, (fmt & DT_SINGLELINE) != 0);
    int h = fm.height();
    int total = h * static_cast<int>(lines.size());
    if (fmt & DT_CALCRECT) {
        int widest = 0;
        for (const QString& l : lines)
            widest = std::max(widest, fm.horizontalAdvance(l));
        // Wrapped text can narrow the rectangle but not widen it, even if a single character is
        // wider than the given width.
        if (!(fmt & DT_WORDBREAK) || widest < width)
            r->right = r->left + widest;
        r->bottom = r->top + total;
        return total;
    }
    int y = r->top;
    if (fmt & DT_SINGLELINE) {
        if (fmt & DT_VCENTER)
            y = r->top + (r->bottom - r->top - h) / 2;
        else if (fmt & DT_BOTTOM)
            y = r->bottom - h;
    }
    if (st.painter) {
        // Keeps the clip, and the font and pen that the text method sets on the painter, from
        // outlasting this call.
        st.painter->save();
        if (!(fmt & DT_NOCLIP))
            st.painter->setClipRect(r->left, r->top, width, r->bottom - r->top);
        for (const QString& l0 : lines) {
            QString l = l0;
            // Each line is shortened on its own, and measured again afterwards so that its
            // alignment fits the shortened text.
            if ((fmt & DT_END_ELLIPSIS) && fm.horizontalAdvance(l) > width)
                l = fm.elidedText(l, Qt::ElideRight, width);
            int w = fm.horizontalAdvance(l);
            int x = r->left;
            if (fmt & DT_CENTER)
                x = r->left + (width - w) / 2;
            else if (fmt & DT_RIGHT)
                x = r->right - w;
            st.text(x, y, l);
            y += h;
        }
        st.painter->restore();
    }
    return total;
}

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    if (!lpszString)
        return FALSE;
    QString text = QString::fromUtf8(lpszString, nCount);
    State& st = *m_state;
    QFontMetrics fm(st.font);
    int w = fm.horizontalAdvance(text);
    // In Win32 the value of TA_CENTER contains the bit of TA_RIGHT. All of its bits must therefore
    // be compared, and before the test for right alignment, or centred text would be taken as
    // right-aligned.
    if ((st.textAlign & TA_CENTER) == TA_CENTER)
        x -= w / 2;
    else if (st.textAlign & TA_RIGHT)
        x -= w;
    // The same holds for TA_BASELINE, which contains the bit of TA_BOTTOM. The text method wants
    // the top, so with an ascent of 10 a baseline at 50 becomes a top at 40.
    if ((st.textAlign & TA_BASELINE) == TA_BASELINE)
        y -= fm.ascent();
    else if (st.textAlign & TA_BOTTOM)
        y -= fm.height();
    st.text(x, y, text);
    return TRUE;
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    QFontMetrics fm(m_state->font);
    // A null string counts as empty: its width is 0, while the height is still that of the font.
    QString text = QString::fromUtf8(lpszString ? lpszString : "", lpszString ? nCount : 0);
    return CSize(fm.horizontalAdvance(text), fm.height());
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return FALSE;
    QFontMetrics fm(m_state->font);
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    // QFontMetrics has no figure for internal leading, so it is reported as 0.
    tm->tmInternalLeading = 0;
    tm->tmExternalLeading = fm.leading();
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    return TRUE;
}

// A dotted frame drawn by inverting every other pixel, so that drawing it twice removes it.
void CDC::DrawFocusRect(LPCRECT r)
{
    if (!r || r->right <= r->left || r->bottom <= r->top)
        return;
    State& s = *m_state;
    // The parity of x + y chooses the pixels, so the dots alternate along every side. It depends
    // on position alone, which makes a second call hit exactly the same pixels.
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0)
            s.invert(x, y);
    };
    // No pixel may be inverted twice in one call, as that would cancel it. In a rectangle one
    // pixel high the bottom row is the top row and is skipped.
    for (int x = r->left; x < r->right; ++x) {
        dot(x, r->top);
        if (r->bottom - 1 > r->top)
            dot(x, r->bottom - 1);
    }
    // Starts and ends one pixel inside, because the rows above have already done the corners.
    for (int y = r->top + 1; y < r->bottom - 1; ++y) {
        dot(r->left, y);
        if (r->right - 1 > r->left)
            dot(r->right - 1, y);
    }
}

// The push button: face filled, then two edges; raised with light above and
// left, sunken (pushed) with the shadows there instead.
BOOL CDC::DrawFrameControl(LPRECT r, UINT nType, UINT nState)
{
    if (!r || nType != DFC_BUTTON)
        return FALSE;
    // A copy, so that shrinking it for the inner edge leaves the caller's rectangle alone.
    CRect rc(*r);
    // The low five bits of the state hold the kind of button; the flags for pushed, checked,
    // inactive and flat lie above them.
    if ((nState & 0x1F) == DFCS_BUTTONPUSH) {
        FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
        if (nState & DFCS_FLAT) {
            Draw3dRect(rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        } else if (nState & DFCS_PUSHED) {
            Draw3dRect(rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            // The second edge runs just inside the first, giving a border of two pixels.
            rc.DeflateRect(1, 1);
            Draw3dRect(rc, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
        } else {
            Draw3dRect(rc, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
            rc.DeflateRect(1, 1);
            Draw3dRect(rc, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
        }
        return TRUE;
    }
    // Check boxes and radio buttons: a sunken white box, ticked when checked.
    int size = std::min({13, rc.Width(), rc.Height()});
    // The box sits at the left edge, centred vertically, and shrinks if the rectangle is smaller.
    // In a height of 21 its size is 13 and it starts (21 - 13) / 2 = 4 below the top.
    CRect box(rc.left, rc.top + (rc.Height() - size) / 2, rc.left + size, rc.top + (rc.Height() - size) / 2 + size);
    FillSolidRect(box, GetSysColor((nState & DFCS_INACTIVE) ? COLOR_BTNFACE : COLOR_WINDOW));
    Draw3dRect(box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    if (nState & DFCS_CHECKED) {
        COLORREF mark = GetSysColor((nState & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
        // The tick is made of columns three pixels high. Columns 3 to 5 step down from row 5 to 7,
        // and columns 6 to 8 step back up from row 7 to 5, so the strokes meet at the lowest
        // point.
        for (int i = 0; i < 3; ++i) {
            FillSolidRect(box.left + 3 + i, box.top + 5 + i, 1, 3, mark);
            FillSolidRect(box.left + 6 + i, box.top + 7 - i, 1, 3, mark);
        }
    }
    return TRUE;
}

namespace {

// The silhouette of an image (its opaque pixels) in one colour.
QImage silhouette(const QImage& image, COLORREF color)
{
    QImage out(image.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, and the loop below writes only the pixels that belong
    // to the shape.
    out.fill(Qt::transparent);
    QImage src = image.convertToFormat(QImage::Format_ARGB32);
    QRgb c = vq::toQColor(color).rgb();
    // A pixel counts as opaque from half alpha upwards, so soft edges become hard ones.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (qAlpha(src.pixel(x, y)) >= 128)
                out.setPixel(x, y, c);
    return out;
}

} // namespace

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH)
{
    if (!hIcon)
        return FALSE;
    QImage image = hIcon->image;
    // A size of zero in either direction keeps the image's own size.
    if (size.cx > 0 && size.cy > 0 && (size.cx != image.width() || size.cy != image.height()))
        image = image.scaled(size.cx, size.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (nFlags & DSS_DISABLED) {
        // The disabled look is embossed: a light copy one pixel down and right first, then the
        // shadow copy over it. In the other order the light copy would cover the dark one.
        drawImage(pt.x + 1, pt.y + 1, silhouette(image, GetSysColor(COLOR_BTNHIGHLIGHT)));
        drawImage(pt.x, pt.y, silhouette(image, GetSysColor(COLOR_BTNSHADOW)));
    } else {
        drawImage(pt.x, pt.y, image);
    }
    return TRUE;
}

BOOL CDC::DrawState(CPoint pt, CSize, LPCSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen, HBRUSH)
{
    if (!lpszText)
        return FALSE;
    // A length of 0 or less takes the whole string.
    std::string s = nTextLen > 0 ? std::string(lpszText, static_cast<size_t>(nTextLen)) : std::string(lpszText);
    QString text = QString::fromStdString(s);
    if (bPrefixText || (nFlags & 0x000F) == DST_PREFIXTEXT)
        text = vq::withoutMnemonics(text);
    State& st = *m_state;
    int savedMode = st.bkMode;
    COLORREF savedColor = st.textColor;
    // Must be transparent: an opaque background under the second text would wipe out the light
    // copy drawn before it. Mode and colour are put back at the end.
    st.bkMode = TRANSPARENT;
    if (nFlags & DSS_DISABLED) {
        st.textColor = GetSysColor(COLOR_BTNHIGHLIGHT);
        st.text(pt.x + 1, pt.y + 1, text);
        st.textColor = GetSysColor(COLOR_BTNSHADOW);
    }
    st.text(pt.x, pt.y, text);
    st.bkMode = savedMode;
    st.textColor = savedColor;
    return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    if (!hIcon)
        return FALSE;
    drawImage(x, y, hIcon->image);
    return TRUE;
}

void CDC::drawImage(int x, int y, const QImage& image)
{
    if (m_state->painter)
        m_state->painter->drawImage(x, y, image);
}

// --- Contexts of windows and images --------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    m_ps.hdc = m_hDC;
    // The painter obtained here must be given back with endWidgetPaint, which the destructor does.
    // Without a widget no painter is attached and drawing does nothing. The paint rectangle is the
    // whole widget, not just its damaged part.
    if (QWidget* w = pWnd ? pWnd->widget() : nullptr) {
        attachPainter(vq::beginWidgetPaint(w), w->font());
        m_ps.rcPaint = CRect(0, 0, w->width(), w->height());
    }
}

CPaintDC::~CPaintDC()
{
    // The widget is looked up again because it can go away during painting; then the painter is
    // not touched any more.
    if (QWidget* w = m_pWnd ? m_pWnd->widget() : nullptr) {
        // Detaching comes first, since it may set the transform on the painter, which has to be
        // active still.
        detachPainter();
        vq::endWidgetPaint(w);
    }
}

// Has no painter: it measures text in the widget's font, and its drawing calls leave the widget
// unchanged.
CClientDC::CClientDC(CWnd* pWnd)
{
    if (QWidget* w = pWnd ? pWnd->widget() : nullptr)
        attachPainter(nullptr, w->font());
}

// Both sides are at least 1, as an image without pixels cannot be painted on. The fill must follow
// at once because the new pixels are undefined.
CImageDC::CImageDC(int width, int height, COLORREF background)
    : m_image(std::make_unique<QImage>(std::max(1, width), std::max(1, height), QImage::Format_RGB32))
{
    m_image->fill(vq::toQColor(background));
    m_painter = std::make_unique<QPainter>(m_image.get());
    attachPainter(m_painter.get(), QApplication::font());
}

CImageDC::~CImageDC()
{
    // The order matters: the context lets go of the painter, then the painter ends, and only then
    // may the image go, since a painter must not outlive its device.
    detachPainter();
    m_painter.reset();
}

const QImage& CImageDC::image() const { return *m_image; }

// This function and those below find the context behind the handle and forward to it; a null
// handle gives 0 or FALSE.
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int c, SIZE* psizl)
{
    CDC* dc = CDC::FromHandle(hdc);
    if (!dc || !psizl)
        return FALSE;
    CSize s = dc->GetTextExtent(lpString, c);
    *psizl = s;
    return TRUE;
}

int DrawText(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->DrawText(lpchText, cchText, lprc, format) : 0;
}

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon)
{
    CDC* dc = CDC::FromHandle(hDC);
    return dc ? dc->DrawIcon(x, y, hIcon) : FALSE;
}

BOOL DrawFocusRect(HDC hDC, const RECT* lprc)
{
    CDC* dc = CDC::FromHandle(hDC);
    if (!dc)
        return FALSE;
    dc->DrawFocusRect(lprc);
    return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState)
{
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->DrawFrameControl(lprc, uType, uState) : FALSE;
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->SetTextColor(color) : 0;
}

int SetBkMode(HDC hdc, int mode)
{
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->SetBkMode(mode) : 0;
}

// --- Icons and bitmaps -------------------------------------------------------

namespace {

// A module handle is the address of a resource table in disguise, as AfxFindResourceHandle returns
// it.
const vq::ResourceTable* tableOf(HINSTANCE h) { return reinterpret_cast<const vq::ResourceTable*>(h); }

// Empty or unreadable data gives a null image, which callers have to test for. The fixed format
// gives every decoded image an alpha channel.
QImage decode(const vq::ImageData& data)
{
    QImage image;
    if (data.data && data.size)
        image.loadFromData(data.data, static_cast<int>(data.size), "PNG");
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage vq::loadIconImage(HINSTANCE hInst, UINT id, int cx, int cy)
{
    // A given module is searched alone, with no fallback to others; a null module leaves the
    // search to findIcon.
    const std::vector<ImageData>* group = nullptr;
    if (hInst) {
        auto it = tableOf(hInst)->icons.find(id);
        if (it != tableOf(hInst)->icons.end())
            group = &it->second;
    } else {
        group = findIcon(id);
    }
    if (!group || group->empty())
        return {};
    // The smallest image at least as large as asked for, else the largest.
    QImage best;
    for (const ImageData& d : *group) {
        QImage img = decode(d);
        if (img.isNull())
            continue;
        // With widths 16, 32 and 48 and a request for 24, the 16 is taken first, the 32 replaces
        // it as large enough, and the 48 is passed over as wider; the 32 is then scaled to 24. A
        // request for 64 ends with the 48, scaled up.
        bool bigEnough = img.width() >= cx && img.height() >= cy;
        bool bestBigEnough = !best.isNull() && best.width() >= cx && best.height() >= cy;
        if (best.isNull() || (bigEnough && (!bestBigEnough || img.width() < best.width())) ||
            (!bigEnough && !bestBigEnough && img.width() > best.width()))
            best = img;
    }
    if (best.isNull())
        return {};
    // A request of zero skips the scaling; every image then counts as large enough, and the
    // narrowest is returned in its own size.
    if (cx > 0 && cy > 0 && (best.width() != cx || best.height() != cy))
        best = best.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return best;
}

// Chooses between one module and the whole chain as loadIconImage does, but a bitmap has a single
// image and is never scaled here.
QImage vq::loadBitmapImage(HINSTANCE hInst, UINT id)
{
    const ImageData* data = nullptr;
    if (hInst) {
        auto it = tableOf(hInst)->bitmaps.find(id);
        if (it != tableOf(hInst)->bitmaps.end())
            data = &it->second;
    } else {
        data = findBitmap(id);
    }
    return data ? decode(*data) : QImage();
}

// The caller owns the new handle. Icons are not registered with the GDI objects, so they are freed
// by DestroyIcon and not by DeleteObject.
HICON vq::iconFromImage(const QImage& image) { return new HICON__{image.convertToFormat(QImage::Format_ARGB32)}; }

HANDLE LoadImage(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT)
{
    // Resources are known by number; a name given as a string finds nothing.
    if (!IS_INTRESOURCE(name))
        return nullptr;
    UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        // A missing size becomes 32, since loadIconImage would otherwise return the narrowest
        // image.
        QImage image = vq::loadIconImage(hInst, id, cx > 0 ? cx : 32, cy > 0 ? cy : 32);
        return image.isNull() ? nullptr : vq::iconFromImage(image);
    }
    if (type == IMAGE_BITMAP) {
        QImage image = vq::loadBitmapImage(hInst, id);
        if (image.isNull())
            return nullptr;
        // Bitmaps keep their own size unless both sides are asked for. The result is registered,
        // so DeleteObject frees it.
        if (cx > 0 && cy > 0)
            image = image.scaled(cx, cy);
        return track(new HBITMAP__{image}, kBitmap);
    }
    return nullptr;
}

HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName)
{
    return static_cast<HICON>(LoadImage(hInstance, lpIconName, IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
}

// System cursors are drawn by Qt; only resource cursors have images here.
namespace {
// Cursors are shared, as Win32 shares what LoadCursor loads: one handle per
// module, id and image for the whole run, which DestroyIcon leaves alone.
using SharedCursors = std::map<std::pair<HINSTANCE, uintptr_t>, std::vector<std::unique_ptr<HICON__>>>;
SharedCursors& sharedCursors()
{
    static SharedCursors cursors;
    return cursors;
}

// Three fixed handles with empty images; their addresses are what tells them apart.
HICON__* systemCursors()
{
    static HICON__ cursors[3];
    return cursors;
}

// Compares addresses, not images: a copy made by CopyIcon looks the same but is not shared and has
// to be destroyed.
bool isSharedCursor(HICON h)
{
    if (h >= systemCursors() && h < systemCursors() + 3)
        return true;
    for (const auto& [key, cursors] : sharedCursors())
        for (const auto& cursor : cursors)
            if (cursor.get() == h)
                return true;
    return false;
}
} // namespace

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    uintptr_t id = reinterpret_cast<uintptr_t>(lpCursorName);
    // Without a module, three ids name the fixed system handles; any other id is looked up among
    // the resources.
    if (!hInstance) {
        if (id == 32512)
            return &systemCursors()[0];
        if (id == 32514)
            return &systemCursors()[1];
        if (id == 32515)
            return &systemCursors()[2];
    }
    HCURSOR loaded = static_cast<HCURSOR>(LoadImage(hInstance, lpCursorName, IMAGE_CURSOR, 32, 32, LR_DEFAULTCOLOR));
    if (!loaded || !IS_INTRESOURCE(lpCursorName))
        return loaded;
    // The cursor is loaded on each call and compared with those already handed out for its module
    // and id. An equal image means that the new copy is deleted and the earlier handle returned. A
    // list is kept because one key can come to stand for different images.
    auto& same = sharedCursors()[std::make_pair(hInstance, id)];
    for (const auto& cursor : same)
        if (cursor->image == loaded->image) {
            delete loaded;
            return cursor.get();
        }
    // From here the list owns the cursor, so the raw pointer returned must not be deleted by the
    // caller.
    same.emplace_back(loaded);
    return loaded;
}

BOOL DestroyIcon(HICON hIcon)
{
    if (!hIcon)
        return FALSE;
    // A shared cursor is left alive but still reports success, so callers can treat all cursors
    // alike.
    if (!isSharedCursor(hIcon))
        delete hIcon;
    return TRUE;
}

// The copy is a separate handle with its own lifetime, even when the source is a shared cursor.
HICON CopyIcon(HICON hIcon) { return hIcon ? new HICON__{hIcon->image} : nullptr; }

// Finds the module that holds a resource of the given number and type. If none does, or if either
// is a string, the result is the null handle that stands for the whole chain.
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType)
{
    if (!IS_INTRESOURCE(lpszName) || !IS_INTRESOURCE(lpszType))
        return AfxGetResourceHandle();
    UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszName));
    UINT type = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszType));
    // Types not listed below are looked up as icons.
    vq::ResourceKind kind = vq::ResourceKind::Icon;
    switch (type) {
    case 2: kind = vq::ResourceKind::Bitmap; break;
    case 4: kind = vq::ResourceKind::Menu; break;
    case 5: kind = vq::ResourceKind::Dialog; break;
    case 6: kind = vq::ResourceKind::String; break;
    case 9: kind = vq::ResourceKind::Accelerators; break;
    case 241: kind = vq::ResourceKind::ToolBar; break;
    default: break;
    }
    const vq::ResourceTable* t = vq::findResourceModule(kind, id);
    // The const is cast away just to form the handle; tableOf restores it before the table is
    // read.
    return t ? reinterpret_cast<HINSTANCE>(const_cast<vq::ResourceTable*>(t)) : AfxGetResourceHandle();
}

// The chain as a whole: lookups with a NULL module search every table.
HINSTANCE AfxGetResourceHandle() { return nullptr; }
// Null as well, so loading with the instance handle searches the same chain.
HINSTANCE AfxGetInstanceHandle() { return nullptr; }
