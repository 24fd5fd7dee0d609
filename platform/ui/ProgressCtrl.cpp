/*
 * Implements a progress bar control on a vq::ProgressWidget, which holds the range, position and
 * step; without such a widget the setters do nothing and the getters report 0.
 */
#include "platform/ui/ProgressCtrl.h"

#include "platform/ui/Widgets.h"

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {
// Null when the window has no widget or one of another type, so callers test the result.
vq::ProgressWidget* bar(const CWnd* w) { return dynamic_cast<vq::ProgressWidget*>(w->widget()); }
} // namespace

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    if (auto* b = bar(this)) {
        b->low = nLower;
        b->high = nUpper;
        // The bounds may come reversed, and std::clamp needs its lower limit not to exceed its
        // upper one, hence the min and max.
        b->pos = std::clamp(b->pos, std::min(nLower, nUpper), std::max(nLower, nUpper));
        b->display();
    }
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    auto* b = bar(this);
    nLower = b ? b->low : 0;
    nUpper = b ? b->high : 0;
}

int CProgressCtrl::SetPos(int nPos)
{
    auto* b = bar(this);
    if (!b)
        return 0;
    int old = b->pos;
    b->pos = std::clamp(nPos, std::min(b->low, b->high), std::max(b->low, b->high));
    b->display();
    return old;
}

int CProgressCtrl::GetPos() const
{
    auto* b = bar(this);
    return b ? b->pos : 0;
}

int CProgressCtrl::OffsetPos(int nPos)
{
    auto* b = bar(this);
    return b ? SetPos(b->pos + nPos) : 0;
}

int CProgressCtrl::SetStep(int nStep)
{
    auto* b = bar(this);
    if (!b)
        return 0;
    return std::exchange(b->step, nStep);
}

int CProgressCtrl::StepIt()
{
    auto* b = bar(this);
    if (!b)
        return 0;
    int old = b->pos;
    // Added in 64 bits, so a position near the int limit cannot overflow.
    long long next = static_cast<long long>(b->pos) + b->step;
    // The overshoot is carried over: with range 0 to 100, position 95 and step 10, 105 becomes 5.
    if (next > b->high)
        next = b->low + (next - b->high);
    if (next < b->low)
        next = b->low;
    // A step longer than the range can still be past the upper end after the wrap, so it is
    // capped.
    b->pos = static_cast<int>(std::min<long long>(next, b->high));
    b->display();
    return old;
}
