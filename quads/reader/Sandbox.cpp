#include "Sandbox.hpp"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace quadloc::reader {

namespace {

// The filter, built by libseccomp from the list in FilterRules.cpp when
// the reader was built.
#include "ReaderFilter.inc"

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

/// Largest address space, CPU time and written file size the reader keeps.
struct SandboxLimits {
  /// The snapshot is already mapped; the rest of the reader's work (libmdb's
  /// page buffers, the tables of rows and keys) takes a fraction of the file
  /// again.  A gigabyte on top of twice the file is room for every file the
  /// snapshot takes, and stops a file that has libmdb allocate without end
  /// long before the machine runs short.
  static rlim_t addressSpace(std::size_t snapshotBytes) {
    return static_cast<rlim_t>(2 * snapshotBytes) + (rlim_t{1} << 30);
  }
  /// Far beyond any time limit the program gives a run (5 s by default), so
  /// it never decides a run; it ends a reader whose program is gone.  The
  /// soft limit's SIGXCPU ends it, the hard one a second later one that
  /// catches that.
  static constexpr rlim_t cpuSeconds = 60;
  /// The reader writes no file; when run by hand with its output sent to
  /// one, no more than the program would ever take of it (its output cap).
  /// A sanitizer build writes its reports to log files of their own.
  static constexpr rlim_t fileBytes = kSanitized ? rlim_t{64} << 20 : 0;
  static constexpr rlim_t outputFileBytes = rlim_t{64} << 20;
};

[[nodiscard]] SandboxOutcome gap(FilterGap kind, const char* what, int error = 0) {
  return {kind, error == 0 ? std::string(what) : std::string(what) + ": " + std::strerror(error)};
}

/// Lowers both the soft and the hard limit, so that neither can be raised
/// again; a limit in force that is stricter stays (even for root, who could
/// raise it).
void limit(int resource, rlim_t soft, rlim_t hard) {
  rlimit now{};
  if (::getrlimit(resource, &now) != 0) return;
  const rlimit to{std::min(soft, now.rlim_cur), std::min(hard, now.rlim_max)};
  (void)::setrlimit(resource, &to);
}

void setLimits(int outputFd, std::size_t snapshotBytes) {
  // The sanitizers reserve terabytes of address space for their shadow.
  if (!kSanitized)
    limit(RLIMIT_AS, SandboxLimits::addressSpace(snapshotBytes), SandboxLimits::addressSpace(snapshotBytes));
  limit(RLIMIT_CPU, SandboxLimits::cpuSeconds, SandboxLimits::cpuSeconds + 1);
  struct stat output {};
  const bool toFile = ::fstat(outputFd, &output) == 0 && S_ISREG(output.st_mode);
  const rlim_t fileBytes = toFile ? SandboxLimits::outputFileBytes : SandboxLimits::fileBytes;
  limit(RLIMIT_FSIZE, fileBytes, fileBytes);
}

}  // namespace

SandboxOutcome enterSandbox(int outputFd, std::size_t snapshotBytes) {
  setLimits(outputFd, snapshotBytes);
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
    return gap(FilterGap::Unsupported, "the kernel has no no-new-privileges", errno);
  sock_fprog program{static_cast<unsigned short>(std::size(kReaderFilter)), const_cast<sock_filter*>(kReaderFilter)};
  long loaded = ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program);
  // Kernels before 3.17 have the filter only through prctl.
  if (loaded != 0 && errno == ENOSYS) loaded = ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
  if (loaded != 0) {
    const int error = errno;
    return gap(error == ENOSYS || error == EINVAL ? FilterGap::Unsupported : FilterGap::NotLoaded,
               "the kernel refused the filter", error);
  }
  return {};
}

}  // namespace quadloc::reader
