// The in-memory machine: keyboard script and type-ahead, DOS console reads, files with read
// failures through the critical-error handler, and an observable terminate.
#include "platform/virtual_machine.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/key_codes.h"

namespace fbrowse::platform {
namespace {

TEST(VirtualBios, ScriptedKeysArriveOnePerWaitAndTypeAheadCanBeDropped) {
  VirtualBios bios;
  bios.TypeAhead(0x1E61);
  bios.ScriptKeys({platform::LetterKey('b'), platform::kKeyEsc});
  EXPECT_TRUE(bios.KeyWaiting());
  bios.DiscardTypeAhead(bios.PresentForKeys());
  EXPECT_FALSE(bios.KeyWaiting());
  EXPECT_EQ(bios.ReadKey(), platform::LetterKey('b'));
  EXPECT_FALSE(bios.KeyWaiting());
  bios.WaitForInput();
  EXPECT_TRUE(bios.KeyWaiting());
  EXPECT_EQ(bios.ReadKey(), platform::kKeyEsc);
  EXPECT_THROW(bios.ReadKey(), OutOfKeys);
}

// Bursts and pastes arrive whole at one wait; the moments order keys and presents, so that
// exactly what came before a present is type-ahead, and a closed screen's paste is gone.
TEST(VirtualBios, BurstsAndPastesArriveTogetherAndMomentsOrderThem) {
  VirtualBios bios;
  bios.ScriptBurst({platform::LetterKey('a'), platform::LetterKey('b')});
  bios.ScriptPaste({platform::LetterKey('c'), platform::LetterKey('d')});
  bios.ScriptKey(platform::LetterKey('e'));
  bios.WaitForInput();
  const KeyMoment shown = bios.PresentForKeys();
  bios.WaitForInput();
  bios.WaitForInput();
  EXPECT_EQ(bios.waits(), 3u);
  EXPECT_EQ(bios.presents(), 1u);
  bios.DiscardTypeAhead(shown);  // the burst came before the present
  EXPECT_EQ(bios.ReadKey(), platform::LetterKey('c'));
  bios.DropPastes();  // the screen the paste was sent to closes
  EXPECT_EQ(bios.ReadKey(), platform::LetterKey('e'));
  EXPECT_FALSE(bios.KeyWaiting());
}

TEST(VirtualBios, ShiftFlagsChangeAtWaits) {
  VirtualBios bios;
  bios.ScriptShiftFlags(kShiftAlt);
  bios.ScriptShiftFlags(0);
  EXPECT_EQ(bios.ShiftFlags(), 0);
  bios.WaitForInput();
  EXPECT_EQ(bios.ShiftFlags(), kShiftAlt);
  bios.WaitForInput();
  EXPECT_EQ(bios.ShiftFlags(), 0);
}

TEST(VirtualBios, StartsWithTheVgaTextColours) {
  VirtualBios bios;
  std::array<std::uint8_t, 3> rgb{};
  struct Case {
    std::uint8_t reg, r, g, b;
  };
  for (Case c : {Case{0x00, 0, 0, 0}, Case{0x01, 0, 0, 42}, Case{0x07, 42, 42, 42},
                 Case{0x14, 42, 21, 0}, Case{0x38, 21, 21, 21}, Case{0x3F, 63, 63, 63}}) {
    bios.ReadColourRegisters(c.reg, rgb);
    EXPECT_EQ(rgb, (std::array<std::uint8_t, 3>{c.r, c.g, c.b})) << "register " << int(c.reg);
  }
  std::array<std::uint8_t, 6> two{1, 2, 3, 4, 5, 6};
  bios.SetColourRegisters(0x3E, two);
  std::array<std::uint8_t, 6> back{};
  bios.ReadColourRegisters(0x3E, back);
  EXPECT_EQ(back, two);
}

TEST(VirtualDos, ReadCharacterGivesExtendedKeysAsNulThenScanCode) {
  VirtualMachine m;
  m.bios.ScriptKeys({platform::kKeyUp, platform::LetterKey('q')});
  EXPECT_EQ(m.dos.ReadCharacter(), 0x00);
  EXPECT_EQ(m.dos.ReadCharacter(), 0x48);
  EXPECT_EQ(m.dos.ReadCharacter(), 0x71);
}

TEST(VirtualDos, TerminateIsObservableAndTextStopsAtDollar) {
  VirtualMachine m;
  m.dos.WriteText("File Not Found$");
  try {
    m.dos.Terminate(8);
    FAIL();
  } catch (const Terminated& t) {
    EXPECT_EQ(t.code, 8);
  }
  EXPECT_EQ(m.dos.exit_code(), 8);
  ASSERT_EQ(m.dos.output().size(), 1u);
  EXPECT_EQ(m.dos.output()[0], "File Not Found");
}

struct HandlerLog {
  std::vector<std::pair<int, int>> calls;
  int answer = kCriticalRetry;
  static int Handle(void* ctx, std::uint8_t code, std::uint8_t drive) {
    auto* self = static_cast<HandlerLog*>(ctx);
    self->calls.emplace_back(code, drive);
    return self->answer;
  }
};

TEST(VirtualDos, ReadFailureRetriesThroughTheHandlerUntilTheFailuresAreUsedUp) {
  VirtualMachine m;
  MemoryFile& f = m.dos.AddFile("a.txt", "0123456789");
  f.fail_offset = 4;
  f.failures_left = 2;
  HandlerLog log;
  m.dos.SetCriticalErrorHandler(&HandlerLog::Handle, &log);
  auto h = m.dos.Open("a.txt");
  ASSERT_TRUE(h);
  std::array<std::uint8_t, 16> buf{};
  m.dos.Seek(*h, 2);
  auto got = m.dos.Read(*h, buf);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, 8u);
  EXPECT_EQ(buf[0], '2');
  EXPECT_EQ(log.calls, (std::vector<std::pair<int, int>>{{11, 2}, {11, 2}}));
}

TEST(VirtualDos, FailAnswerMakesTheReadFailAndAReadBeforeTheBadByteSucceeds) {
  VirtualMachine m;
  MemoryFile& f = m.dos.AddFile("a.txt", "0123456789");
  f.fail_offset = 6;
  f.failures_left = 5;
  HandlerLog log;
  log.answer = kCriticalFail;
  m.dos.SetCriticalErrorHandler(&HandlerLog::Handle, &log);
  auto h = m.dos.Open("a.txt");
  std::array<std::uint8_t, 4> buf{};
  m.dos.Seek(*h, 0);
  EXPECT_EQ(m.dos.Read(*h, buf), std::optional<std::size_t>(4));
  EXPECT_TRUE(log.calls.empty());
  m.dos.Seek(*h, 4);
  EXPECT_EQ(m.dos.Read(*h, buf), std::nullopt);
  EXPECT_EQ(log.calls.size(), 1u);
}

TEST(VirtualDos, GeneratedFilesBeyondFourGibibytes) {
  VirtualMachine m;
  m.dos.AddGeneratedFile("big", 5ull << 30, [](std::uint64_t off, std::span<std::uint8_t> out) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::uint8_t((off + i) >> 32);
  });
  auto h = m.dos.Open("big");
  std::array<std::uint8_t, 8> buf{};
  m.dos.Seek(*h, (5ull << 30) - 4);
  EXPECT_EQ(m.dos.Read(*h, buf), std::optional<std::size_t>(4));
  EXPECT_EQ(buf[0], 1);
}

TEST(VirtualDos, RealFilesOpenButDirectoriesDoNot) {
  VirtualMachine m;
  EXPECT_FALSE(m.dos.Open("/"));
  EXPECT_FALSE(m.dos.Open("/nonexistent/file"));
  auto h = m.dos.Open("/proc/self/exe");
  ASSERT_TRUE(h);
  std::array<std::uint8_t, 4> buf{};
  m.dos.Seek(*h, 0);
  ASSERT_EQ(m.dos.Read(*h, buf), std::optional<std::size_t>(4));
  EXPECT_EQ(buf[1], 'E');
  m.dos.Close(*h);
  EXPECT_EQ(m.dos.open_files(), 0);
}

struct SizeCase {
  DisplaySize given;
  DisplaySize shown;  // clipped to the largest display
};

TEST(VirtualBios, ADisplayOfAnySizeReportsItsColumnsAndRowsAndHoldsItsCells) {
  for (SizeCase c : {SizeCase{{80, 24}, {80, 24}}, SizeCase{{80, 25}, {80, 25}},
                     SizeCase{{132, 43}, {132, 43}}, SizeCase{{200, 60}, {200, 60}},
                     SizeCase{{400, 255}, {400, 255}}, SizeCase{{1000, 900}, {400, 255}}}) {
    VirtualBios bios;
    bios.SetDisplaySize(c.given);
    const std::string what = std::to_string(c.given.columns) + " x " + std::to_string(c.given.rows);
    EXPECT_EQ(bios.ScreenColumns(), c.shown.columns) << what;
    EXPECT_EQ(bios.FontRowsMinusOne(), c.shown.rows - 1) << what;
    EXPECT_EQ(bios.ScreenRows(), c.shown.rows) << what;
    EXPECT_EQ(bios.VideoMemory().size(), std::size_t(c.shown.columns * c.shown.rows * 2)) << what;
    bios.VideoMemory().back() = 0x4F;  // the last attribute byte is the display's own
  }
}

struct ChangeLog {
  std::vector<DisplaySize> sizes;
  BiosServices* bios = nullptr;
  static void Changed(void* context) {
    auto* self = static_cast<ChangeLog*>(context);
    self->sizes.push_back(self->bios->Size());
  }
};

// A resize reaches the display only at the command loop's wait, only from 40 x 10 up, clipped
// at 400 x 255, and only when the size really changes; the keys around it all arrive.
TEST(VirtualBios, TheDisplayTakesARequestedSizeOnlyAtTheCommandWait) {
  VirtualBios bios;
  ChangeLog log{{}, &bios};
  bios.SetDisplayChangeHandler(&ChangeLog::Changed, &log);
  bios.ScriptResize({200, 60});
  bios.ScriptKey(platform::LetterKey('a'));
  EXPECT_EQ(bios.ReadKey(),
            platform::LetterKey('a'));  // a screen's wait: the display keeps its size
  EXPECT_EQ(bios.Size(), (DisplaySize{80, 25}));
  EXPECT_TRUE(log.sizes.empty());

  bios.ScriptKeys({platform::LetterKey('b')});
  EXPECT_EQ(bios.ReadCommandKey(), platform::LetterKey('b'));  // taken before the key is read
  EXPECT_EQ(log.sizes, (std::vector<DisplaySize>{{200, 60}}));

  bios.ScriptResize({39, 60});
  bios.ScriptResize({200, 60});  // no change
  bios.ScriptResize({40, 9});
  bios.ScriptResize({999, 999});  // clipped
  bios.ScriptResize({40, 10});
  bios.ScriptKeys({platform::kKeyEsc});
  EXPECT_EQ(bios.ReadCommandKey(), platform::kKeyEsc);
  EXPECT_EQ(log.sizes, (std::vector<DisplaySize>{{200, 60}, {400, 255}, {40, 10}}));
  EXPECT_THROW(bios.ReadCommandKey(), OutOfKeys);
}

// A character recorded beside a cell belongs to that cell only while the display keeps its
// size: after a change the same index is another place of the display.
TEST(VirtualBios, ANewDisplaySizeForgetsTheCharactersDrawnBesideTheCells) {
  VirtualBios bios;
  auto record = [&] {
    bios.VideoMemory()[10] = 0x82;
    bios.VideoMemory()[11] = 0x0B;
    bios.video().characters.Record(5, {U'\u00E9', 0x82, 0x0B, CellPart::whole});
  };
  record();
  bios.RequestDisplaySize({80, 25});  // the same size: nothing changes
  bios.TakeRequestedDisplaySize();
  EXPECT_NE(bios.video().characters.Current(5, bios.VideoMemory()), nullptr);
  bios.RequestDisplaySize({132, 43});
  EXPECT_TRUE(bios.TakeRequestedDisplaySize());
  EXPECT_EQ(bios.video().characters.Current(5, bios.VideoMemory()), nullptr)
      << "the cell still holds the bytes, but the character is another cell's";
}

}  // namespace
}  // namespace fbrowse::platform
