// The keys the terminal backend has decoded and the program has not read yet: a fixed ring
// (no allocation per key). When it is full the backend stops reading the terminal, so the
// kernel holds the rest. Dropping type-ahead keeps pasted keys, in their order.
#pragma once

#include <array>
#include <cstddef>

#include "platform/key_decoder.h"

namespace fbrowse::platform {

class TerminalKeyQueue {
 public:
  static constexpr std::size_t kCapacity = 1024;

  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  std::size_t free() const { return kCapacity - count_; }

  void Push(DecodedKey key) {
    if (count_ == kCapacity) return;  // callers read no more bytes than there is room for
    keys_[(first_ + count_++) % kCapacity] = key;
  }
  void PushAll(const DecodedKeys& keys) {
    for (int i = 0; i < keys.count; ++i) Push(keys.key[std::size_t(i)]);
  }
  DecodedKey Pop() {
    DecodedKey k = keys_[first_];
    first_ = (first_ + 1) % kCapacity;
    --count_;
    return k;
  }
  void DropTyped() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      const DecodedKey& k = keys_[(first_ + i) % kCapacity];
      if (k.pasted) keys_[(first_ + kept++) % kCapacity] = k;
    }
    count_ = kept;
  }

 private:
  std::array<DecodedKey, kCapacity> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

}  // namespace fbrowse::platform
