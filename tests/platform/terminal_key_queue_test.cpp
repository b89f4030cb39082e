// The backend's key queue: dropping type-ahead keeps the pasted keys in order, across the
// ring's wrap.
#include "platform/terminal_key_queue.h"

#include <gtest/gtest.h>

namespace fbrowse::platform {
namespace {

TEST(TerminalKeyQueue, DropTypedKeepsPastedKeysInOrderAcrossTheWrap) {
  TerminalKeyQueue q;
  for (std::size_t i = 0; i < TerminalKeyQueue::kCapacity - 2; ++i) q.Push({1, false});
  while (!q.empty()) q.Pop();  // the next keys wrap around the end of the ring
  q.Push({0x1E61, false});
  q.Push({0x3062, true});
  q.Push({0x2E63, false});
  q.Push({0x2064, true});
  q.Push({0x1265, true});
  q.DropTyped();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q.Pop().code, 0x3062);
  EXPECT_EQ(q.Pop().code, 0x2064);
  EXPECT_EQ(q.Pop().code, 0x1265);
  EXPECT_TRUE(q.empty());
}

TEST(TerminalKeyQueue, FullQueueKeepsWhatItHas) {
  TerminalKeyQueue q;
  for (std::size_t i = 0; i < TerminalKeyQueue::kCapacity + 5; ++i) {
    q.Push({std::uint16_t(i), false});
  }
  EXPECT_EQ(q.size(), TerminalKeyQueue::kCapacity);
  EXPECT_EQ(q.free(), 0u);
  EXPECT_EQ(q.Pop().code, 0);
}

}  // namespace
}  // namespace fbrowse::platform
