#pragma once
// CVQLT2JunctionCorrect: the junction correction of one measured design
// change. It builds the modified model (model project 0 of the latest step's
// solver project with the modified pre/post project imported into a copy),
// computes the level differences of the measured cases, scales the CLFs of
// the cavity junctions and the total damping of the changed cavities until
// the model follows the measurement, saves that state under the change's
// name and writes the final corrections into the step's own solver project.
// One lives on the stack for one press of the hub's button; nothing of it is
// stored.
#include <vector>

#include "datacore/model/QoArray.h"
#include "platform/mfc/List.h"
#include "platform/mfc/String.h"
#include "platform/win32/WinTypes.h"

class CExcelWrapper;
class CVQLT2Project;
class CVQNWrapper;

class CVQLT2JunctionCorrect {
public:
    using Table = std::vector<std::vector<double>>;

    // Works on the open document's project.
    CVQLT2JunctionCorrect();
    explicit CVQLT2JunctionCorrect(CVQLT2Project* pProject);
    virtual ~CVQLT2JunctionCorrect();
    CVQLT2JunctionCorrect(const CVQLT2JunctionCorrect&) = delete;
    CVQLT2JunctionCorrect& operator=(const CVQLT2JunctionCorrect&) = delete;

    // The whole run; FALSE when the engineer cancels or a stage fails.
    BOOL Execute();

    // Stages.
    BOOL GetModelInfo();
    BOOL GetVQNRBFileName();
    BOOL ReadChangeSheet();
    BOOL Correct();

    // "Jct_INPUT".
    void ClearInputSheet();
    BOOL ReadSubsystemData();
    void WriteCavityList();
    BOOL ReadTDLF();
    void WriteMeasuredCases();
    BOOL ReadChangeParameters();
    // Distance from (row, column) down to the first cell equal to the text; -1 when none before an empty
    // cell.
    int FindListIndex(int row, int column, LPCSTR text);

    // Correction steps.
    void CollectLightPlates(CStringList& lightPlates);
    BOOL PrepareModifiedModel();
    BOOL CalculateSplDifferences(Table& table);
    BOOL ReadCavityIL();
    void FindChangedCavities(CQoArray<int>& positions);
    void SubtractIL(Table& difference, const Table& base, const Table& modified);
    void SelectChangedCavities(CQoArray<int>& positions, const Table& difference);
    void ListChangedCavities(const CQoArray<int>& positions);
    BOOL CorrectCavityJunctions(const CQoArray<int>& positions);
    BOOL CorrectLightPlateJunctions();
    void BuildCavityPairs(CStringList& first, CStringList& second);
    BOOL ApplyCavityPairFactors(double beta, const CQoArray<double>& column, int band);
    double GetCavityPairFactor(double beta, const CQoArray<double>& column, LPCSTR cavity);
    int GetConnection(LPCSTR a, LPCSTR b);
    BOOL SetJunctionFactor(LPCSTR a, LPCSTR b, double factor, int band);
    BOOL SetClfMagnification(BOOL last, LPCSTR a, LPCSTR b, double factor, int band);
    BOOL ModifyTDLF(const CQoArray<int>& positions, const Table& computed);
    void GetCavityTDLF(CQoArray<double>& tdlf, int band);
    void ScaleTDLF(CQoArray<double>& result, const CQoArray<double>& tdlf, const CQoArray<double>& measured,
                   const CQoArray<double>& computed, const CQoArray<int>& positions);
    double GetTDLFFactor(const CQoArray<double>& measured, const CQoArray<double>& computed, int changed);
    BOOL AddUserTDLFData(class CVQNUserData* pUserData, LPCSTR name);
    BOOL ApplyUserData(LPCSTR name);
    BOOL UpdateASEA(BOOL last);
    BOOL UpdateHSEA(BOOL last);
    BOOL CutLightPlateJunctions();
    // Saves the open solver project as the solver path with the suffix before the extension, then
    // closes it; FALSE when the save failed.
    BOOL SaveSolverProjectAs(LPCSTR suffix);
    BOOL BuildFinalModel();
    void BuildFinalTDLF(Table& finalTable, CStringList& names);
    void AverageTDLFRows(Table& out, const CStringList& names, const CStringList& list, const Table& table);
    BOOL BuildFinalJunctions(Table& finalTable);
    void BuildFinalCavityFactors(Table& finalTable, const Table& factors, const CStringList& first,
                                 const CStringList& second);
    double ClampFactor(double x) const;
    BOOL RecalculateFinal();
    BOOL RemoveModifiedModel();

    // Rows, then zero-filled columns; rows dropped or appended at the end.
    static void ResizeMatrix(Table& table, int rows, int columns);

    int BandCount() const { return static_cast<int>(m_listFreq.GetCount()); }

    CVQLT2Project* m_pProject; // not owned
    CString m_strVQNPath;
    CString m_strVQNRBPath;
    CStringList m_listSubsystem{10};
    CStringList m_listPlate{10};
    CStringList m_listPlateInput{10};
    CStringList m_listCavity{10};
    CStringList m_listCavityInput{10};
    CStringList m_listFreq{10};
    CQoArray<double> m_arrPlateMass;
    CQoArray<double> m_arrCavityVolume;
    std::vector<std::vector<int>> m_connection; // [subsystem][subsystem]
    Table m_tdlf;                               // [subsystem][band], model 0 at model-info time
    CString m_strChangeName;
    int m_nMode = 0;
    double m_dBeta = 1.0;
    CStringList m_listExcitation{10};
    CStringList m_listTarget{10};
    Table m_measured; // [column][band]
    double m_dLowerLimit = 0.0;
    double m_dUpperLimit = 0.0;
    Table m_baseIL; // [cavity][band]
    Table m_modIL;
    CStringList m_listLightPlate{10};
    Table m_calSplDiff1; // [column][band]
    Table m_calSplDiff2;
    Table m_calSplDiff3;
    Table m_calSplDiffFinal;
    CStringList m_listPairFirst{10};
    CStringList m_listPairSecond{10};
    Table m_pairFactor; // [pair][band]
    CStringList m_listCutCavity{10};
    CStringList m_listCutPlate{10};
    Table m_cutFactor;     // [cut][band]
    Table m_finalJunction; // [pair][band]
    CStringList m_listChanged{10};
    Table m_modTDLF; // [changed cavity][band]
    CStringList m_listFinalTDLF{10};
    Table m_finalTDLF; // [final name][band]

private:
    CVQNWrapper* Solver(LPCSTR path = nullptr) const;
    BOOL ApplyAllCavityPairFactors();
    // Model 0's user-defined TDLF data "UD_TDLF" made of one function per named row of the table, then
    // applied; FALSE when the data cannot be added.
    BOOL ApplyUserTDLF(const CStringList& names, const Table& table);
    // The open workbook with "Jct_INPUT" current; NULL when the workbook has no such sheet.
    CExcelWrapper* InputSheet(BOOL visible = FALSE) const;
    // Value b of every measured column of the table.
    CQoArray<double> BandColumn(const Table& table, int band) const;
    void Dump(const Table& table, LPCSTR title, const CStringList& rows) const;
    BOOL DumpEnabled() const;
    // A change name that may stand in a file name beside the solver project.
    BOOL IsSafeChangeName(const CString& name) const;
};
