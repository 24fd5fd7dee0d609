#pragma once
// Clients of a model project's SEA data sets: CVQNSEAData (band labels, total
// damping), CVQNASEAData (coupling loss factor magnifications and the trim
// database) and CVQNHSEAData.
#include "datacore/automation/QoCOM_Data.h"

class CQoCOM_Func;
class CQoCOM_TrimDB;
class CStringList;

class CVQNSEAData : public CQoCOM_Data {
public:
    CVQNSEAData() = default;
    ~CVQNSEAData() override = default;

    // Appends "%5.0f" of every band's centre frequency (the list is not emptied); the band count.
    int GetFreqList(CStringList& list);
    double GetTDlf(LPCSTR lpszName, int band);
};

class CVQNASEAData : public CVQNSEAData {
public:
    CVQNASEAData() = default;
    ~CVQNASEAData() override = default;

    // The magnification function of the ordered pair; whatever came back is attached (null empties pOut).
    BOOL AddClfMagData(LPCSTR lpszFirst, LPCSTR lpszSecond, CQoCOM_Func* pOut);
    BOOL GetTrimDatabase(CQoCOM_TrimDB* pOut);
};

class CVQNHSEAData : public CVQNSEAData {
public:
    CVQNHSEAData() = default;
    ~CVQNHSEAData() override = default;
};
