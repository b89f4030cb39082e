// The names in a directory as the records of a list: each name cut or padded with blanks to
// the record width, sorted by its bytes. Names are outside input: every byte but FFh is kept
// (the terminal shows each as its code page 437 glyph), FFh, whose glyph is a blank anyway,
// becomes a blank so that no record can hold the word that ends a block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fields/list_block.h"
#include "fields/list_builder.h"

namespace fbrowse::tour {

struct DirectoryListing {
  std::size_t names = 0;     // names found (without "." and "..")
  std::uint16_t listed = 0;  // names in the list: fewer than `names` when the blocks are full
  int error = 0;             // errno of a directory that could not be read; 0 otherwise
};

// The record of `name`: `width` bytes.
void NameRecord(std::string_view name, std::span<std::uint8_t> record);

// Starts the list in blocks `first` to `last` and fills it with the names in `path`, sorted.
// A directory that cannot be read leaves the list empty.
DirectoryListing ListDirectory(const char* path, fields::ListBuilder& list, fields::BlockRef first,
                               fields::BlockRef last, std::uint8_t width);

// What the form's status line says about a listing, e.g. "12 names" or "Cannot read: ...".
std::string DescribeListing(const DirectoryListing& listing);

// The directory's name as the form shows it in `width` cells: the whole absolute name, or "«"
// and its last `width` - 1 bytes when it is longer.
std::string ShownDirectory(const char* path, std::size_t width);

}  // namespace fbrowse::tour
