/*
 * Carries out the reads that the function classes make while they copy a remote source. Counts are
 * read by name and checked first, then numbers and texts are fetched by member id and index. The
 * argument blocks belong to the reader and are refilled before each call, so one reader serves one
 * call at a time.
 */
#include "datacore/automation/RemoteFunctionReader.h"

#include <algorithm>

#include "datacore/model/QoSubsystemTable.h"
#include "datacore/model/TableBlock.h"

bool vq::RemoteFunctionReader::readCount(const char* name, UINT& count) {
    LONG n = 0;
    m_source.GetProperty(name, nullptr, &n);
    if (n < 0)
        return false;
    count = static_cast<UINT>(n);
    return true;
}

// A function without bands is tested as if it had one, so rows and columns are still limited: (0,
// b, c) is judged like (1, b, c).
bool vq::RemoteFunctionReader::countsFit(UINT nFreq, UINT b, UINT c) {
    return valueCountFits(std::max(nFreq, 1u), b, c);
}

double vq::RemoteFunctionReader::value(DISPID member, LONG a) {
    double result = 0.0;
    m_one.SetI4(0, a);
    m_source.GetProperty(member, &m_one, &result);
    return result;
}

double vq::RemoteFunctionReader::value(DISPID member, LONG a, LONG b) {
    double result = 0.0;
    m_two.SetI4(0, a);
    m_two.SetI4(1, b);
    m_source.GetProperty(member, &m_two, &result);
    return result;
}

// Slot 0 takes the first argument, so the order is band, row, column, as in the Value member of a
// matrix function.
double vq::RemoteFunctionReader::value(DISPID member, LONG a, LONG b, LONG c) {
    double result = 0.0;
    m_three.SetI4(0, a);
    m_three.SetI4(1, b);
    m_three.SetI4(2, c);
    m_source.GetProperty(member, &m_three, &result);
    return result;
}

CString vq::RemoteFunctionReader::text(DISPID member, LONG a) {
    CString result;
    m_one.SetI4(0, a);
    m_source.GetProperty(member, &m_one, &result);
    return result;
}

// The old names go first, so if a call raises at name j the table is left with the j names read so
// far.
void vq::RemoteFunctionReader::readNames(DISPID member, UINT count, CQoSubsystemTable& table) {
    table.Clear();
    for (UINT j = 0; j < count; ++j)
        table.Add(text(member, static_cast<LONG>(j)));
}
