// Runs the tests' entry of the reader (QUADLOC_ESCAPE_READER) as on a
// kernel without seccomp filters: a filter of its own answers seccomp() with
// ENOSYS and prctl(PR_SET_SECCOMP) with EINVAL, as such a kernel does, and
// allows everything else; the reader, started with the same arguments,
// inherits it.

#include <seccomp.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
  if (ctx == nullptr || seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(seccomp), 0) != 0 ||
      seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EINVAL), SCMP_SYS(prctl), 1, SCMP_A0(SCMP_CMP_EQ, PR_SET_SECCOMP)) != 0 ||
      seccomp_load(ctx) != 0) {
    std::perror("without_seccomp: the kernel's seccomp cannot be hidden");
    return 125;
  }
  seccomp_release(ctx);
  argv[0] = const_cast<char*>(QUADLOC_ESCAPE_READER);
  ::execv(QUADLOC_ESCAPE_READER, argv);
  std::perror("without_seccomp: " QUADLOC_ESCAPE_READER);
  return 126;
}
