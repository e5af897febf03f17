// The lock rules of every backend's vertex buffers (device_resources.h).
#include "platform/device_resources.h"

#include <string>
#include <utility>

DeviceVertexBuffer::DeviceVertexBuffer(const void* maker, std::vector<BYTE> bytes)
    : maker_(maker), bytes_(std::move(bytes)) {}

Result DeviceVertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD /*flags*/) {
  if (data == nullptr) return Fail(D3DERR_INVALIDCALL, "Lock: no pointer to write to");
  if (locked_) return Fail(D3DERR_INVALIDCALL, "Lock: the buffer is already locked");
  const UINT length = Length();
  if (offset > length || (size != 0 && size > length - offset)) {
    return Fail(D3DERR_INVALIDCALL, "Lock: bytes " + std::to_string(offset) + " + " +
                                        std::to_string(size) + " lie outside a buffer of " +
                                        std::to_string(length));
  }
  lockOffset_ = offset;
  lockSize_ = size == 0 ? length - offset : size;
  locked_ = true;
  *data = bytes_.data() + offset;
  return Ok();
}

Result DeviceVertexBuffer::Unlock() {
  if (!locked_) return Fail(D3DERR_INVALIDCALL, "Unlock: the buffer is not locked");
  locked_ = false;
  return Upload(lockOffset_, lockSize_);
}
