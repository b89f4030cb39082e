// Counting the descriptors that can still be opened.
#include "platform/descriptor_check.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fbrowse::platform {

// Takes descriptors one by one and holds them all open, so that the count shows how many fit at
// once, then closes them before judging the result.
bool EnoughDescriptors(std::string& reason) {
  int opened[kDescriptorsNeeded];
  int count = 0;
  int error = 0;
  for (; count < kDescriptorsNeeded; ++count) {
    opened[count] = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (opened[count] < 0) {
      // Standard error may be closed: any descriptor will do for counting.
      opened[count] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (opened[count] < 0) {
        // Saved here because the close calls below may overwrite errno.
        error = errno;
        break;
      }
    }
  }
  // If the sixth attempt fails, count is 5: slots 0 to 4 are closed and the failed slot is left
  // out.
  for (int i = 0; i < count; ++i) ::close(opened[i]);
  // Only the process's limit (EMFILE) or the system's (ENFILE) counts as a shortage; another error
  // still answers true.
  if (count == kDescriptorsNeeded || (error != EMFILE && error != ENFILE)) return true;
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  reason = "too few file descriptors: only " + std::to_string(count) + " more can be opened (" +
           std::strerror(error) + ", ulimit -n " + std::to_string(limit.rlim_cur) + "); " +
           std::to_string(kDescriptorsNeeded) + " are needed";
  return false;
}

}  // namespace fbrowse::platform
