/*
 * Solves a set of linear systems band by band, writing each result straight into the solution
 * function's own storage. Solve checks that the functions fit, puts up the progress dialog and
 * runs FrequencyLoop, which for each selected band calls Initialize, SolveMatrix and EndTask in
 * that order. Initialize sets the pointers m_A, m_b and m_x that the later steps share, so none of
 * them may run before it. The base class supplies this frame with a SolveMatrix that fails;
 * CCGMSolver plugs in an iterative method whose work vectors live from CreateWorkData to
 * DeleteWorkData.
 */
#include "datacore/model/MatrixSolver.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "datacore/model/DlgSolveProgress.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoTableData.h"
#include "datacore/model/QoVecFunc.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/win32/Registry.h"

namespace {

constexpr double kPi = 3.14159265358979;
// The largest tolerance a restart after a breakdown may reach.
constexpr double kMaxTolerance = 1e-30;
// A squared step below this share of the squared solution changes no digit of it.
constexpr double kStagnation = DBL_EPSILON * DBL_EPSILON;
// Up to this share of non-zero entries the products run over the lists of
// non-zero entries; above it the full rows are read, as they cost less then.
constexpr double kSparseShare = 0.25;

// The tolerance text of the registry store as a number, or 0 when the store
// has no usable value: a value that is not a positive finite number would
// let breakdowns restart without end, so it is ignored.
double registryTolerance() {
    // Without an application object or a registry key name there is no path to build, so the
    // result is 0 and the caller keeps the tolerance it has.
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !pApp->m_pszRegistryKey || !*pApp->m_pszRegistryKey)
        return 0;
    CString subKey;
    subKey.Format("Software\\%s\\MatrixSolver", pApp->m_pszRegistryKey);
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, subKey, 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS)
        return 0;
    // One byte more than the query may fill, so that any value (text or not) ends in a NUL.
    char buffer[257] = {};
    DWORD type = REG_NONE;
    DWORD size = 256;
    LONG rc = RegQueryValueEx(hKey, "FUNC_SOLVER_TOLERANCE", nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                              &size);
    RegCloseKey(hKey);
    // A value longer than the 256 bytes offered makes the query fail, so it is ignored rather than
    // read cut off.
    if (rc != ERROR_SUCCESS)
        return 0;
    double value = vq::atofC(buffer);
    return std::isfinite(value) && value > 0 ? value : 0;
}

} // namespace

// --- CMatrixSolver ------------------------------------------------------------------

CMatrixSolver::CMatrixSolver(CQoMatFunc* pMatrix, CQoVecFunc* pInputPower, CQoVecFunc* pSolution)
    : m_pMatrix(pMatrix), m_pInputPower(pInputPower), m_pSolution(pSolution),
      m_nDim(pInputPower ? static_cast<int>(pInputPower->GetSubsystemCount()) : 0),
      m_nFreq(pInputPower ? static_cast<int>(pInputPower->GetDataCount()) : 0), m_pDlgProgress(nullptr),
      m_pParentWnd(nullptr), m_bShowProgress(TRUE), m_bCancelEnabled(TRUE), m_A(nullptr), m_b(nullptr),
      m_x(nullptr) {
    // Each band starts out selected; SetCalcFreq can switch bands off later.
    m_calcFlags.assign(static_cast<size_t>(m_nFreq), 1);
}

CMatrixSolver::~CMatrixSolver() {
    DestroyProgress();
}

void CMatrixSolver::ShowProgress(BOOL bShow, BOOL bCancelEnabled, CWnd* pParent) {
    m_bShowProgress = bShow;
    m_bCancelEnabled = bCancelEnabled;
    m_pParentWnd = pParent;
}

void CMatrixSolver::SetCalcFreq(int* pFlags, UINT nCount) {
    if (!pFlags)
        return;
    // Both sizes limit the copy: 3 flags for 10 bands change bands 0 to 2 and leave the other 7 as
    // they were, while flags beyond the last band are dropped.
    size_t count = std::min<size_t>(nCount, m_calcFlags.size());
    std::copy(pFlags, pFlags + count, m_calcFlags.begin());
}

// Runs before anything is written, because the band loop indexes all three functions with m_nDim
// and m_nFreq and has no range checks of its own.
CString CMatrixSolver::DimensionError() const {
    CString error;
    if (!m_pMatrix || !m_pInputPower || !m_pSolution) {
        error = "ERROR: CMatrixSolver::Solve: a matrix, an input power and a solution are needed.";
        return error;
    }
    UINT n = static_cast<UINT>(m_nDim);
    UINT bands = static_cast<UINT>(m_nFreq);
    // m_nDim and m_nFreq were read in the constructor. If the input power was resized since then,
    // the flags and loop limits no longer match it, so this is tested before the other two
    // functions are compared with the same numbers.
    if (m_pInputPower->GetSubsystemCount() != n || m_pInputPower->GetDataCount() != bands)
        error.Format("ERROR: CMatrixSolver::Solve: the input power has %u subsystems at %u bands, "
                     "but the solver was made for %u at %u.",
                     m_pInputPower->GetSubsystemCount(), m_pInputPower->GetDataCount(), n, bands);
    else if (m_pMatrix->GetRowSubsystemCount() != n || m_pMatrix->GetColSubsystemCount() != n ||
             m_pMatrix->GetDataCount() != bands)
        error.Format("ERROR: CMatrixSolver::Solve: the matrix is %u x %u at %u bands, "
                     "but the input power has %u subsystems at %u bands.",
                     m_pMatrix->GetRowSubsystemCount(), m_pMatrix->GetColSubsystemCount(),
                     m_pMatrix->GetDataCount(), n, bands);
    else if (m_pSolution->GetSubsystemCount() != n || m_pSolution->GetDataCount() != bands)
        error.Format("ERROR: CMatrixSolver::Solve: the solution has %u subsystems at %u bands, "
                     "but the input power has %u at %u.",
                     m_pSolution->GetSubsystemCount(), m_pSolution->GetDataCount(), n, bands);
    return error;
}

BOOL CMatrixSolver::Solve() {
    CString error = DimensionError();
    if (!error.IsEmpty()) {
        AfxMessageBox(error, MB_OK);
        return FALSE;
    }
    if (m_bShowProgress) {
        // The dialog takes its range as a short, so more than 32767 bands are cut to 32767 instead
        // of wrapping to a negative range.
        short range = static_cast<short>(std::min(m_nFreq, static_cast<int>(SHRT_MAX)));
        m_pDlgProgress = new CDlgSolveProgress(range, m_pParentWnd, m_bCancelEnabled);
    }
    BOOL result = FALSE;
    try {
        result = FrequencyLoop();
    } catch (...) {
        // A command dispatched from a pump may throw: the owner must not stay disabled.
        DestroyProgress();
        throw;
    }
    DestroyProgress();
    return result;
}

// Resetting the pointer lets this run again from the destructor after Solve has already called it;
// deleting a null pointer does nothing.
void CMatrixSolver::DestroyProgress() {
    delete m_pDlgProgress;
    m_pDlgProgress = nullptr;
}

BOOL CMatrixSolver::Initialize(UINT nBand) {
    m_A = m_pMatrix->GetDataPointer(nBand);
    m_b = m_pInputPower->GetDataPointer(nBand);
    m_x = m_pSolution->GetDataPointer(nBand);
    // The solution is cleared even when the band has no input power, since SolveMatrix is then
    // skipped and these zeros are the result.
    std::fill(m_x, m_x + m_nDim, 0.0);
    return std::any_of(m_b, m_b + m_nDim, [](double v) { return v != 0; });
}

void CMatrixSolver::EndTask(UINT) {}

BOOL CMatrixSolver::FrequencyLoop() {
    BOOL result = TRUE;
    CreateWorkData();
    for (int i = 0; i < m_nFreq; ++i) {
        UINT band = static_cast<UINT>(i);
        double f = m_pMatrix->DataIndex(band);
        // Shown before the flag is tested, so the display also moves on over bands that are
        // skipped. The band number passed is counted from 1.
        if (m_pDlgProgress)
            m_pDlgProgress->ShowBand(i + 1, f);
        if (m_calcFlags[band] == 0)
            continue;
        // The && keeps SolveMatrix from running on a band without input power. Such a band has not
        // failed: it goes on to EndTask with its zeros, and at 0 Hz the division 0 / 0 there makes
        // it fail in the finite check.
        bool failed = Initialize(band) && !SolveMatrix();
        if (!failed) {
            EndTask(band);
            // A zero diagonal, a band at 0 Hz or input that is not a number gives
            // no usable solution: the band fails instead of storing it.
            double* x = m_pSolution->GetDataPointer(band);
            if (!std::all_of(x, x + m_nDim, [](double v) { return std::isfinite(v); })) {
                std::fill(x, x + m_nDim, 0.0);
                failed = true;
            }
        }
        // A cancelled solve arrives here as well, because SolveMatrix returns FALSE for it, so the
        // message names the band at which the user stopped.
        if (failed) {
            CString message;
            message.Format("ERROR: CMatrixSolver::FrequencyLoop at %gHz.", f);
            AfxMessageBox(message, MB_OK);
            result = FALSE;
            break;
        }
    }
    // Leaving the loop by break also passes here, so the work data is released after a failed band
    // too.
    DeleteWorkData();
    return result;
}

// The base class has no method of its own: a band with input power fails unless a derived class
// overrides this.
BOOL CMatrixSolver::SolveMatrix() {
    return FALSE;
}

void CMatrixSolver::CreateWorkData() {}

void CMatrixSolver::DeleteWorkData() {}

// --- CCGMSolver ---------------------------------------------------------------------

double CCGMSolver::m_dTolerance = CCGMSolver::kDefaultTolerance;

CCGMSolver::CCGMSolver(CQoMatFunc* pMatrix, CQoVecFunc* pInputPower, CQoVecFunc* pSolution)
    : CMatrixSolver(pMatrix, pInputPower, pSolution) {
    // The tolerance is static, so a usable registry value also changes it for solvers that already
    // exist. Without one, the current value stays, which need not be the default.
    if (double tol = registryTolerance(); tol > 0)
        m_dTolerance = tol;
}

// Turns the solved y into y / (2 pi f) in place, so it may run just once per band. At 1000 Hz the
// divisor is about 6283.19.
void CCGMSolver::EndTask(UINT nBand) {
    double f = m_pMatrix->DataIndex(nBand);
    for (int j = 0; j < m_nDim; ++j)
        m_x[j] /= 2 * kPi * f;
}

// One allocation serves all bands, as n is the same for each of them. The values need no reset
// between bands, because MainSolve sets each vector before reading it.
void CCGMSolver::CreateWorkData() {
    for (auto* v : {&m_r, &m_p, &m_rt, &m_pt, &m_z, &m_zt, &m_t})
        v->assign(static_cast<size_t>(m_nDim), 0.0);
}

void CCGMSolver::DeleteWorkData() {
    // Swapping with an empty vector gives the memory back, which clear() alone would not do.
    for (auto* v : {&m_r, &m_p, &m_rt, &m_pt, &m_z, &m_zt, &m_t})
        std::vector<double>().swap(*v);
    m_rows.clear();
    m_columns.clear();
}

void CCGMSolver::NonZeros::clear() {
    // An empty start is what empty() tests, so clearing also sends the products back to the full
    // rows.
    std::vector<int>().swap(start);
    std::vector<int>().swap(index);
    std::vector<double>().swap(value);
}

void CCGMSolver::ListNonZeros() {
    const size_t n = static_cast<size_t>(m_nDim);
    // Positions are held as int: a list longer than INT_MAX entries is never made.
    const size_t limit =
        std::min(static_cast<size_t>(kSparseShare * static_cast<double>(n) * static_cast<double>(n)),
                 static_cast<size_t>(INT_MAX));
    NonZeros& rows = m_rows;
    // The leading 0 makes start non-empty even for a matrix of zeros, so having lists and having
    // entries are different things.
    rows.start.assign(1, 0);
    rows.index.clear();
    rows.value.clear();
    for (size_t j = 0; j < n; ++j) {
        const double* row = m_A[j];
        for (size_t k = 0; k < n; ++k)
            if (row[k] != 0) {
                rows.index.push_back(static_cast<int>(k));
                rows.value.push_back(row[k]);
            }
        // Tested once per row, so the lists can pass the limit by at most one row before they are
        // given up. For n = 100 the limit is 2500 entries.
        if (rows.index.size() > limit) {
            m_rows.clear();
            m_columns.clear();
            return;
        }
        rows.start.push_back(static_cast<int>(rows.index.size()));
    }
    // The same entries by column: rows visited in order keep each column's entries ascending.
    NonZeros& columns = m_columns;
    // Counts go in one place late so that the running sum turns them into start positions: columns
    // with 2, 0 and 1 entries give 0, 2, 0, 1 and then 0, 2, 2, 3.
    columns.start.assign(n + 1, 0);
    for (int k : rows.index)
        ++columns.start[static_cast<size_t>(k) + 1];
    for (size_t k = 0; k < n; ++k)
        columns.start[k + 1] += columns.start[k];
    columns.index.resize(rows.index.size());
    columns.value.resize(rows.index.size());
    // Holds the next free slot of each column. It is a copy because the filling advances it, while
    // columns.start must stay as it is for the products.
    std::vector<int> next(columns.start.begin(), columns.start.end() - 1);
    for (size_t j = 0; j < n; ++j)
        for (int e = rows.start[j]; e < rows.start[j + 1]; ++e) {
            int slot = next[static_cast<size_t>(rows.index[static_cast<size_t>(e)])]++;
            columns.index[static_cast<size_t>(slot)] = static_cast<int>(j);
            columns.value[static_cast<size_t>(slot)] = rows.value[static_cast<size_t>(e)];
        }
}

BOOL CCGMSolver::SolveMatrix() {
    // Has to be redone for each band, after Initialize and before the first product: the products
    // only compare the matrix pointer with m_A and would not notice lists left from another band.
    ListNonZeros();
    m_nSteps = 0;
    double tol = m_dTolerance;
    for (;;) {
        // Each attempt repeats the same steps from x = 0; a larger tolerance helps by letting the
        // iteration stop before it reaches the step that broke down. From the default 1e-50 the
        // retries use about 1e-40 and then about 1e-30.
        PreProcess();
        int result = MainSolve(tol);
        if (result != 0)
            return result == 1;
        if (tol >= kMaxTolerance) {
            CString message;
            message.Format("ERROR: CCGMSolver::SolveMatrix\nTolerance=%e", tol);
            AfxMessageBox(message, MB_OK);
            return FALSE;
        }
        // A breakdown: start again from zero with a tolerance 1e10 larger, at most the largest.
        tol = std::min(tol * 1e10, kMaxTolerance);
    }
}

void CCGMSolver::PreProcess() {
    std::fill(m_x, m_x + m_nDim, 0.0);
}

int CCGMSolver::MainSolve(double tol) {
    const int n = m_nDim;
    double* r = m_r.data();
    double* p = m_p.data();
    double* rt = m_rt.data();
    double* pt = m_pt.data();
    double* z = m_z.data();
    double* zt = m_zt.data();
    double* t = m_t.data();

    // With x cleared by PreProcess this product is zero and the residual starts as b. The shadow
    // residual starts as a copy of it.
    VectorMakeNormal(m_A, m_x, t);
    for (int j = 0; j < n; ++j) {
        r[j] = m_b[j] - t[j];
        rt[j] = r[j];
        p[j] = 0;
        pt[j] = 0;
    }
    DiagonalVectorMake(m_A, r, z);
    double nb = Norm(m_b);
    // Together with the zeroed directions this makes the first step plain: beta times zero
    // vanishes, so p becomes z and pt becomes zt.
    double rhoPrev = 1;
    int stagnant = 0;

    for (int k = 0;; ++k) {
        // Messages are handled once per step, so a cancel takes effect between steps and leaves x
        // as the last step made it.
        if (m_pDlgProgress && m_pDlgProgress->PumpMessages())
            return 2;
        DiagonalVectorMake(m_A, rt, zt);
        double rho = InnerProduct(z, rt);
        // A rho of zero in the previous step gave alpha zero and left x unchanged. That is not
        // counted as stagnation, so unless the residual was already small enough, it ends here as
        // a breakdown, before the division.
        if (rhoPrev == 0)
            return 0;
        double beta = rho / rhoPrev;
        for (int j = 0; j < n; ++j) {
            p[j] = beta * p[j] + z[j];
            pt[j] = beta * pt[j] + zt[j];
        }
        // From here z holds A.p and zt holds the transposed product. Their old contents were used
        // up by the direction updates above, and both are refilled before they are read as
        // preconditioned residuals again.
        double* q = z;
        VectorMakeNormal(m_A, p, q);
        double sigma = InnerProduct(q, pt);
        // Alpha divides by sigma, so zero is a breakdown; x still holds the result of the steps
        // before.
        if (sigma == 0)
            return 0;
        double* qt = zt;
        VectorMakeTranspose(m_A, pt, qt);
        rhoPrev = rho;
        double alpha = rho / sigma;
        ++m_nSteps;
        // Squared lengths of this step and of the new x, gathered in the same pass for the
        // stagnation test below.
        double step = 0, size = 0;
        for (int j = 0; j < n; ++j) {
            m_x[j] += alpha * p[j];
            r[j] -= alpha * q[j];
            rt[j] -= alpha * qt[j];
            step += alpha * p[j] * (alpha * p[j]);
            size += m_x[j] * m_x[j];
        }
        // Overwrites A.p, so it must follow the update of r, which reads it through q.
        DiagonalVectorMake(m_A, r, z);
        double e = Norm(r);
        // Stagnation: once the steps no longer change x beyond its rounding,
        // the true residual no longer falls, however far the updated one
        // still does; two such steps in a row end the iteration.
        stagnant = alpha != 0 && step <= kStagnation * size ? stagnant + 1 : 0;
        if (stagnant >= 2)
            break;
        // Written as a negation so that a residual that is not a number also ends the loop;
        // FrequencyLoop then rejects the band if x is not finite. The ratio is of squared norms,
        // so 1e-50 means a relative residual of 1e-25. At most n steps run, and reaching that
        // count also returns 1, whatever the residual is.
        if (!(tol <= e / nb && k + 1 < n))
            break;
    }
    return 1;
}

namespace {

// out[i] = the sum over line i's entries of value * v[index], in list order.
void productOverLists(const std::vector<int>& start, const std::vector<int>& index,
                      const std::vector<double>& value, const double* v, double* out, int n) {
    const int* idx = index.data();
    const double* val = value.data();
    // A line without entries has equal start positions and yields 0.
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int e = start[static_cast<size_t>(i)]; e < start[static_cast<size_t>(i) + 1]; ++e)
            sum += v[idx[e]] * val[e];
        out[i] = sum;
    }
}

} // namespace

void CCGMSolver::VectorMakeNormal(double** A, const double* v, double* out) const {
    // The lists describe m_A alone, so a different matrix is read in full. In either form out must
    // not be the same array as v, which is still read after the first results are written.
    if (!m_rows.empty() && A == m_A) {
        productOverLists(m_rows.start, m_rows.index, m_rows.value, v, out, m_nDim);
        return;
    }
    for (int j = 0; j < m_nDim; ++j) {
        const double* row = A[j];
        double sum = 0;
        for (int k = 0; k < m_nDim; ++k)
            sum += v[k] * row[k];
        out[j] = sum;
    }
}

void CCGMSolver::VectorMakeTranspose(double** A, const double* v, double* out) const {
    // The column lists turn the transposed product into the same line-by-line sum as the normal
    // one.
    if (!m_columns.empty() && A == m_A) {
        productOverLists(m_columns.start, m_columns.index, m_columns.value, v, out, m_nDim);
        return;
    }
    // The full form adds each row's share into out, so it has to start from zero.
    std::fill(out, out + m_nDim, 0.0);
    // Row by row, so that the matrix is read in storage order.
    for (int k = 0; k < m_nDim; ++k) {
        const double* row = A[k];
        for (int j = 0; j < m_nDim; ++j)
            out[j] += v[k] * row[j];
    }
}

// A zero on the diagonal gives an infinity or a NaN here without any report; it spreads into x and
// is caught by the finite check in FrequencyLoop.
void CCGMSolver::DiagonalVectorMake(double** A, const double* v, double* out) const {
    for (int j = 0; j < m_nDim; ++j)
        out[j] = v[j] / A[j][j];
}

// No square root is taken, so the tolerance compared with this is a squared one as well.
double CCGMSolver::Norm(const double* v) const {
    return InnerProduct(v, v);
}

double CCGMSolver::InnerProduct(const double* u, const double* v) const {
    double sum = 0;
    for (int j = 0; j < m_nDim; ++j)
        sum += u[j] * v[j];
    return sum;
}
