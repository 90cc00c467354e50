#pragma once
// What every host file has through a descriptor: an owner that closes it, and the
// system handed all of a write.

#include <string_view>

namespace natalgen::dos {

// A descriptor that is closed with its holder.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  ~Descriptor();
  int get() const { return fd_; }
  int Release();

 private:
  int fd_ = -1;
};

// Writes all of bytes, going on after a signal and waiting while a non-blocking
// descriptor is full: 0, or the errno of the write that failed.
int WriteAll(int descriptor, std::string_view bytes);

}  // namespace natalgen::dos
