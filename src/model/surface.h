// Height of the patch surface at (u, v): the tensor-product Bernstein sum, written out one
// operation at a time in a fixed order (the bits depend on it). This is the reference that
// every faster evaluation (grid_sampler.h) is held against bit for bit; do not reorder or
// cache anything here.
#pragma once

#include <cstdint>

#include "model/patch.h"

namespace hillmesh {

// 1 / n!, by successive division; n! itself would overflow long before n = 50.
double ReciprocalFactorial(std::int32_t n);

// C(n, k) as (1/(n-k)! * 1/k!) / (1/n!), used unrounded.
double Binomial(std::int32_t n, std::int32_t k);

// x^p for a whole p in 0..N, with 0^0 = 1. Every evaluation of the surface goes through this one
// function so that the fast paths reproduce the reference's bits. Defined out of line on
// purpose: where a loop is unrolled and p becomes a constant, compilers rewrite pow(x, 2.0) as
// x * x, and whether that happens would then depend on the degree and the optimiser.
double IntegerPower(double x, int p);

// Grid index 0 is reached at parameter 1 and grid index N at parameter 0.
double PatchHeight(double u, double v, const Patch& patch);

}  // namespace hillmesh
