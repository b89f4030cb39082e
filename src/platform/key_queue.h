// The keys a backend holds and the program has not read yet: a fixed ring (no allocation per
// key). When it is full the terminal backend stops reading the terminal, so the kernel holds
// the rest.
//
// Two cut-offs decide which keys are still wanted. Keys that arrived before the innermost
// waiting screen was first presented are type-ahead (DropBefore); what is left of a paste
// when the screen it was sent to has closed is dropped (DropPastesBefore). Both only move
// forward, and a key that comes in later with an earlier moment (bytes that waited in the
// kernel) is dropped as it comes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/key_decoder.h"

namespace fbrowse::platform {

class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 1024;

  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  std::size_t free() const { return kCapacity - count_; }

  void Push(DecodedKey key) {
    if (!Wanted(key)) return;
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

  // Drops every key, typed or pasted, that arrived before `shown`.
  void DropBefore(KeyMoment shown) {
    typed_from_ = std::max(typed_from_, shown);
    pasted_from_ = std::max(pasted_from_, shown);
    Sweep();
  }
  // Drops the pasted keys whose paste began before `moment`; typed keys stay.
  void DropPastesBefore(KeyMoment moment) {
    pasted_from_ = std::max(pasted_from_, moment);
    Sweep();
  }

 private:
  bool Wanted(const DecodedKey& k) const {
    return k.arrived >= (k.pasted ? pasted_from_ : typed_from_);
  }
  void Sweep() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      const DecodedKey& k = keys_[(first_ + i) % kCapacity];
      if (Wanted(k)) keys_[(first_ + kept++) % kCapacity] = k;
    }
    count_ = kept;
  }

  std::array<DecodedKey, kCapacity> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  KeyMoment typed_from_{KeyMoment::min()};
  KeyMoment pasted_from_{KeyMoment::min()};
};

}  // namespace fbrowse::platform
