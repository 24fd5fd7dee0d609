#pragma once
// CMatrixSolver: solves the linear power balance of an SEA model band by band.
// For every band it takes the n x n matrix of a matrix function and the input
// powers of a vector function, solves A.y = P and stores y / (2 pi f) in the
// solution function. CCGMSolver is the concrete solver: a bi-conjugate
// gradient method with a Jacobi preconditioner that restarts with a larger
// tolerance after a breakdown. A modeless progress dialog shows the band and
// lets the user cancel while a solve runs.
#include <vector>

#include "platform/mfc/String.h"
#include "platform/win32/WinTypes.h"

class CQoMatFunc;
class CQoVecFunc;
class CDlgSolveProgress;
class CWnd;

class CMatrixSolver {
public:
    // n and the band count are taken from the input power; every band is solved.
    CMatrixSolver(CQoMatFunc* pMatrix, CQoVecFunc* pInputPower, CQoVecFunc* pSolution);
    virtual ~CMatrixSolver();
    CMatrixSolver(const CMatrixSolver&) = delete;
    CMatrixSolver& operator=(const CMatrixSolver&) = delete;

    // Settings for the next Solve: whether a progress dialog is shown, whether
    // its Cancel button is enabled, and the window that owns it.
    void ShowProgress(BOOL bShow, BOOL bCancelEnabled, CWnd* pParent);
    // Copies count flags from band 0 on (at most the band count); band i is
    // solved only when its flag is not 0.
    void SetCalcFreq(int* pFlags, UINT nCount);

    // Runs the whole calculation. FALSE when the functions do not fit each
    // other (nothing is changed then), or when a band failed or was cancelled:
    // the bands after it keep their previous solution.
    virtual BOOL Solve();

    CQoMatFunc* GetMatrix() const { return m_pMatrix; }
    CQoVecFunc* GetInpurPower() const { return m_pInputPower; }
    CQoVecFunc* GetSolution() const { return m_pSolution; }

protected:
    // Points A, b and x at the band's values and clears x; FALSE when the
    // band has no input power (its solution stays zero).
    virtual BOOL Initialize(UINT nBand);
    virtual void EndTask(UINT nBand);
    virtual BOOL FrequencyLoop();
    virtual BOOL SolveMatrix();
    virtual void CreateWorkData();
    virtual void DeleteWorkData();

    CQoMatFunc* m_pMatrix;     // not owned
    CQoVecFunc* m_pInputPower; // not owned
    CQoVecFunc* m_pSolution;   // not owned
    std::vector<int> m_calcFlags;
    int m_nDim;
    int m_nFreq;
    CDlgSolveProgress* m_pDlgProgress; // owned; exists only during Solve
    CWnd* m_pParentWnd;
    BOOL m_bShowProgress;
    BOOL m_bCancelEnabled;
    double** m_A; // row pointers of the current band's matrix
    double* m_b;  // the current band's input powers
    double* m_x;  // the current band's solution

private:
    // Why the functions cannot be solved together, or empty text when they can.
    CString DimensionError() const;
    void DestroyProgress();
};

class CCGMSolver : public CMatrixSolver {
public:
    // Also takes the tolerance from the registry store when a usable value is there.
    CCGMSolver(CQoMatFunc* pMatrix, CQoVecFunc* pInputPower, CQoVecFunc* pSolution);
    ~CCGMSolver() override = default;

    // Relative squared residual at which the iteration stops; shared by every
    // solver of the process.
    static double m_dTolerance;
    static constexpr double kDefaultTolerance = 1e-50;

protected:
    void EndTask(UINT nBand) override;
    BOOL SolveMatrix() override;
    void CreateWorkData() override;
    void DeleteWorkData() override;

    // Clears the solution before an attempt.
    void PreProcess();
    // One run of the iteration from x: 0 breakdown, 1 done, 2 cancelled.
    int MainSolve(double tol);

    // Lists the non-zero entries of each row and column of the band's matrix
    // when they are few enough for the products to run over them alone.
    void ListNonZeros();
    // out = A.v, out = A^T.v, out = D^-1.v (D the diagonal of A); over the
    // lists of non-zero entries when the band has them.
    void VectorMakeNormal(double** A, const double* v, double* out) const;
    void VectorMakeTranspose(double** A, const double* v, double* out) const;
    void DiagonalVectorMake(double** A, const double* v, double* out) const;
    // The squared norm and the inner product.
    double Norm(const double* v) const;
    double InnerProduct(const double* u, const double* v) const;

    std::vector<double> m_r;  // residual
    std::vector<double> m_p;  // search direction
    std::vector<double> m_rt; // shadow residual
    std::vector<double> m_pt; // shadow direction
    std::vector<double> m_z;  // preconditioned residual, also A.p
    std::vector<double> m_zt; // preconditioned shadow residual, also A^T.p~
    std::vector<double> m_t;  // A.x
    int m_nSteps = 0;         // steps of the iteration in the current band, restarts included

private:
    // The non-zero entries of a matrix by row (or by column): line i holds
    // index[start[i]] .. index[start[i + 1] - 1], in ascending order, so that a
    // product over them adds the same terms in the same order as over the full row.
    struct NonZeros {
        std::vector<int> start;
        std::vector<int> index;
        std::vector<double> value;
        bool empty() const { return start.empty(); }
        void clear();
    };
    NonZeros m_rows;    // empty: the products run over the full matrix
    NonZeros m_columns; // the same entries by column, for A^T.v
};
