// The file read in place, watched from one command to the next: whether it is as it was, has
// only grown, or has been written anew (cut short, rewritten in place, or cut and written again
// larger, as a log rotated by copying and cutting while its writer goes on, or an editor saving
// a longer version over it). What the browser keeps of the file's bytes (the window, the runs
// known to hold no line feed, the line places counted) holds only while the bytes it was read
// from do: a file written anew forgets all of it and reads the window again at its place.
//
// A look takes the file's size and change stamp (platform::DosServices::ChangeStamp) and the
// last few bytes below that size (its tail). At the next look, the same size and stamp say
// nothing changed, at no read; the same size under another stamp, or a smaller size, say it was
// written anew; a larger size is growth only while the tail is still there, which one small
// read tells (and the same read takes the new tail when little came). A file that has not
// changed is never read for its tail: the tail comes from the window once a look finds it there
// (at the start, or after End or G), so a file that changes before any look has seen its end is
// taken as written anew that once. Streams are not watched: their copy only ever grows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fbrowse::browser {

struct Browser;

// How many bytes below the end a look keeps: enough that a file written again is all but never
// taken for one that grew (the new text would have to repeat the old one's last bytes at the
// same place), few enough to cost one small read.
inline constexpr std::size_t kTailBytes = 64;
// The reads of a look go through this many bytes at once: the old tail and the new one in one
// read whenever the growth since the last look fits between them, as appends to a log
// followed at its end do.
inline constexpr std::size_t kLookRead = 4096;

struct FileWatch {
  bool taken = false;           // a look has been taken (false for a stream)
  std::uint64_t size = 0;       // the file's size at the last look
  std::uint64_t stamp = 0;      // and its change stamp
  bool tail_known = false;      // `tail` holds the bytes [size - tail_length, size)
  std::size_t tail_length = 0;  // min(kTailBytes, size)
  std::array<std::uint8_t, kTailBytes> tail{};
  std::array<std::uint8_t, kLookRead> scratch{};  // what a look reads, before it is compared
};

// The first look, when the file has been opened and the window loaded. Reads nothing.
void WatchFile(Browser& b);

// At the start of every command: looks at the file again, and when it has been written anew,
// forgets the runs and the line places and reads the window again at its place (the page stays
// where it is as far as the new file allows). Reads nothing when the size and the stamp are as
// they were; one small read (two after a large growth) when the file grew.
void NoticeFileChanges(Browser& b);

// Before a page drawing, and before the page is laid out again for a new display size: the
// same look, but growth is left to the command that follows (the command loop wakes for it
// while the page shows the end of the data), so that the page drawn is the one the command
// placed (a page that follows the end moves on then).
void NoticeFileWrittenAnew(Browser& b);

}  // namespace fbrowse::browser
