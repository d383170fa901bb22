// A stand-in for quadloc-mdb-reader that misbehaves on purpose, so the
// runner's limits can be shown to hold.  The second argument (where the real
// reader takes the table name) picks the behaviour.

#include "ReaderFormat.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstdint>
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

/// A whole stream of one row, code 329, with the fields "Code" and
/// "Quadrangle" of the given types and values as the real reader sends them.
std::string quadsStream(char codeType, std::string_view code, char nameType, std::string_view name) {
  auto u32 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto str = [&](std::string& s, std::string_view v) {
    u32(s, static_cast<std::uint32_t>(v.size()));
    s.append(v);
  };
  auto value = [&](std::string& s, char type, std::string_view v) {
    const bool integer = type == 0x02 || type == 0x03 || type == 0x04;
    s.push_back(integer ? 1 : 2);
    if (integer) u32(s, static_cast<std::uint32_t>(std::stoi(std::string(v))));
    else str(s, v);
  };
  auto record = [&](std::string& out, char tag, const std::string& payload) {
    out.push_back(tag);
    u32(out, static_cast<std::uint32_t>(payload.size()));
    out.append(payload);
  };
  std::string out(quadloc::reader_format::kMagic);
  std::string columns("\x02\x00", 2);
  str(columns, "Code");
  columns.push_back(codeType);
  str(columns, "Quadrangle");
  columns.push_back(nameType);
  record(out, 'C', columns);
  std::string index;
  str(index, "Code");
  index.append("\x00\x00\x01\x00\x00\x00", 6);  // normal, no flags, one key: column 0 ascending
  record(out, 'I', index);
  std::string row;
  u32(row, 6);
  u32(row, 0);
  value(row, codeType, code);
  value(row, nameType, name);
  record(out, 'R', row);
  std::string end;
  u32(end, 1);
  record(out, 'E', end);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[2] : "";
  if (mode == "valid") {
    writeAll(1, validStream());
    return 0;
  }
  // Tables whose fields are not of the types the lookup reads.
  if (mode == "name-double") {
    writeAll(1, quadsStream(4, "329", 7, "13159553901202950706010282919787181.6704"));
    return 0;
  }
  if (mode == "name-date") {
    writeAll(1, quadsStream(4, "329", 8, "12/30/99 00:00:00"));
    return 0;
  }
  if (mode == "code-text") {
    writeAll(1, quadsStream(10, "329", 10, "Jackson Summit"));
    return 0;
  }
  if (mode == "changing") {
    // What the reader says of a file that changed while it was read.
    std::string s(quadloc::reader_format::kMagic);
    const std::string detail = "the file changed while it was read";
    s.push_back('X');
    const std::uint32_t length = static_cast<std::uint32_t>(1 + 4 + detail.size());
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    s.push_back(static_cast<char>(quadloc::reader_format::ReaderErrorKind::Changing));
    const std::uint32_t n = static_cast<std::uint32_t>(detail.size());
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    s.append(detail);
    writeAll(1, s);
    return 1;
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
