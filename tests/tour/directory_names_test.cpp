// The names of a directory as list records: sorted, cut to the record width, every byte kept
// but FFh, which could end a block; an empty directory, one of 10,000 names, one that cannot
// be read, and more names than the blocks hold.
#include "tour/directory_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fields/list_walk.h"

namespace fbrowse::tour {
namespace {

namespace fs = std::filesystem;

// Directory names go through ListDirectory into a list of blocks in memory and are read back from
// it, so the writing and the list it leaves are checked together. Touch makes files in a fresh
// scratch directory, List has them written through builder_, and Records walks the blocks from the
// first block and record width that cb_ then gives. List and Records share storage_ and cb_, so
// Records must follow the listing it is to show. NameRecord and ShownDirectory are checked on
// plain strings, without the disk.
class DirectoryNames : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fbrowse-names-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Touch(const std::string& name) {
    const int fd = open((dir_ / name).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0) << name << ": " << std::strerror(errno);
    close(fd);
  }

  // Lists the directory into `blocks` blocks of 64 bytes (four records of 14 a block).
  DirectoryListing List(const std::string& path, fields::BlockRef blocks = 4) {
    return ListDirectory(path.c_str(), builder_, 1, blocks, kWidth);
  }
  std::vector<std::string> Records() const {
    const fields::ListWalk walk(storage_.map(), cb_.first_block(), cb_.record_width());
    fields::ListPosition at = walk.First();
    std::span<std::uint8_t> item;
    // Each step of the walk sets item to another record, so its bytes are copied out. The padding
    // stays on, which is why expected records are written out to 14 characters.
    std::vector<std::string> out;
    while (walk.Next(at, item)) out.emplace_back(item.begin(), item.end());
    return out;
  }

  static constexpr std::uint8_t kWidth = 14;
  fs::path dir_;
  fields::FixedListStorage<1024, 64> storage_;
  std::array<std::uint8_t, 64> data_{};
  fields::ListControlBlock cb_{data_, 0};
  // Members are built in the order they are declared: data_ must stay above cb_, and storage_ and
  // cb_ above builder_, whose initializer uses both.
  fields::ListBuilder builder_{storage_.map(), cb_};
};

TEST_F(DirectoryNames, RecordsAreCutOrPaddedAndKeepEveryByteButFF) {
  struct Case {
    std::string name;
    std::string record;
  };
  // The width counts bytes, not glyphs: "caf\xc3\xa9 \x80\xfe" is 8 bytes and gets 6 blanks. Each
  // FFh becomes one blank in its place, so later bytes do not shift. The last name is split into
  // two literals because the letter a after \xff would be read as another hex digit.
  const std::vector<Case> cases{
      {"a", "a             "},
      {"exactly14chars", "exactly14chars"},
      {"a name longer than the record", "a name longer "},
      {"ctl\x01\x1b[31m", "ctl\x01\x1b[31m     "},
      {"caf\xc3\xa9 \x80\xfe", "caf\xc3\xa9 \x80\xfe      "},
      {"\xff\xff"
       "a\xff",
       "  a           "},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, kWidth> record;
    NameRecord(c.name, record);
    EXPECT_EQ(std::string(record.begin(), record.end()), c.record)
        << ::testing::PrintToString(c.name);
  }
}

TEST_F(DirectoryNames, ListsTheNamesSortedWithoutDotAndDotDot) {
  for (const char* name : {"beta", "Alpha", "alpha", "\x81high",
                           "\x01"
                           "ctl",
                           "Zed", "a very long name indeed.txt",
                           "\xff\xff"
                           "ff"}) {
    Touch(name);
  }
  const DirectoryListing listing = List(dir_);
  EXPECT_EQ(listing.names, 8u);
  EXPECT_EQ(listing.listed, 8);
  EXPECT_EQ(listing.error, 0);
  // The order is that of unsigned bytes, with FFh already counted as a blank: the name starting
  // with two FFh bytes comes before "Alpha", while the one starting with 81h comes last. Capitals
  // precede small letters, and "a very" precedes "alpha" because a blank is below l.
  EXPECT_EQ(Records(), (std::vector<std::string>{
                           "\x01"
                           "ctl          ",
                           "  ff          ", "Alpha         ", "Zed           ", "a very long na",
                           "alpha         ", "beta          ", "\x81high         "}));
  EXPECT_TRUE(cb_.sorted());
  EXPECT_EQ(cb_.record_count(), 8);
  EXPECT_EQ(DescribeListing(listing), "8 names");
}

TEST_F(DirectoryNames, AnEmptyDirectoryAndOneThatCannotBeRead) {
  DirectoryListing listing = List(dir_);
  EXPECT_EQ(listing.names, 0u);
  EXPECT_EQ(cb_.record_count(), 0);
  EXPECT_EQ(DescribeListing(listing), "The directory is empty");

  // A regular file given as the directory makes the open fail for another reason than a missing
  // path does, so both error texts can be told apart.
  Touch("file");
  struct Case {
    std::string path;
    std::string says;
  };
  for (const Case& c :
       {Case{(dir_ / "file").string(), "Cannot read: Not a directory"},
        Case{(dir_ / "missing").string(), "Cannot read: No such file or directory"}}) {
    listing = List(c.path);
    EXPECT_NE(listing.error, 0) << c.path;
    EXPECT_EQ(cb_.record_count(), 0) << c.path;
    EXPECT_EQ(Records(), std::vector<std::string>{}) << c.path;
    EXPECT_EQ(DescribeListing(listing), c.says);
  }
}

TEST_F(DirectoryNames, TenThousandNamesAndMoreThanTheBlocksHold) {
  // The product is taken before the remainder. As 7919 shares no factor with 100000, all 10,000
  // names differ, and they are created out of order: k = 1 gives n107919, k = 13 gives n102947.
  for (int k = 0; k < 10000; ++k) Touch("n" + std::to_string(100000 + 7919 * k % 100000));
  DirectoryListing listing = List(dir_, 1024);  // 4,096 records
  EXPECT_EQ(listing.names, 10000u);
  EXPECT_EQ(listing.listed, 4096);
  EXPECT_EQ(DescribeListing(listing), "10000 names, only 4096 listed");
  const std::vector<std::string> records = Records();
  ASSERT_EQ(records.size(), 4096u);
  EXPECT_TRUE(std::is_sorted(records.begin(), records.end()));

  // At four records a block, 10,000 names need 2,500 blocks, so 3,000 leave room and nothing is
  // cut off.
  fields::FixedListStorage<3000, 64> big;
  std::array<std::uint8_t, 64> data{};
  fields::ListControlBlock cb(data, 0);
  fields::ListBuilder builder(big.map(), cb);
  listing = ListDirectory(dir_.c_str(), builder, 1, 3000, kWidth);
  EXPECT_EQ(listing.listed, 10000);
  EXPECT_EQ(cb.record_count(), 10000);
  EXPECT_EQ(DescribeListing(listing), "10000 names");
}

TEST(ShownDirectory, TheWholeNameOrItsEndAfterAMark) {
  EXPECT_EQ(ShownDirectory("/", 10), "/");
  // The mark counts towards the width: one byte for it and the last nine of the path make ten.
  EXPECT_EQ(ShownDirectory("/usr/share/doc", 10),
            "\xae"
            "share/doc");
  EXPECT_EQ(ShownDirectory("/no/such/place", 39), "/no/such/place");
}

}  // namespace
}  // namespace fbrowse::tour
