// A stand-in for quadloc-mdb-reader that misbehaves on purpose, so the
// runner's limits can be shown to hold.  The second argument (where the real
// reader takes the table name) picks the behaviour.

#include "ReaderFormat.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern char** environ;

namespace {

void writeAll(int fd, std::string_view s) {
  while (!s.empty()) {
    const ssize_t n = ::write(fd, s.data(), s.size());
    if (n <= 0) return;
    s.remove_prefix(static_cast<std::size_t>(n));
  }
}

void sleepForever() {
  for (;;) ::pause();
}

/// A whole, valid stream: one Long Integer column "Code", no rows.
std::string validStream() {
  std::string s(quadloc::reader_format::kMagic);
  const char columns[] = {'C', 11, 0, 0, 0, 1, 0, 4, 0, 0, 0, 'C', 'o', 'd', 'e', 4};
  s.append(columns, sizeof columns);
  const char end[] = {'E', 4, 0, 0, 0, 0, 0, 0, 0};
  s.append(end, sizeof end);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[2] : "";
  if (mode == "valid") {
    writeAll(1, validStream());
    return 0;
  }
  if (mode == "valid-exit-2") {
    writeAll(1, validStream());
    return 2;
  }
  if (mode == "exit-3") {
    writeAll(2, "fake reader: giving up\n");
    return 3;
  }
  if (mode == "garbage") {
    writeAll(1, "this is not the reader's format\n");
    return 0;
  }
  if (mode == "crash") {
    writeAll(1, std::string(quadloc::reader_format::kMagic));
    ::signal(SIGSEGV, SIG_DFL);
    ::raise(SIGSEGV);
    return 0;
  }
  if (mode == "hang") sleepForever();
  if (mode == "hang-silent") {
    // Closes its output first, so the runner waits for the exit, not for data.
    ::close(1);
    ::close(2);
    sleepForever();
  }
  if (mode == "flood") {
    static char block[65536];
    std::memset(block, 'x', sizeof block);
    for (;;) writeAll(1, std::string_view(block, sizeof block));
  }
  if (mode == "stderr-flood") {
    static char block[65536];
    std::memset(block, 'e', sizeof block);
    for (int i = 0; i < 256; ++i) writeAll(2, std::string_view(block, sizeof block));
    writeAll(1, validStream());
    return 0;
  }
  if (mode == "grandchild") {
    // Leaves a child behind that holds the output pipe open.
    const pid_t child = ::fork();
    if (child == 0) sleepForever();
    writeAll(2, std::to_string(child) + "\n");
    return 0;
  }
  if (mode == "environment") {
    // 10 when any variable libmdb reads (MDB...) reached the child.
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "MDB", 3) == 0) return 10;
    return 11;
  }
  if (mode == "stdin") {
    char c;
    return ::read(0, &c, 1) == 0 ? 12 : 13;
  }
  return 64;
}
