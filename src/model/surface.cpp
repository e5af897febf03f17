// The literal surface sum and its binomials, one operation at a time.
#include "model/surface.h"

#include <cmath>

namespace hillmesh {

// For n = 0 the loop never runs and the result stays 1, the value of 1/0! that Binomial needs at k
// = 0 and k = n.
double ReciprocalFactorial(std::int32_t n) {
  double r = 1.0;
  for (std::int32_t m = 1; m <= n; ++m) {
    r = r / static_cast<double>(m);
  }
  return r;
}

double Binomial(std::int32_t n, std::int32_t k) {
  const double a = ReciprocalFactorial(n - k);
  const double b = ReciprocalFactorial(k);
  const double c = ReciprocalFactorial(n);
  return (a * b) / c;
}

double IntegerPower(double x, int p) { return std::pow(x, static_cast<double>(p)); }

double PatchHeight(double u, double v, const Patch& patch) {
  const int N = patch.Degree;
  const double ou = 1 - u;
  const double ov = 1 - v;
  double total = 0.0;
  for (int i = 0; i <= N; ++i) {
    double row = 0.0;
    for (int j = 0; j <= N; ++j) {
      // At v = 0 the power of v is zero until j = N, where 0^0 gives 1, so the row collapses to
      // H(i, N).
      const double t =
          IntegerPower(v, N - j) * (static_cast<double>(patch.Height(i, j)) * Binomial(N, j));
      row = IntegerPower(ov, j) * t + row;
    }
    total = (IntegerPower(ou, i) * (IntegerPower(u, N - i) * Binomial(N, i))) * row + total;
  }
  return total;
}

}  // namespace hillmesh
