#pragma once
// CVQLT2LeakParameterStudy: fits each leak's width per frequency band so that
// the solver's level difference of the leak (the SPL of a copy in which only
// this leak is open minus that of the fully sealed "FULLMASK" copy, with 1 W
// in the leak's source cavity) meets the measured one. Four confirmed
// stages: the leaks and measurements go into "Leak_INPUT", the solver
// project is recorded there, the engineer's parameters are read back and the
// automatic fit runs band by band (results in "Leak_OUTPUT" and in the
// pre/post project), and the user leak-width editor lets the engineer set
// widths by hand. A short-lived object on the caller's stack; the editor and
// the leak SPL window read and write its five tables directly.
#include <vector>

#include "datacore/model/QoArray.h"
#include "platform/mfc/String.h"
#include "platform/win32/WinTypes.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"

class CVQNRBLeak;
class CVQNRBWorksheet;
class CVQNRBWrapper;
class CVQNWrapper;

class CVQLT2LeakParameterStudy {
public:
    // Rows of the leak blocks of "Leak_INPUT" and "Leak_OUTPUT", and the bands a block holds.
    enum { kFirstBlockRow = 17, kBlockRows = 50, kFirstOutputBlockRow = 4, kMaxBands = 21, kMaxPasses = 99 };

    // Touches no companion.
    CVQLT2LeakParameterStudy();
    explicit CVQLT2LeakParameterStudy(CVQLT2Project* pProject);
    virtual ~CVQLT2LeakParameterStudy();
    CVQLT2LeakParameterStudy(const CVQLT2LeakParameterStudy&) = delete;
    CVQLT2LeakParameterStudy& operator=(const CVQLT2LeakParameterStudy&) = delete;

    // The whole study: TRUE when the fit ran, whatever the editor's result.
    BOOL Execute();
    // TRUE once Execute asked a companion for something (the caller ends them afterwards).
    BOOL ReachedCompanion() const { return m_bReachedCompanion; }

    BOOL GetLeakInfo();
    BOOL GetModelInfo();
    BOOL RunStudy();

    // Sheet input.
    void ClearLeakSheet();
    void WriteLeakSheet(const CStringList& descriptions, const CVQLT2Matrix& measured,
                        const CQoArray<tagVQNRBLeak>& records);
    BOOL ReadParameters();
    BOOL ReadMeasuredColumn(int block, int column, CVQLT2Matrix& table);

    // Sheet output.
    BOOL CalculateInitialSpl();
    void PrepareOutputSheet();
    virtual void WriteOutputSheet(int band, const CVQLT2Matrix& spl, const CVQLT2Matrix& widths);

    // Level differences and widths. CalculateSpl, ApplyLeakWidths and WriteOutputSheet are where the fit
    // meets the solver and the workbook, and are virtual so that the fit can run on a known response.
    virtual BOOL CalculateSpl(int band, CVQLT2Matrix& spl, CVQLT2Matrix& widths);
    BOOL CalculateSplDifference(int fullMask, int model, LPCSTR source, LPCSTR target,
                                CQoArray<double>& result);
    double GetLeakWidth(int model, LPCSTR leak, LPCSTR source, LPCSTR target);
    BOOL SetLeakWidth(int model, LPCSTR leak, LPCSTR source, LPCSTR target, double width);

    // The automatic fit.
    BOOL CalculateLeakWidth();
    BOOL ReduceLeakWidths(std::vector<double>& widthsOut, std::vector<double>& diffsOut,
                          const std::vector<double>& widths, const std::vector<double>& diffs,
                          const CVQLT2Matrix& measured, int leaks, int band);
    BOOL EnlargeLeakWidths(std::vector<double>& widthsOut, std::vector<double>& diffsOut,
                           const std::vector<double>& widths, const std::vector<double>& diffs,
                           const CVQLT2Matrix& measured, int leaks, int band);
    BOOL IsReductionDone(const CVQLT2Matrix& history, int k, int leaks) const;
    BOOL IsEnlargementDone(const CVQLT2Matrix& history, int k, int leaks) const;
    BOOL ResolveBand(CVQLT2Matrix& copy, const std::vector<double>& widths, int leaks, int band);
    virtual BOOL ApplyLeakWidths(const std::vector<double>& widths);
    CVQNWrapper* ReopenSolverProject();
    void GetSplDifference(std::vector<double>& result, const CVQLT2Matrix& a, const CVQLT2Matrix& b,
                          int leaks, int band) const;

    // Write-back to the pre/post project.
    BOOL WriteWidthsToPrePost(const CVQLT2Matrix& widths);
    BOOL WriteLeakWidthRows(LPCSTR part, LPCSTR leak, LPCSTR source, LPCSTR target,
                            const std::vector<double>& widths);
    void FillLeakWidthRows(CVQNRBLeak& record, const std::vector<double>& widths);

    // The manual stage.
    BOOL EditUserWidths();
    BOOL CalculateUserDefinedWidthSpl(const CQoArray<int>& flags);
    BOOL RecalculateUserBand(int band);

    int GetBandCount() const;
    CString GetBandText(int band) const;
    CVQLT2Project* GetProject() const { return m_pProject; }

    // Fields in the order the design gives them; the editor and the leak SPL window use them directly.
    CVQLT2Project* m_pProject; // not owned
    CString m_strVQNPath;
    CString m_strVQNRBPath;
    double m_dDownFactor = 0.8;
    double m_dUpFactor = 1.2;
    double m_dTolerance = 0.5;
    double m_dNegTolerance = -0.5;
    CQoArray<tagVQNRBLeak> m_arrLeak;
    CVQLT2Matrix m_tblMeasured;
    CVQLT2Matrix m_tblAutoSpl;
    CVQLT2Matrix m_tblAutoWidth;
    CVQLT2Matrix m_tblManualSpl;
    CVQLT2Matrix m_tblManualWidth;
    // The widths each band's manual level difference was last computed with (a reverted band is
    // computed again).
    CVQLT2Matrix m_tblManualSplWidth;

    // Re-solves made so far (each a reopen, width writes, a save and the solves of every leak).
    int m_nResolves = 0;

private:
    CVQNWrapper* Solver();
    BOOL FindLeak(int model, LPCSTR leak, LPCSTR source, LPCSTR target, double* width,
                  const double* newWidth);
    CString LeakCaption(int leak) const;
    // The pre/post leak of that part, name and cavities, its worksheet and index there.
    BOOL FindPrePostLeak(CVQNRBWrapper* prePost, LPCSTR part, LPCSTR leak, LPCSTR source, LPCSTR target,
                         CVQNRBWorksheet& sheet, int& index, CVQNRBLeak& record);
    // The width of leak i in force in each band: a model imported from a pre/post project with widths per
    // frequency solves each band with that band's width, while the model reports its single width.
    void GetImportedBandWidths(int leak, double modelWidth, std::vector<double>& widths);

    BOOL m_bReachedCompanion = FALSE;
    BOOL m_bReopenFailed = FALSE;
    CString m_strMissingLeak; // set by CalculateSpl when a leak is not in the solver model
};
