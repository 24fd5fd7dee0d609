/*
 * Builds the viewers' title and index texts, measures text in half-width cells, and keeps track of
 * which frames show which data. Titles and widths both walk UTF-8 through one decoder, so a
 * malformed byte counts as one character in either. The frame functions only compare and clear
 * pointers; they own no frame.
 */
#include "datacore/viewers/ViewerText.h"

#include "datacore/model/QoRpmSelFunc.h"
#include "datacore/model/QoTableData.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace vq {

namespace {

constexpr int kTitleCharacters = 80;

// Decodes one code point at s[i] and advances i; invalid bytes count as one character each.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    // The unsigned cast matters: a negative char would break the shifts and comparisons below.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // A stray continuation byte or a sequence cut off by the end of the text consumes one byte, so
    // callers' loops always advance.
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload: for E3 81 82, extra is 2, 0xE3 & 0x0F gives 3, and
    // the loop builds 0x3042.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return c;
}

bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

} // namespace

CString viewerTitle(const CString& title) {
    std::string_view s = title.str();
    size_t i = 0;
    int count = 0;
    while (i < s.size() && count < kTitleCharacters) {
        nextCodePoint(s, i);
        ++count;
    }
    // Exactly 80 characters also end here, uncut; i is a byte offset on a character boundary.
    if (i >= s.size())
        return title;
    return CString(s.data(), static_cast<int>(i)) + "~";
}

CString elementTitle(const CMElement& e) {
    CString title = e.GetName();
    // The parent's name comes last, so a long title loses that part first.
    if (const CMElement* parent = e.GetParent())
        title += " - " + parent->GetName();
    return viewerTitle(title);
}

CString indexText(double value) {
    return CString(formatC("%g", value).c_str());
}

int doubleByteWidth(std::string_view utf8) {
    int width = 0;
    for (size_t i = 0; i < utf8.size();)
        width += isWide(nextCodePoint(utf8, i)) ? 2 : 1;
    return width;
}

void clearFrameRegistration(CQoTableData* table, CFrameWnd* frame) {
    // Data registered to another frame keeps its registration.
    if (table && frame && table->GetThisFrameWnd() == frame)
        table->SetThisFrameWnd(nullptr);
}

void clearFrameRegistration(CQoRpmSelFunc* set, CFrameWnd* frame) {
    if (!set || !frame)
        return;
    if (set->GetThisFrameWnd() == frame)
        set->SetThisFrameWnd(nullptr);
    for (int i = 0; i < set->GetRpmCount(); ++i)
        clearFrameRegistration(set->GetRpmData(i), frame);
}

std::vector<CFrameWnd*> framesOf(const CDocument& doc) {
    std::vector<CFrameWnd*> frames;
    // GetNextView moves pos on. Views sharing one frame, as in a splitter, yield it once, in order
    // of first appearance.
    for (POSITION pos = doc.GetFirstViewPosition(); pos;) {
        CFrameWnd* f = doc.GetNextView(pos)->GetParentFrame();
        if (f && std::find(frames.begin(), frames.end(), f) == frames.end())
            frames.push_back(f);
    }
    return frames;
}

} // namespace vq
