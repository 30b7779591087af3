#pragma once

// Standard errors of Monte Carlo estimates from batch means.
//
// The sampling roads draw deals by a Gibbs sweep, so consecutive deals are correlated and the
// binomial standard error sqrt(p(1 - p) / n) understates the true spread. Cutting the run into
// batches much longer than the correlation and treating the batch sums as independent gives an
// honest standard error. The tests get the batch boundaries from the roads' interim reports, one
// every so many counted samples, as cumulative sums.

#include <cmath>
#include <cstddef>
#include <vector>

namespace engineTest {

// A ratio estimate sum(y) / sum(x) (an equity: shares over showdowns; a frequency: hits over
// deals) with its standard error by the delta method over batch sums:
// se^2 = sum_k (y_k - R x_k)^2 / (K (K - 1) mean(x)^2).
class RatioBatches {
public:
    // The cumulative sums at the end of the next batch.
    void addCumulative(double y, double x) {
        ys_.push_back(y - lastY_);
        xs_.push_back(x - lastX_);
        lastY_ = y;
        lastX_ = x;
    }

    std::size_t batches() const { return ys_.size(); }
    double estimate() const { return lastX_ > 0 ? lastY_ / lastX_ : 0.0; }

    double standardError() const {
        const std::size_t k = ys_.size();
        if (k < 2 || lastX_ <= 0) return 0.0;
        const double r = estimate();
        double squares = 0;
        for (std::size_t i = 0; i < k; ++i) {
            const double d = ys_[i] - r * xs_[i];
            squares += d * d;
        }
        const double meanX = lastX_ / static_cast<double>(k);
        return std::sqrt(squares / (static_cast<double>(k) * static_cast<double>(k - 1))) / meanX;
    }

    // Within n standard errors of the exact value (with a rounding allowance, for estimates
    // without any spread).
    bool within(double exact, double n) const {
        return std::abs(estimate() - exact) <= n * standardError() + 1e-12;
    }

private:
    std::vector<double> ys_, xs_;
    double lastY_ = 0, lastX_ = 0;
};

}  // namespace engineTest
