// The D3DX matrix helpers: row-vector, left-handed matrices, angles in radians. The result goes
// to the first argument; D3DXMatrixMultiply's out may be the same object as a (or b).
#pragma once

#include "records/vector_types.h"
#include "platform/d3d8_records.h"

void D3DXMatrixIdentity(D3DMATRIX& out);
void D3DXMatrixMultiply(D3DMATRIX& out, const D3DMATRIX& a, const D3DMATRIX& b);  // a x b
void D3DXMatrixScaling(D3DMATRIX& out, float x, float y, float z);
void D3DXMatrixTranslation(D3DMATRIX& out, float x, float y, float z);
// Positive angles turn +x towards -z (left-handed, looking down +y).
void D3DXMatrixRotationY(D3DMATRIX& out, float radians);
void D3DXMatrixLookAtLH(D3DMATRIX& out, const Vec3& eye, const Vec3& at, const Vec3& up);
// Maps view-space depth near..far to 0..1.
void D3DXMatrixPerspectiveFovLH(D3DMATRIX& out, float fovy, float aspect, float zNear, float zFar);
