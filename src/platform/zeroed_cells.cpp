// Pages of zeros given back to the system.
#include "platform/zeroed_cells.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace fbrowse::platform {

// Walks a block page by page and hands runs of all-zero pages back through madvise; the other two
// functions wrap mmap and munmap for private zeroed memory.
void ReleaseZeroPages(void* data, std::size_t size) {
  const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
  std::uintptr_t at = (begin + page - 1) / page * page;  // the first whole page
  // Rounding inward spares bytes outside the block: with 4096-byte pages, begin 5000 and size
  // 10000 leave 8192 to 12288, one page.
  const std::uintptr_t end = (begin + size) / page * page;
  auto zero = [page](std::uintptr_t p) {
    const auto* words = reinterpret_cast<const std::uint64_t*>(p);
    return std::all_of(words, words + page / sizeof(std::uint64_t),
                       [](std::uint64_t w) { return w == 0; });
  };
  while (at < end) {
    if (!zero(at)) {
      at += page;
      continue;
    }
    // Adjacent zero pages are joined so that one system call covers the run.
    std::uintptr_t run_end = at + page;
    while (run_end < end && zero(run_end)) run_end += page;
    ::madvise(reinterpret_cast<void*>(at), run_end - at, MADV_DONTNEED);
    at = run_end;
  }
}

void* MapZeroPages(std::size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap signals failure with MAP_FAILED, which is not null, so a plain null test would miss it.
  return p == MAP_FAILED ? nullptr : p;
}

void UnmapZeroPages(void* data, std::size_t bytes) { ::munmap(data, bytes); }

}  // namespace fbrowse::platform
