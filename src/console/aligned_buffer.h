// Memory for file data that starts on a 4096-byte boundary. The kernel copies
// between a file and memory several times faster when the two have their
// bytes at the same offset modulo 4096 (and can be very slow when not), so
// readers and writers of large files hold their buffers in step with the
// file's offset.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace pakstat {

class AlignedBuffer {
 public:
  static constexpr std::size_t kAlignment = 4096;

  // Left as it is: the system only gives memory when it is first written,
  // which for a small file or a writer's buffer is never.
  explicit AlignedBuffer(std::size_t size) : bytes_(allocate(size)), size_(size) {}

  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

  // Makes the buffer size bytes long, holding on to its first `held` bytes.
  void resize(std::size_t size, std::size_t held) {
    Bytes bigger = allocate(size);
    std::memcpy(bigger.get(), bytes_.get(), held);
    bytes_ = std::move(bigger);
    size_ = size;
  }

 private:
  struct Free {
    void operator()(char* p) const { ::operator delete[](p, std::align_val_t(kAlignment)); }
  };
  using Bytes = std::unique_ptr<char[], Free>;

  static Bytes allocate(std::size_t size) {
    return Bytes(static_cast<char*>(::operator new[](size, std::align_val_t(kAlignment))));
  }

  Bytes bytes_;
  std::size_t size_;
};

}  // namespace pakstat
