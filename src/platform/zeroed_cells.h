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

// `bytes` bytes of zeros in pages of their own, straight from the system and never written here,
// so that a page costs memory only once the caller writes it (calloc clears the part of a block
// that the heap had before); nullptr when the system has no memory for them.
void* MapZeroPages(std::size_t bytes);
// Gives back what MapZeroPages(bytes) returned.
void UnmapZeroPages(void* data, std::size_t bytes);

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
    // Large blocks come as fresh zero pages from the system; small ones from the heap.
    const std::size_t bytes = size * sizeof(T);
    void* p = bytes >= kMappedBytes ? MapZeroPages(bytes) : std::calloc(size, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    cells_ = std::unique_ptr<T, Free>(static_cast<T*>(p), Free{bytes});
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
  static constexpr std::size_t kMappedBytes = 16 * 1024;
  struct Free {
    std::size_t bytes = 0;
    void operator()(T* p) const {
      if (bytes >= kMappedBytes) {
        UnmapZeroPages(p, bytes);
      } else {
        std::free(p);
      }
    }
  };
  std::unique_ptr<T, Free> cells_;
  std::size_t size_ = 0;
};

}  // namespace fbrowse::platform
