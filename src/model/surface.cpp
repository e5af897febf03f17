#include "model/surface.h"

#include <cmath>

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
