#pragma once
// Free functions the workflow and its dialogs share: the program and document
// folders, file-name parts, the "[VQLT]" working copies, relocation of a moved
// file, the work folder of a correction pass, the file-open dialog, string
// list search and sort, text fields, companion version texts, the diagnostic
// dump sheets and the placing of a control in its dialog.
#include <vector>

#include "platform/mfc/List.h"
#include "platform/mfc/String.h"
#include "platform/win32/WinTypes.h"

class CExcelWrapper;
class CWnd;

// The running program's folder, with a trailing "/".
CString GetModuleDirectory();
// The open document's folder, with a trailing "/"; "" without a document, project or path.
CString GetDocumentDirectory();
// The last path component, without its extension unless asked for.
CString GetFileName(LPCSTR path, BOOL withExtension);
// The suffix goes right before the extension.
CString InsertFileNameSuffix(LPCSTR path, LPCSTR suffix);
// workingCopy: document folder + "[VQLT]" + file name; else the stored path relocated.
CString GetProjectFilePath(LPCSTR storedPath, BOOL workingCopy);
// A path whose file has gone becomes the file of that name in the document folder, when it is there.
BOOL RelocateMissingPath(CString& path);
// Makes one folder; TRUE when it is a folder afterwards, else message 7041 and FALSE.
BOOL CreateWorkFolder(LPCSTR path);
// The open-file dialog; OK writes the chosen path.
BOOL SelectOpenFile(CString& path, LPCSTR filter, LPCSTR title, CWnd* pParent);
// Exact byte comparison; -1 when absent.
int FindInStringList(const CStringList& list, LPCSTR text);
// Stable ascending sort by unsigned bytes.
void SortStringList(CStringList& list);
int CountTextFields(LPCSTR text, char separator);
CString GetTextField(LPCSTR text, char separator, int index);
// "2.1.8 build(1440)" gives 2, 1, 8, 1440; a text without a build part gives build -1.
void ParseVersionString(LPCSTR text, int& major, int& minor, int& revision, int& build);

// The project workbook with the named sheet current, added after sheet 1 when missing.
CExcelWrapper* OpenDumpSheet(LPCSTR name);
void DumpNamedValues(const std::vector<double>& values, LPCSTR title, const CStringList& names);
void DumpMatrix(const std::vector<std::vector<int>>& table, LPCSTR title, const CStringList& rowCaptions,
                const CStringList& columnCaptions);
void DumpTable(const std::vector<std::vector<double>>& table, LPCSTR title, const CStringList& rowCaptions,
               const CStringList& columnCaptions);
void DumpStringList(const CStringList& texts, LPCSTR title, char separator);

// Moves the control in the parent's client coordinates; a negative x or y or a
// size below 1 keeps the current value.
BOOL MoveControlToRect(CWnd* pParent, CWnd* pControl, int x, int y, int cx, int cy);

namespace vq {
// A number as the sheets and the pre/post rows hold it: printf's "%g".
CString formatNumber(double value);
// Copies a file over the target through the kernel, whole or not at all (a
// temporary file beside the target, renamed over it). A file onto itself is TRUE.
BOOL copyFileWhole(LPCSTR from, LPCSTR to);
} // namespace vq
