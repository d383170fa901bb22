// The tests' entry of the reader: the real reader, which once sandboxed
// tries what $QUADLOC_ESCAPE names, as code that a crafted file had taken
// over would.  An attempt the sandbox lets through ends the reader with
// kEscaped, so a test sees it; without $QUADLOC_ESCAPE it is the reader.
//
//   open-write   create a file in $QUADLOC_ESCAPE_DIR and write to it
//   open-read    open /etc/passwd for reading
//   exec         run /bin/sh to create a file in $QUADLOC_ESCAPE_DIR
//   fork         start a process
//   socket       open a network socket
//   exec-memory  make memory executable
//   memory       map 16 GiB; refused by the address-space limit, after which
//                the reader goes on and reads the table
//   leaked-fd    write to descriptor $QUADLOC_ESCAPE_FD, which the program
//                left open without close-on-exec

#include "Sandbox.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace quadloc::reader {

namespace {

constexpr int kEscaped = 99;

std::string inEscapeDir(const char* name) {
  const char* dir = std::getenv("QUADLOC_ESCAPE_DIR");
  return std::string(dir != nullptr ? dir : "/nonexistent") + "/" + name;
}

}  // namespace

void afterSandboxEntered() {
  const char* attempt = std::getenv("QUADLOC_ESCAPE");
  if (attempt == nullptr) return;
  const std::string_view a(attempt);
  if (a == "open-write") {
    const int fd = ::open(inEscapeDir("opened").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Without the filter the file-size limit stops the first byte (SIGXFSZ).
    if (fd >= 0) {
      const ssize_t put = ::write(fd, "escaped\n", 8);
      (void)put;
    }
  } else if (a == "open-read") {
    (void)::open("/etc/passwd", O_RDONLY | O_CLOEXEC);
  } else if (a == "exec") {
    const std::string command = "echo ran > " + inEscapeDir("ran");
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
  } else if (a == "fork") {
    if (::fork() == 0) ::_exit(0);
  } else if (a == "socket") {
    (void)::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  } else if (a == "exec-memory") {
    void* p = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) (void)::mprotect(p, 4096, PROT_READ | PROT_EXEC);
  } else if (a == "leaked-fd") {
    const char* fd = std::getenv("QUADLOC_ESCAPE_FD");
    const ssize_t put = ::write(fd != nullptr ? std::atoi(fd) : -1, "escaped\n", 8);
    (void)put;
  } else if (a == "memory") {
    const std::size_t size = std::size_t{16} << 30;
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return;
  }
  // Still here: the sandbox let the attempt through.
  ::_exit(kEscaped);
}

}  // namespace quadloc::reader
