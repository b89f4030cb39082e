// Memory for tables of plain cells that start all zero: taken from the system as zero pages, so
// that the cells nobody writes cost no memory and are never cleared. Holds trivially copyable
// cells only, for which all bits zero is a value.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

namespace fbrowse::platform {

// Gives the whole pages of [data, data + size) that hold only zero bytes back to the system.
// For memory from the heap (private to the process and not shared with a file) that changes
// nothing the program can see: such a page reads as zeros again, and costs memory only once it
// is written. For a large state made once whose constructors clear most of it.
void ReleaseZeroPages(void* data, std::size_t size);

template <typename T>
class ZeroedCells {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  ZeroedCells() = default;
  explicit ZeroedCells(std::size_t size) { Reset(size); }
  ZeroedCells(ZeroedCells&&) noexcept = default;
  ZeroedCells& operator=(ZeroedCells&&) noexcept = default;
  // A copy touches every cell; only tests take one.
  ZeroedCells(const ZeroedCells& other) { *this = other; }
  ZeroedCells& operator=(const ZeroedCells& other) {
    if (this == &other) return *this;
    Reset(other.size_);
    if (size_ != 0) std::memcpy(data(), other.data(), size_ * sizeof(T));
    return *this;
  }
  bool operator==(const ZeroedCells& other) const {
    return size_ == other.size_ && (size_ == 0 || std::memcmp(data(), other.data(), size_ * sizeof(T)) == 0);
  }

  // `size` cells, all zero; what the cells held before is gone.
  void Reset(std::size_t size) {
    cells_.reset();
    size_ = 0;
    if (size == 0) return;
    // Large blocks come as fresh zero pages from the system, which calloc does not touch.
    void* p = std::calloc(size, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    cells_.reset(static_cast<T*>(p));
    size_ = size;
  }

  std::size_t size() const { return size_; }
  T* data() { return cells_.get(); }
  const T* data() const { return cells_.get(); }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](std::size_t i) { return cells_.get()[i]; }
  const T& operator[](std::size_t i) const { return cells_.get()[i]; }
  void fill(const T& value) {
    for (T& cell : *this) cell = value;
  }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, Free> cells_;
  std::size_t size_ = 0;
};

}  // namespace fbrowse::platform
