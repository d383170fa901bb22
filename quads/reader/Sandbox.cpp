#include "Sandbox.hpp"

#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>

#if defined(__SANITIZE_ADDRESS__)
#define QUADLOC_READER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUADLOC_READER_SANITIZED 1
#endif
#endif

#if QUADLOC_READER_SANITIZED
#include <fcntl.h>
#include <sched.h>
#include <sys/ioctl.h>
#endif

namespace quadloc::reader {

namespace {

/// What a call's arguments must be for it to be allowed.
enum class Only {
  Any,
  OurStreams,     ///< arg0 is the output, fd 1 or fd 2
  Messages,       ///< arg0 is the read end of the message pipe
  StdStreams,     ///< arg1 (the new descriptor) is fd 1 or fd 2
  NotExecutable,  ///< arg2 (the protection) lacks PROT_EXEC
  Self,           ///< arg0 is this process
#if QUADLOC_READER_SANITIZED
  ReadOnly,      ///< open's or openat's flags read, creating, truncating and appending nothing
  SanitizerLog,  ///< open's flags and mode are exactly those of a sanitizer's log file
  Terminal,      ///< arg1 (ioctl's request) is TCGETS
  TracerClone,   ///< arg0 (clone's flags) is what LeakSanitizer's tracer thread is made with
#endif
};

struct Allowed {
  int call;  ///< SCMP_SYS(name); negative where this architecture lacks the call
  Only only;
};

// The reader's whole list of system calls once sandboxed; any other kills
// it.  Found by tracing the reader (strace -f, and the kernel's log of a
// filter built with QUADLOC_READER_FILTER_LOG=ON, which logs instead of
// killing: dmesg, "audit: type=1326 ... syscall=N") on the tool-made, the
// Access-made and the damaged fixtures and through the damaged-file
// campaign.  Everything the file needs from disk (the snapshot, iconv's
// modules, /dev/null) is open before the filter.
// clang-format off
constexpr Allowed kAllowed[] = {
    // The reply.
    {SCMP_SYS(write), Only::OurStreams},       // the records; libmdb's messages into the message pipe
    {SCMP_SYS(read), Only::Messages},          // the thread that drains the message pipe
    {SCMP_SYS(close), Only::Any},              // the message pipe's ends when the capture ends
    {SCMP_SYS(dup2), Only::StdStreams},        // fd 1 and 2 turned to /dev/null when the capture ends
    {SCMP_SYS(dup3), Only::StdStreams},        // the same where there is no dup2 (arm64)
    // Memory: malloc, glib, libmdb's buffers, the snapshot's release.
    {SCMP_SYS(brk), Only::Any},                // the main heap
    {SCMP_SYS(mmap), Only::NotExecutable},     // large blocks, a thread's arena; never code
    {SCMP_SYS(mprotect), Only::NotExecutable}, // an arena growing; never making memory code
    {SCMP_SYS(munmap), Only::Any},             // large blocks freed, the snapshot released
    {SCMP_SYS(mremap), Only::Any},             // realloc of a large block
    {SCMP_SYS(madvise), Only::Any},            // free() handing pages back; a thread's stack at its end
    // The drain thread: its start (which may come after the filter), its
    // locks and its end.
    {SCMP_SYS(rseq), Only::Any},               // a thread's start registers its restartable sequences
    {SCMP_SYS(set_robust_list), Only::Any},    // and the list of its locks
    {SCMP_SYS(futex), Only::Any},              // locks; waiting for the drain thread
    {SCMP_SYS(rt_sigprocmask), Only::Any},     // a thread's end blocks signals; abort() unblocks SIGABRT
    {SCMP_SYS(exit), Only::Any},               // the drain thread's end
    {SCMP_SYS(exit_group), Only::Any},         // the reader's end
    {SCMP_SYS(restart_syscall), Only::Any},    // a call resumed after a stop
    // The clock (the vDSO answers without a system call where it can).
    {SCMP_SYS(clock_gettime), Only::Any},
    {SCMP_SYS(gettimeofday), Only::Any},
    // abort() (glib out of memory, a failed check) raises SIGABRT at itself,
    // so such a death stays a crash with its own signal.
    {SCMP_SYS(getpid), Only::Any},
    {SCMP_SYS(gettid), Only::Any},
    {SCMP_SYS(tgkill), Only::Self},
};
// clang-format on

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
  /// it never decides a run; it ends a reader whose program is gone.
  static constexpr rlim_t cpuSeconds = 60;
  /// The reader writes no file; when run by hand with its output sent to
  /// one, no more than the program would ever take of it (its output cap).
  static constexpr rlim_t fileBytes = 0;
  static constexpr rlim_t outputFileBytes = rlim_t{64} << 20;
};

#if QUADLOC_READER_SANITIZED
// What the sanitizers need in a sanitizer build, on top of kAllowed: their
// reports (read /proc and the modules to symbolize, write the log) and
// LeakSanitizer's check at exit (a tracer thread that stops the others
// with ptrace) run inside the sandboxed reader.  Never in an installed
// reader; the tests' attempts to escape are made through glibc, which opens
// with openat, so they fail here as in a release build.
// clang-format off
constexpr Allowed kSanitizerAllowed[] = {
    {SCMP_SYS(write), Only::Any},              // a report into its log file
    {SCMP_SYS(read), Only::Any},               // /proc/self/maps, environ, cmdline; the modules' symbols
    {SCMP_SYS(open), Only::ReadOnly},          // the runtime's own opens of /proc and /proc/self/task
    {SCMP_SYS(open), Only::SanitizerLog},      // its log file (log_path), opened as the runtime opens it
    {SCMP_SYS(openat), Only::ReadOnly},        // the symbolizer opening the modules
    {SCMP_SYS(mkdir), Only::Any},              // the log file's folders, made (or found) before it is opened
    {SCMP_SYS(readlink), Only::Any},           // /proc/self/exe, the module's name
    {SCMP_SYS(newfstatat), Only::Any},         // a module's size
    {SCMP_SYS(stat), Only::Any},               // whether the suppressions file is there
    {SCMP_SYS(lseek), Only::Any},              // reading a module
    {SCMP_SYS(fcntl), Only::Any},              // a module's descriptor made close-on-exec
    {SCMP_SYS(ioctl), Only::Terminal},         // whether the report may have colours
    {SCMP_SYS(pipe2), Only::Any},              // whether memory can be read, tried through a pipe
    {SCMP_SYS(getdents64), Only::Any},         // the threads in /proc/self/task
    {SCMP_SYS(getdents), Only::Any},
    {SCMP_SYS(clone), Only::TracerClone},      // LeakSanitizer's tracer
    {SCMP_SYS(ptrace), Only::Any},             // the tracer stopping the threads and reading their registers
    {SCMP_SYS(wait4), Only::Any},              // waiting for the tracer, and the tracer for the threads
    {SCMP_SYS(prctl), Only::Any},              // the tracer's PR_SET_PTRACER, PR_SET_PDEATHSIG
    {SCMP_SYS(getppid), Only::Any},            // the tracer watching its parent
    {SCMP_SYS(sched_yield), Only::Any},        // their spin locks
    {SCMP_SYS(sched_getaffinity), Only::Any},  // the number of processors
    {SCMP_SYS(sigaltstack), Only::Any},        // the tracer's signal stack
    {SCMP_SYS(rt_sigaction), Only::Any},       // the tracer's handlers; SIGABRT's put back before an abort
};
// clang-format on
#endif

[[nodiscard]] SandboxOutcome gap(FilterGap kind, const char* what, int error = 0) {
  return {kind, error == 0 ? std::string(what) : std::string(what) + ": " + std::strerror(error)};
}

/// Lowers both the soft and the hard limit (so it cannot be raised again),
/// never above the hard limit already in force.
void lower(int resource, rlim_t value) {
  rlimit now{};
  if (::getrlimit(resource, &now) == 0 && now.rlim_max != RLIM_INFINITY) value = std::min(value, now.rlim_max);
  const rlimit to{value, value};
  ::setrlimit(resource, &to);
}

void setLimits(const SandboxDescriptors& fds, std::size_t snapshotBytes) {
  (void)fds;
  (void)snapshotBytes;
#if !QUADLOC_READER_SANITIZED
  // The sanitizers reserve terabytes of address space for their shadow.
  lower(RLIMIT_AS, SandboxLimits::addressSpace(snapshotBytes));
#endif
  // The soft limit's SIGXCPU ends the reader; the hard one a second later
  // ends one that catches it.
  rlimit cpu{SandboxLimits::cpuSeconds, SandboxLimits::cpuSeconds + 1};
  rlimit now{};
  if (::getrlimit(RLIMIT_CPU, &now) == 0 && now.rlim_max != RLIM_INFINITY && now.rlim_max < cpu.rlim_max)
    cpu = {now.rlim_max, now.rlim_max};
  ::setrlimit(RLIMIT_CPU, &cpu);
#if QUADLOC_READER_SANITIZED
  // Their reports go to log files of their own.
  lower(RLIMIT_FSIZE, rlim_t{64} << 20);
#else
  struct stat output {};
  const bool toFile = ::fstat(fds.output, &output) == 0 && S_ISREG(output.st_mode);
  lower(RLIMIT_FSIZE, toFile ? SandboxLimits::outputFileBytes : SandboxLimits::fileBytes);
#endif
}

/// Adds \p a's rules; the comparisons of one call are alternatives.
int addRule(scmp_filter_ctx ctx, const Allowed& a, const SandboxDescriptors& fds, std::uint64_t self) {
  if (a.call < 0) return 0;
  auto allow = [&](std::initializer_list<scmp_arg_cmp> cmp) {
    return seccomp_rule_add_array(ctx, SCMP_ACT_ALLOW, a.call, static_cast<unsigned>(cmp.size()), cmp.begin());
  };
  auto oneOf = [&](unsigned arg, std::initializer_list<int> values) {
    for (const int v : values) {
      if (v < 0) continue;
      if (const int rc = allow({scmp_arg_cmp{arg, SCMP_CMP_EQ, static_cast<std::uint64_t>(v), 0}}); rc != 0) return rc;
    }
    return 0;
  };
  switch (a.only) {
    case Only::Any: return allow({});
    case Only::OurStreams: return oneOf(0, {fds.output, STDOUT_FILENO, STDERR_FILENO});
    case Only::Messages: return oneOf(0, {fds.messages});
    case Only::StdStreams: return oneOf(1, {STDOUT_FILENO, STDERR_FILENO});
    case Only::NotExecutable: return allow({SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)});
    case Only::Self: return allow({SCMP_A0(SCMP_CMP_EQ, self)});
#if QUADLOC_READER_SANITIZED
    case Only::ReadOnly: {
      // open(path, flags) and openat(dir, path, flags).
      const unsigned flags = a.call == SCMP_SYS(openat) ? 2 : 1;
      return allow({scmp_arg_cmp{flags, SCMP_CMP_MASKED_EQ, O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND, O_RDONLY}});
    }
    case Only::SanitizerLog:
      return allow({SCMP_A1(SCMP_CMP_EQ, O_WRONLY | O_CREAT | O_TRUNC), SCMP_A2(SCMP_CMP_EQ, 0660)});
    case Only::Terminal: return allow({SCMP_A1(SCMP_CMP_EQ, TCGETS)});
    case Only::TracerClone: return allow({SCMP_A0(SCMP_CMP_EQ, CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_UNTRACED)});
#endif
  }
  return -EINVAL;
}

/// Owns one libseccomp context.
struct Filter {
  scmp_filter_ctx ctx;
  ~Filter() {
    if (ctx != nullptr) seccomp_release(ctx);
  }
};

}  // namespace

SandboxOutcome enterSandbox(const SandboxDescriptors& fds, std::size_t snapshotBytes) {
  setLimits(fds, snapshotBytes);
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
    return gap(FilterGap::Unsupported, "the kernel has no no-new-privileges", errno);

#if QUADLOC_READER_FILTER_LOG
  const std::uint32_t otherwise = SCMP_ACT_LOG;
#else
  // The whole process, not the one thread: a reader left with only its
  // drain thread would wait for its time limit instead of being seen to die.
  const std::uint32_t otherwise = SCMP_ACT_KILL_PROCESS;
#endif
  const Filter filter{seccomp_init(otherwise)};
  if (filter.ctx == nullptr)
    return gap(FilterGap::Unsupported, "the kernel has no seccomp filter that kills a process");
  // The drain thread runs already; the filter must hold for it too.
  if (const int rc = seccomp_attr_set(filter.ctx, SCMP_FLTATR_CTL_TSYNC, 1); rc != 0)
    return gap(FilterGap::Unsupported, "the kernel cannot filter every thread", -rc);
  const auto self = static_cast<std::uint64_t>(::getpid());
  for (const Allowed& a : kAllowed)
    if (const int rc = addRule(filter.ctx, a, fds, self); rc != 0)
      return gap(FilterGap::NotLoaded, "a rule of the filter", -rc);
#if QUADLOC_READER_SANITIZED
  for (const Allowed& a : kSanitizerAllowed)
    if (const int rc = addRule(filter.ctx, a, fds, self); rc != 0)
      return gap(FilterGap::NotLoaded, "a rule of the filter", -rc);
#endif
  if (const int rc = seccomp_load(filter.ctx); rc != 0) {
    const int error = -rc;
    return gap(error == ENOSYS || error == EINVAL ? FilterGap::Unsupported : FilterGap::NotLoaded,
               "the kernel refused the filter", error);
  }
  return {};
}

}  // namespace quadloc::reader
