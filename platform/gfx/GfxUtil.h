#pragma once
// Number and frequency texts, subsystem-name clean-up and the warning box.
#include "platform/mfc/String.h"

class CWnd;

class CGfxUtil {
public:
    // A number in scientific notation, in the C locale whatever the process
    // locale. Precision p >= 1 gives p digits after the point ("1.230e-02" for
    // p = 3); precision 0 gives the shortest text that reads back as exactly the
    // same double ("0.1" gives "1e-01"), so that a table copied as text pastes
    // back bit for bit. Precisions above 16 give 16: a double has no more.
    // Not-a-number and infinities are written "nan", "-nan", "inf", "-inf".
    static CString SciFormat(double dValue, UINT nPrecision);

    // A frequency in Hz as a plain decimal label: six significant digits at most,
    // no exponent, no trailing zeros ("31.5", "1000", "12500", "1258.93").
    static CString GetManipulatedFrequencyString(double dFreq);

    // Removes the wave sign from a subsystem name and returns the result; the
    // name itself is changed too. The wave sign is a wave-type letter in
    // parentheses at the end of the name, with any spaces before it:
    // (B) bending, (L) longitudinal, (S) shear, (T) torsion; "Panel A (B)"
    // becomes "Panel A". Only the last sign goes, and a name that is nothing but
    // a sign is left as it is.
    static CString RemoveWaveSign(CString& strName);

    // Shows a warning to the user and returns the button pressed. nType adds
    // MB_* buttons and default-button flags; the icon is the warning icon
    // unless nType names another. The box goes through the message-box hook
    // like every other box. The parent window is not used.
    static int WarningBox(LPCSTR lpszText, UINT nType = 0, CWnd* pParent = nullptr);
};
