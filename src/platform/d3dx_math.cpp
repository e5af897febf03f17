// The D3DX matrix helpers: row-vector, left-handed matrices, each element written out.
// Single precision throughout, like the records they fill; no SIMD and no reordering, so the
// same inputs give the same bits everywhere. The program's own vector operations are elsewhere.
#include "platform/d3dx_math.h"

#include <cmath>

namespace {

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero, so a degenerate view gives zeros rather than not-a-number.
Vec3 Unit(const Vec3& v) {
  const float length = std::sqrt(Dot(v, v));
  if (length == 0.0F) return Vec3{0.0F, 0.0F, 0.0F};
  return Vec3{v.x / length, v.y / length, v.z / length};
}

}  // namespace

void D3DXMatrixIdentity(D3DMATRIX& out) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      out.m[row][column] = row == column ? 1.0F : 0.0F;
    }
  }
}

void D3DXMatrixMultiply(D3DMATRIX& out, const D3DMATRIX& a, const D3DMATRIX& b) {
  // Into a scratch first: out may be a or b.
  D3DMATRIX product;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      product.m[row][column] = a.m[row][0] * b.m[0][column] + a.m[row][1] * b.m[1][column] +
                               a.m[row][2] * b.m[2][column] + a.m[row][3] * b.m[3][column];
    }
  }
  out = product;
}

void D3DXMatrixScaling(D3DMATRIX& out, float x, float y, float z) {
  D3DXMatrixIdentity(out);
  out.m[0][0] = x;
  out.m[1][1] = y;
  out.m[2][2] = z;
}

void D3DXMatrixTranslation(D3DMATRIX& out, float x, float y, float z) {
  D3DXMatrixIdentity(out);
  out.m[3][0] = x;
  out.m[3][1] = y;
  out.m[3][2] = z;
}

void D3DXMatrixRotationY(D3DMATRIX& out, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  D3DXMatrixIdentity(out);
  out.m[0][0] = c;
  out.m[0][2] = -s;
  out.m[2][0] = s;
  out.m[2][2] = c;
}

void D3DXMatrixLookAtLH(D3DMATRIX& out, const Vec3& eye, const Vec3& at, const Vec3& up) {
  const Vec3 z = Unit(Vec3{at.x - eye.x, at.y - eye.y, at.z - eye.z});
  const Vec3 x = Unit(Cross(up, z));
  const Vec3 y = Cross(z, x);
  // The axes are the columns; the last row moves the eye to the origin.
  out.m[0][0] = x.x;
  out.m[0][1] = y.x;
  out.m[0][2] = z.x;
  out.m[0][3] = 0.0F;
  out.m[1][0] = x.y;
  out.m[1][1] = y.y;
  out.m[1][2] = z.y;
  out.m[1][3] = 0.0F;
  out.m[2][0] = x.z;
  out.m[2][1] = y.z;
  out.m[2][2] = z.z;
  out.m[2][3] = 0.0F;
  out.m[3][0] = -Dot(x, eye);
  out.m[3][1] = -Dot(y, eye);
  out.m[3][2] = -Dot(z, eye);
  out.m[3][3] = 1.0F;
}

void D3DXMatrixPerspectiveFovLH(D3DMATRIX& out, float fovy, float aspect, float zNear, float zFar) {
  const float yScale = 1.0F / std::tan(fovy / 2.0F);
  const float xScale = yScale / aspect;
  const float depth = zFar / (zFar - zNear);
  for (auto& row : out.m) {
    for (float& entry : row) entry = 0.0F;
  }
  out.m[0][0] = xScale;
  out.m[1][1] = yScale;
  out.m[2][2] = depth;
  out.m[2][3] = 1.0F;  // w' = view-space z
  out.m[3][2] = -zNear * depth;
}
