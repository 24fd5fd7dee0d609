#pragma once
// Texts of the data viewers: titles cut to 80 characters, index values in
// "%g", and the width of a cell text as a double-byte code page counts it.
#include <string_view>
#include <vector>

#include "platform/mfc/String.h"

class CMElement;
class CQoTableData;
class CQoRpmSelFunc;
class CFrameWnd;
class CDocument;

namespace vq {

// A title longer than 80 characters keeps its first 80 (whole code points) and gets "~".
CString viewerTitle(const CString& title);
// The viewer title of an element: "name - parent name" when it has a parent, else the name.
CString elementTitle(const CMElement& element);
// "%g" in the C locale.
CString indexText(double value);
// Half-width cells of a UTF-8 text: 2 for East Asian wide and fullwidth characters, else 1.
int doubleByteWidth(std::string_view utf8);

// Clears the viewer-frame registration of the data wherever it names the frame:
// the table; the set and every table of its entries.
void clearFrameRegistration(CQoTableData* table, CFrameWnd* frame);
void clearFrameRegistration(CQoRpmSelFunc* set, CFrameWnd* frame);
// The frames that show the document's views.
std::vector<CFrameWnd*> framesOf(const CDocument& doc);

} // namespace vq
