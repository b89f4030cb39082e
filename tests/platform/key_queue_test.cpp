// The backends' key queue: type-ahead is what arrived before a screen showed, typed or pasted;
// the rest of a paste goes when its screen closes; keys kept stay in order across the ring's
// wrap, and keys that come in late with an early moment are dropped as they come.
#include "platform/key_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace fbrowse::platform {
namespace {

using std::chrono::milliseconds;

std::vector<std::uint16_t> PopAll(KeyQueue& q) {
  std::vector<std::uint16_t> codes;
  while (!q.empty()) codes.push_back(q.Pop().code);
  return codes;
}

TEST(KeyQueue, DropBeforeKeepsWhatArrivedSinceInOrderAcrossTheWrap) {
  KeyQueue q;
  for (std::size_t i = 0; i < KeyQueue::kCapacity - 2; ++i) q.Push({1, false, milliseconds(1)});
  while (!q.empty()) q.Pop();  // the next keys wrap around the end of the ring
  q.Push({0x1E61, false, milliseconds(4)});
  q.Push({0x3062, true, milliseconds(5)});  // a paste that began before the screen showed
  q.Push({0x2E63, false, milliseconds(6)});
  q.Push({0x2064, true, milliseconds(6)});  // a paste sent to the screen
  q.Push({0x1265, false, milliseconds(7)});
  q.DropBefore(milliseconds(6));
  EXPECT_EQ(PopAll(q), (std::vector<std::uint16_t>{0x2E63, 0x2064, 0x1265}));

  // Late bytes of the earlier input, typed or pasted, go as they come; new ones stay.
  q.Push({0x1E61, false, milliseconds(5)});
  q.Push({0x3062, true, milliseconds(5)});
  q.Push({0x2E63, false, milliseconds(8)});
  q.DropBefore(milliseconds(3));  // an outer screen's earlier moment takes back nothing
  q.Push({0x2064, false, milliseconds(4)});
  EXPECT_EQ(PopAll(q), (std::vector<std::uint16_t>{0x2E63}));
}

TEST(KeyQueue, DroppingPastesKeepsTypedKeysAndLaterPastes) {
  KeyQueue q;
  q.Push({0x1E61, true, milliseconds(10)});
  q.Push({0x3062, false, milliseconds(11)});
  q.Push({0x2E63, true, milliseconds(10)});
  q.DropPastesBefore(milliseconds(12));
  q.Push({0x2064, true, milliseconds(10)});  // the same paste, read later
  q.Push({0x1265, true, milliseconds(12)});  // a paste that began after the screen closed
  q.Push({0x2166, false, milliseconds(9)});  // typed keys are not cut by a closing screen
  EXPECT_EQ(PopAll(q), (std::vector<std::uint16_t>{0x3062, 0x1265, 0x2166}));
}

TEST(KeyQueue, FullQueueKeepsWhatItHas) {
  KeyQueue q;
  for (std::size_t i = 0; i < KeyQueue::kCapacity + 5; ++i) {
    q.Push({std::uint16_t(i), false});
  }
  EXPECT_EQ(q.size(), KeyQueue::kCapacity);
  EXPECT_EQ(q.free(), 0u);
  EXPECT_EQ(q.Pop().code, 0);
}

}  // namespace
}  // namespace fbrowse::platform
