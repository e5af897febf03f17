// The vertex buffer and texture that every graphics backend's objects derive from: the lock
// rules and the bytes behind them, each object's size, and the device that made it, so that the
// device rules (device_rules.h) can refuse another device's objects. A backend supplies the
// upload of unlocked bytes; nothing here draws or calls a graphics library.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/d3d8.h"

// A vertex buffer whose bytes live in memory: Lock hands out a range of them, Unlock passes the
// range to the backend. Lock and Unlock are virtual so that a recording double can wrap them.
class DeviceVertexBuffer : public IDirect3DVertexBuffer8,
                           public std::enable_shared_from_this<DeviceVertexBuffer> {
 public:
  DeviceVertexBuffer(const DeviceVertexBuffer&) = delete;
  DeviceVertexBuffer& operator=(const DeviceVertexBuffer&) = delete;

  UINT Length() const final { return static_cast<UINT>(bytes_.size()); }
  // Bytes [offset, offset + size) of the buffer, size 0 meaning to the end; one lock at a time.
  Result Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
  Result Unlock() override;

  bool IsLocked() const { return locked_; }
  const std::vector<BYTE>& Bytes() const { return bytes_; }
  // The backend object (a GL context, a recording world) of the device that made it.
  const void* Maker() const { return maker_; }

 protected:
  DeviceVertexBuffer(const void* maker, std::vector<BYTE> bytes);
  ~DeviceVertexBuffer() override = default;
  // The bytes' storage, for a backend that keeps it for its next buffer; only as the buffer
  // ends (it is empty afterwards).
  std::vector<BYTE> TakeBytes() { return std::move(bytes_); }

 private:
  // The bytes [offset, offset + size) may have changed (size 0: nothing was locked).
  virtual Result Upload(UINT offset, UINT size) = 0;

  const void* maker_;
  std::vector<BYTE> bytes_;
  bool locked_ = false;
  UINT lockOffset_ = 0;
  UINT lockSize_ = 0;
};

class DeviceTexture : public IDirect3DTexture8, public std::enable_shared_from_this<DeviceTexture> {
 public:
  DeviceTexture(const DeviceTexture&) = delete;
  DeviceTexture& operator=(const DeviceTexture&) = delete;

  UINT Width() const final { return width_; }
  UINT Height() const final { return height_; }
  const void* Maker() const { return maker_; }

 protected:
  DeviceTexture(const void* maker, UINT width, UINT height)
      : maker_(maker), width_(width), height_(height) {}
  ~DeviceTexture() override = default;

 private:
  const void* maker_;
  UINT width_;   // texels
  UINT height_;  // texels
};
