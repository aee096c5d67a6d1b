/*
 * Two polynomial helpers for waveshaping. The first turns Chebyshev harmonic weights into
 * power-series coefficients by running the Chebyshev recurrence on coefficient vectors. The second
 * finds the real roots of a cubic's derivative with Eigen and keeps the nearest root on each side
 * of zero.
 */
#include "Waveshaper.h"

#include "ExactCompare.h"

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace VNT::DSP
{
void chebyWaveshaper (int order, double* coeffs, const double* harmonics, double)
{
    if (order <= 0)
        return;

    std::fill (coeffs, coeffs + order, 0.0);

    // Power-series coefficients of T(k-2) and T(k-1), advanced by T(k) = 2x T(k-1) - T(k-2).
    std::vector<double> older ((size_t) order, 0.0), last ((size_t) order, 0.0), next ((size_t) order, 0.0);
    // T0 = 1 and T1 = x. For the same reason, their weights go straight into coeffs[0] and
    // coeffs[1].
    older[0] = 1.0;
    if (order > 1)
        last[1] = 1.0;

    coeffs[0] = harmonics[0];
    if (order > 1)
        coeffs[1] = harmonics[1];

    for (int k = 2; k < order; ++k)
    {
        // For k = 2 this gives T2 = 2x^2 - 1, so next = {-1, 0, 2, 0, ...}. T(k) has degree k <
        // order, so it always fits in the vectors.
        for (int m = 0; m < order; ++m)
            next[(size_t) m] = (m > 0 ? 2.0 * last[(size_t) m - 1] : 0.0) - older[(size_t) m];

        // The two swaps rotate the three buffers without copying, so that last holds T(k) and
        // older holds T(k-1).
        older.swap (last);
        last.swap (next);

        for (int m = 0; m < order; ++m)
            coeffs[m] += harmonics[k] * last[(size_t) m];
    }
}

void cubicTurningPoints (const double* coeffs, double& low, double& high)
{
    low = high = 0.0;

    // The roots of the derivative c1 + 2 c2 x + 3 c3 x^2 are the eigenvalues of its companion
    // matrix.
    Eigen::MatrixXd companion (2, 2);
    // This is the companion matrix of the monic x^2 + (2c2 / 3c3) x + c1 / 3c3, which requires c3
    // to be nonzero.
    companion << 0.0, -coeffs[1] / (3.0 * coeffs[3]),
        1.0, -2.0 * coeffs[2] / (3.0 * coeffs[3]);

    const Eigen::EigenSolver<Eigen::MatrixXd> solver (companion, false);
    const auto roots = solver.eigenvalues();

    double above = std::numeric_limits<double>::infinity();
    double below = -std::numeric_limits<double>::infinity();
    for (Eigen::Index i = 0; i < roots.size(); ++i)
    {
        // Complex roots are skipped. A root at exactly 0 counts for neither side.
        if (!exactlyEqual (roots[i].imag(), 0.0))
            continue;
        const double x = roots[i].real();
        if (x > 0.0 && x < above)
            above = x;
        if (x < 0.0 && x > below)
            below = x;
    }

    // Both sides must have a root; otherwise low and high stay 0.
    if (std::isfinite (above) && std::isfinite (below))
    {
        low = below;
        high = above;
    }
}
} // namespace VNT::DSP
