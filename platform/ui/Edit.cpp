/*
 * Carries edit control calls over to the Qt widget behind the window. A dynamic_cast in each call
 * tells a single-line QLineEdit from a multi-line QPlainTextEdit; a widget of the wrong kind, or
 * none, makes the call do nothing. Selection and text limit work on single-line edits alone.
 */
#include "platform/ui/Edit.h"

#include "platform/ui/Widgets.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

// The "|| TRUE" reports success even if ModifyStyle returns FALSE.
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return ModifyStyle(bReadOnly ? 0 : ES_READONLY, bReadOnly ? ES_READONLY : 0) || TRUE; }

// Positions count bytes of the UTF-8 text, as the window text does.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL)
{
    auto* e = dynamic_cast<QLineEdit*>(widget());
    if (!e)
        return;
    QByteArray bytes = e->text().toUtf8();
    // In "éa" the é takes two bytes, so byte 2 becomes character 1. A negative or too large index
    // means the end, so SetSel(0, -1) selects everything.
    auto chars = [&](int byteIndex) {
        if (byteIndex < 0 || byteIndex > bytes.size())
            byteIndex = static_cast<int>(bytes.size());
        return static_cast<int>(QString::fromUtf8(bytes.left(byteIndex)).size());
    };
    if (nStartChar == -1) {
        e->deselect();
        return;
    }
    int start = chars(nStartChar), end = chars(nEndChar);
    e->setSelection(start, end - start);
}

void CEdit::ReplaceSel(LPCSTR lpszNewText, BOOL)
{
    if (auto* e = dynamic_cast<QLineEdit*>(widget()))
        e->insert(QString::fromUtf8(lpszNewText ? lpszNewText : ""));
    else if (auto* t = dynamic_cast<QPlainTextEdit*>(widget()))
        t->insertPlainText(QString::fromUtf8(lpszNewText ? lpszNewText : ""));
}

void CEdit::LimitText(int nChars)
{
    // Zero restores 32767, QLineEdit's own default.
    if (auto* e = dynamic_cast<QLineEdit*>(widget()))
        e->setMaxLength(nChars > 0 ? nChars : 32767);
}

int CEdit::GetLineCount() const
{
    // Counts paragraphs; wrapped lines add nothing.
    if (auto* t = dynamic_cast<QPlainTextEdit*>(widget()))
        return t->document()->blockCount();
    return widget() ? 1 : 0;
}
