// The 4 x 4 transform record: row vectors (v' = v x M), so row 3 holds the translation.
// Only the layout; the matrix builders are the graphics layer's.
#pragma once

struct D3DMATRIX {
  float m[4][4];  // m[row][column]
};
static_assert(sizeof(D3DMATRIX) == 64);
