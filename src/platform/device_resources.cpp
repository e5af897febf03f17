// The lock rules of every backend's vertex buffers (device_resources.h).
#include "platform/device_resources.h"

#include <string>
#include <utility>

#include "platform/device_rule_items.h"

// Takes the initial contents by value and moves them in, so the buffer's size is fixed here.
DeviceVertexBuffer::DeviceVertexBuffer(const void* maker, std::vector<BYTE> bytes)
    : maker_(maker), bytes_(std::move(bytes)) {}

Result DeviceVertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD /*flags*/) {
  if (data == nullptr) return Refuse(DeviceRule::NoLockPointer, "Lock");
  if (locked_) return Refuse(DeviceRule::AlreadyLocked, "Lock");
  const UINT length = Length();
  // Testing the offset first keeps length - offset from wrapping, and offset + size is never
  // computed because it could overflow. With 96 bytes, offset 64 takes size 32 but not 33.
  if (offset > length || (size != 0 && size > length - offset)) {
    return Refuse(DeviceRule::LockOutsideBuffer, "Lock",
                  "(" + std::to_string(offset) + " + " + std::to_string(size) + " of " +
                      std::to_string(length) + ")");
  }
  lockOffset_ = offset;
  lockSize_ = size == 0 ? length - offset : size;
  locked_ = true;
  *data = bytes_.data() + offset;
  return Ok();
}

Result DeviceVertexBuffer::Unlock() {
  if (!locked_) return Refuse(DeviceRule::NotLocked, "Unlock");
  // Released before the upload, so a failed Upload still leaves the buffer unlocked.
  locked_ = false;
  return Upload(lockOffset_, lockSize_);
}
