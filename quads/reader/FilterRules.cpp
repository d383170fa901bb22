// quadloc-reader-filter: writes the database reader's system-call filter,
// built by libseccomp from the list below, as the C++ array the reader
// loads (Sandbox.cpp).  Run by the build for the architecture it builds
// for; never installed.
//
// Building the filter costs libseccomp far more than loading it costs the
// kernel, and the list depends on nothing a run knows, so it is built once
// here rather than on every lookup.
//
//   quadloc-reader-filter > ReaderFilter.inc

#include <seccomp.h>
#include <sys/mman.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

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

namespace {

/// What a call's arguments must be for it to be allowed.
enum class Only {
  Any,
  NotExecutable,  ///< arg2 (the protection) lacks PROT_EXEC
#if QUADLOC_READER_SANITIZED
  ReadOnly,      ///< open's or openat's flags read, creating, truncating and appending nothing
  SanitizerLog,  ///< open's flags and mode are exactly those of a sanitizer's log file
  Terminal,      ///< arg1 (ioctl's request) is TCGETS
  TracerClone,   ///< arg0 (clone's flags) is what LeakSanitizer's tracer thread is made with
#endif
};

struct Allowed {
  int call;  ///< SCMP_SYS(name)
  Only only;
};

// The reader's whole list of system calls once sandboxed; any other kills
// it (SIGSYS).  Found by tracing the reader (strace -f, and a filter built
// with QUADLOC_READER_FILTER_LOG=ON, which has the kernel log a call
// instead of killing: dmesg, "audit: type=1326 ... syscall=N") on the
// tool-made, the Access-made and the damaged fixtures and through the
// damaged-file campaign.  Everything the file needs from disk (the
// snapshot, iconv's modules, /dev/null) is open before the filter.  The
// reader runs one thread and holds no descriptor but its own (main closes
// what it inherits), so reading and writing need not be limited to some.
// abort() (glib out of memory, a failed check) dies by the filter too, as
// the crash it is.
// clang-format off
constexpr Allowed kAllowed[] = {
    // The reply.
    {SCMP_SYS(write), Only::Any},              // the records; libmdb's messages into the message pipe
    {SCMP_SYS(read), Only::Any},               // the message pipe, read when the capture ends
    {SCMP_SYS(close), Only::Any},              // the message pipe's ends when the capture ends
#ifdef __NR_dup2
    {SCMP_SYS(dup2), Only::Any},               // fd 1 and 2 turned to /dev/null when the capture ends
#else
    {SCMP_SYS(dup3), Only::Any},               // the same where there is no dup2 (arm64)
#endif
    // Memory: malloc, glib, libmdb's buffers, the snapshot's release.
    {SCMP_SYS(brk), Only::Any},                // the heap
    {SCMP_SYS(mmap), Only::NotExecutable},     // blocks of 64 MiB and more (mallopt in main); never code
    {SCMP_SYS(mremap), Only::Any},             // such a block grown by realloc
    {SCMP_SYS(munmap), Only::Any},             // such a block freed, the snapshot released
    // The end, the clock, a resumed call.
    {SCMP_SYS(exit_group), Only::Any},         // the reader's end
    {SCMP_SYS(clock_gettime), Only::Any},      // the clock, where the vDSO cannot answer without a call
    {SCMP_SYS(restart_syscall), Only::Any},    // a call the kernel resumes after the reader was stopped
};
// clang-format on

#if QUADLOC_READER_SANITIZED
// What the sanitizers need in a sanitizer build, on top of kAllowed: their
// reports (read /proc and the modules to symbolize, write the log) and
// LeakSanitizer's check at exit (a tracer thread that stops the others
// with ptrace) run inside the sandboxed reader.  Never in an installed
// reader; the tests' attempts to escape are made through glibc, which opens
// with openat, so they fail here as in a release build.
// clang-format off
constexpr Allowed kSanitizerAllowed[] = {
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
    {SCMP_SYS(exit), Only::Any},               // and its end
    {SCMP_SYS(futex), Only::Any},              // waiting for it
    {SCMP_SYS(mprotect), Only::NotExecutable}, // the guard page of its stack
    {SCMP_SYS(madvise), Only::Any},            // their allocator handing pages back
    {SCMP_SYS(ptrace), Only::Any},             // the tracer stopping the threads and reading their registers
    {SCMP_SYS(wait4), Only::Any},              // waiting for the tracer, and the tracer for the threads
    {SCMP_SYS(prctl), Only::Any},              // the tracer's PR_SET_PTRACER, PR_SET_PDEATHSIG
    {SCMP_SYS(getppid), Only::Any},            // the tracer watching its parent
    {SCMP_SYS(sched_yield), Only::Any},        // their spin locks
    {SCMP_SYS(sched_getaffinity), Only::Any},  // the number of processors
    {SCMP_SYS(sigaltstack), Only::Any},        // the tracer's signal stack
    {SCMP_SYS(rt_sigaction), Only::Any},       // the tracer's handlers; SIGABRT's put back before an abort
    {SCMP_SYS(rt_sigprocmask), Only::Any},     // abort() after a report (abort_on_error)
    {SCMP_SYS(getpid), Only::Any},
    {SCMP_SYS(gettid), Only::Any},
    {SCMP_SYS(tgkill), Only::Any},
};
// clang-format on
#endif

/// Adds \p a's rule.  \return libseccomp's result (0, or a negative errno).
int addRule(scmp_filter_ctx ctx, const Allowed& a) {
  switch (a.only) {
    case Only::Any: return seccomp_rule_add(ctx, SCMP_ACT_ALLOW, a.call, 0);
    case Only::NotExecutable:
      return seccomp_rule_add(ctx, SCMP_ACT_ALLOW, a.call, 1, SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0));
#if QUADLOC_READER_SANITIZED
    case Only::ReadOnly: {
      // open(path, flags) and openat(dir, path, flags).
      const unsigned flags = a.call == SCMP_SYS(openat) ? 2 : 1;
      const scmp_arg_cmp cmp{flags, SCMP_CMP_MASKED_EQ, O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND, O_RDONLY};
      return seccomp_rule_add_array(ctx, SCMP_ACT_ALLOW, a.call, 1, &cmp);
    }
    // Written out whole: libseccomp's SCMP_An macros leave the second datum
    // of an equality out, which clang's -Wmissing-field-initializers refuses.
    case Only::SanitizerLog: {
      const scmp_arg_cmp cmp[] = {{1, SCMP_CMP_EQ, O_WRONLY | O_CREAT | O_TRUNC, 0}, {2, SCMP_CMP_EQ, 0660, 0}};
      return seccomp_rule_add_array(ctx, SCMP_ACT_ALLOW, a.call, 2, cmp);
    }
    case Only::Terminal: {
      const scmp_arg_cmp cmp{1, SCMP_CMP_EQ, TCGETS, 0};
      return seccomp_rule_add_array(ctx, SCMP_ACT_ALLOW, a.call, 1, &cmp);
    }
    case Only::TracerClone: {
      const scmp_arg_cmp cmp{0, SCMP_CMP_EQ, CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_UNTRACED, 0};
      return seccomp_rule_add_array(ctx, SCMP_ACT_ALLOW, a.call, 1, &cmp);
    }
#endif
  }
  return -EINVAL;
}

}  // namespace

int main() {
#if QUADLOC_READER_FILTER_LOG
  const std::uint32_t otherwise = SCMP_ACT_LOG;
#else
  // The whole process, not only the thread that made the call.
  const std::uint32_t otherwise = SCMP_ACT_KILL_PROCESS;
#endif
  scmp_filter_ctx ctx = seccomp_init(otherwise);
  if (ctx == nullptr) {
    std::fprintf(stderr, "quadloc-reader-filter: libseccomp cannot make a filter\n");
    return 1;
  }
  // A tree of the calls rather than a list: the kernel runs the filter for
  // every call number as it takes it in (to cache the plain answers), so
  // the depth of the walk to a number is what loading costs.
  int rc = seccomp_attr_set(ctx, SCMP_FLTATR_CTL_OPTIMIZE, 2);
  for (const Allowed& a : kAllowed)
    if (rc == 0) rc = addRule(ctx, a);
#if QUADLOC_READER_SANITIZED
  for (const Allowed& a : kSanitizerAllowed)
    if (rc == 0) rc = addRule(ctx, a);
#endif
  std::FILE* program = std::tmpfile();
  if (rc == 0) rc = program == nullptr ? -errno : seccomp_export_bpf(ctx, fileno(program));
  seccomp_release(ctx);
  if (rc != 0) {
    std::fprintf(stderr, "quadloc-reader-filter: %s\n", std::strerror(-rc));
    return 1;
  }
  std::rewind(program);
  std::vector<unsigned char> bytes;
  for (int c; (c = std::fgetc(program)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
  std::fclose(program);
  // struct sock_filter: u16 code, u8 jt, u8 jf, u32 k, in this machine's order.
  if (bytes.empty() || bytes.size() % 8 != 0) {
    std::fprintf(stderr, "quadloc-reader-filter: libseccomp wrote no whole program\n");
    return 1;
  }
  std::printf("// Made by quadloc-reader-filter (quads/reader/FilterRules.cpp) with libseccomp; do not edit.\n");
  std::printf("constexpr sock_filter kReaderFilter[] = {\n");
  for (std::size_t at = 0; at < bytes.size(); at += 8) {
    unsigned short code = 0;
    unsigned int k = 0;
    std::memcpy(&code, &bytes[at], sizeof code);
    std::memcpy(&k, &bytes[at + 4], sizeof k);
    std::printf("    {0x%04x, %u, %u, 0x%08x},\n", code, bytes[at + 2], bytes[at + 3], k);
  }
  std::printf("};\n");
  return std::ferror(stdout) != 0 ? 1 : 0;
}
