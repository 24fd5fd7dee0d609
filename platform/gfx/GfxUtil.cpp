/*
 * Builds number labels independent of each other's state, trims wave signs off names and shows
 * warnings. The two formatters take different routes: SciFormat relies on to_chars, the frequency
 * label on a fixed-point text whose zeros are cut afterwards. RemoveWaveSign alone changes its
 * argument.
 */
#include "platform/gfx/GfxUtil.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/mfc/MessageBox.h"

namespace {
constexpr UINT kMaxPrecision = 16;
}

CString CGfxUtil::SciFormat(double dValue, UINT nPrecision) {
    // to_chars never consults the locale; 32 bytes hold "-d.<16 digits>e-308".
    char buffer[32];
    std::to_chars_result result =
        nPrecision == 0
            ? std::to_chars(buffer, buffer + sizeof buffer, dValue, std::chars_format::scientific)
            : std::to_chars(buffer, buffer + sizeof buffer, dValue, std::chars_format::scientific,
                            static_cast<int>(nPrecision < kMaxPrecision ? nPrecision : kMaxPrecision));
    // to_chars writes no terminating zero, so the length comes from its end pointer.
    return CString(buffer, static_cast<int>(result.ptr - buffer));
}

CString CGfxUtil::GetManipulatedFrequencyString(double dFreq) {
    if (!std::isfinite(dFreq))
        return CString(vq::formatC("%g", dFreq).c_str());
    // Zero has no logarithm to take a magnitude from.
    if (dFreq == 0.0)
        return CString("0"); // also for -0
    // Six significant digits: as many decimals as the magnitude leaves over.
    int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(dFreq))));
    // 31.5 has magnitude 1 and gets 4 decimals: "31.5000", cut to "31.5". Without a point nothing
    // is cut, or 100000 would lose its zeros.
    int decimals = magnitude >= 5 ? 0 : 5 - magnitude;
    std::string text = vq::formatC("%.*f", decimals, dFreq);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    // Returned at once rather than assigned: GCC's -Wrestrict misreads the assignment here.
    if (text == "-0")
        return CString("0");
    return CString(text.c_str());
}

CString CGfxUtil::RemoveWaveSign(CString& strName) {
    static const char kWaveLetters[] = "BLST";
    const int n = strName.GetLength();
    // strchr also finds the terminating zero of the letter list, hence the separate test for '\0'.
    if (n >= 3 && strName[n - 1] == ')' && strName[n - 3] == '(' && strName[n - 2] != '\0' &&
        std::strchr(kWaveLetters, strName[n - 2]) != nullptr) {
        // "Panel A (B)" has 11 characters: end starts at 8 and drops to 7 past the space.
        int end = n - 3;
        while (end > 0 && strName[end - 1] == ' ')
            --end;
        if (end > 0)
            strName = strName.Left(end);
    }
    return strName;
}

int CGfxUtil::WarningBox(LPCSTR lpszText, UINT nType, CWnd*) {
    UINT type = nType;
    if ((type & MB_ICONMASK) == 0)
        type |= MB_ICONWARNING;
    return AfxMessageBox(lpszText ? lpszText : "", type);
}
