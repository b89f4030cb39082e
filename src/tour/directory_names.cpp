// Reading a directory into a list of fixed-width name records.
#include "tour/directory_names.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace fbrowse::tour {
namespace {

// Turns the entries of a directory into blank-padded records of one width and gathers them in a
// list builder. ListDirectory starts the list, passes each name through NameRecord, sorts once at
// the end and reports counts and an errno value, which DescribeListing puts into words.
// ShownDirectory stands apart: it resolves a path for display and puts the mark below in front of
// a shortened one.
inline constexpr std::uint8_t kCutMark = 0xAE;  // code page 437 "«"

struct DirectoryCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

void NameRecord(std::string_view name, std::span<std::uint8_t> record) {
  std::fill(record.begin(), record.end(), std::uint8_t(' '));
  const std::size_t n = std::min(name.size(), record.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = std::uint8_t(name[i]);
    record[i] = c == 0xFF ? std::uint8_t(' ') : c;
  }
}

DirectoryListing ListDirectory(const char* path, fields::ListBuilder& list, fields::BlockRef first,
                               fields::BlockRef last, std::uint8_t width) {
  DirectoryListing listing;
  list.Start(first, width, 0, last);
  errno = 0;
  std::unique_ptr<DIR, DirectoryCloser> dir(opendir(path));
  if (!dir) {
    listing.error = errno != 0 ? errno : ENOENT;
    return listing;
  }
  std::vector<std::uint8_t> record(width);
  bool full = false;
  for (;;) {
    // readdir returns null both at the end and on an error, and only an error sets errno, so it
    // must be 0 before each call.
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) listing.error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    ++listing.names;
    // Names are still counted once the list is full, so that DescribeListing can set the total
    // against the number listed.
    if (full) continue;
    NameRecord(name, record);
    if (list.Append(std::span<const std::uint8_t>(record))) {
      ++listing.listed;
    } else {
      full = true;
    }
  }
  list.Sort();
  return listing;
}

std::string DescribeListing(const DirectoryListing& listing) {
  if (listing.error != 0 && listing.listed == 0) {
    return std::string("Cannot read: ") + std::strerror(listing.error);
  }
  if (listing.names == 0) return "The directory is empty";
  std::string text = std::to_string(listing.names) + (listing.names == 1 ? " name" : " names");
  if (listing.listed < listing.names) {
    text += ", only " + std::to_string(listing.listed) + " listed";
  }
  return text;
}

std::string ShownDirectory(const char* path, std::size_t width) {
  char resolved[PATH_MAX];
  std::string name = realpath(path, resolved) != nullptr ? resolved : path;
  if (name.size() > width && width > 0) {
    // The mark takes one of the cells: with a width of 39, a path of 50 bytes loses its first 12
    // and keeps 38 after the mark.
    name = std::string(1, char(kCutMark)) + name.substr(name.size() - (width - 1));
  }
  return name;
}

}  // namespace fbrowse::tour
