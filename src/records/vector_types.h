// The two small records shared by the model, the tessellation and the graphics layer.
// Plain data with the memory layout the device expects; no operations live here.
#pragma once

struct Vec3 {
  float x;
  float y;
  float z;
};
static_assert(sizeof(Vec3) == 12);

struct ColorValue {
  float r;
  float g;
  float b;
  float a;
};
static_assert(sizeof(ColorValue) == 16);
