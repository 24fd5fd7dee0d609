#pragma once
// Helpers of the frequency-function tests: text files in memory-backed
// temporary streams, clipboard texts through archives, and a table that
// counts its own destruction.
#include <cmath>
#include <cstdio>
#include <string>

#include "datacore/model/QoFunc.h"
#include "platform/mfc/File.h"

namespace vqtest {

// A temporary text file: write text, read it back, start over.
class TextFile {
public:
    TextFile() : m_file(std::tmpfile()) {}
    CStdioFile& file() { return m_file; }
    // Replaces the contents and rewinds.
    void set(const std::string& text)
    {
        std::FILE* f = m_file.m_pStream;
        std::freopen(nullptr, "w+", f);
        std::fputs(text.c_str(), f);
        std::rewind(f);
    }
    // The whole contents; rewinds.
    std::string contents()
    {
        std::FILE* f = m_file.m_pStream;
        std::fflush(f);
        std::rewind(f);
        std::string out;
        for (int c; (c = std::fgetc(f)) != EOF;)
            out += static_cast<char>(c);
        std::rewind(f);
        return out;
    }
    void rewind() { std::rewind(m_file.m_pStream); }

private:
    CStdioFile m_file;
};

// The clipboard text a table copies.
inline std::string copyText(const CQoTableData& table, BOOL bHeader, CRect* sel = nullptr, UINT index = 0)
{
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        table.CopyToClipboard(ar, bHeader, index, sel);
        ar.Close();
    }
    std::string out(mem.GetLength(), '\0');
    mem.SeekToBegin();
    mem.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

inline void pasteText(CQoTableData& table, const std::string& text, CPoint at = CPoint(1, 1), UINT index = 0)
{
    std::string copy(text);
    CMemFile mem(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    CArchive ar(&mem, CArchive::load);
    table.PasteFromClipboard(ar, index, &at);
}

// A scalar function that counts how many of its kind were destroyed.
class CountedFunc : public CQoFunc {
public:
    explicit CountedFunc(int* pDestroyed) : CQoFunc("counted", 1), m_pDestroyed(pDestroyed) {}
    ~CountedFunc() override { ++*m_pDestroyed; }

private:
    int* m_pDestroyed;
};

// n one-third-octave band centres, exact base-ten series from 100 Hz.
inline void setThirdOctaveBands(CQoFuncElement& f)
{
    for (UINT i = 0; i < f.GetDataCount(); ++i)
        f.DataIndex(i) = 100.0 * std::pow(10.0, i / 10.0);
}

} // namespace vqtest
