/*
 * Writes the bytes under a temporary name beside the target, and gives them the target's name only
 * once write, fchmod, fsync and close have all succeeded. A TempFile guard holds the temporary
 * name and unlinks it on return, unless a rename has already used that name up. The last step is a
 * rename when replacing, otherwise a hard link.
 */
#include "file_output.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quadloc::jet {
namespace {

std::string quoted(const std::filesystem::path& p) {
  std::string s(1, '"');
  s.append(p.string());
  s.push_back('"');
  return s;
}

std::string sysError(int err) { return std::generic_category().message(err); }

// Removes the temporary file unless it was moved into place.
class TempFile {
 public:
  explicit TempFile(std::string path) : path_(std::move(path)) {}
  // Two guards with one path would both unlink it, the first while the other still needs the file.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  // An empty path is the sign that the destructor has nothing to remove.
  void release() { path_.clear(); }

 private:
  std::string path_;
};

}  // namespace

Outcome<void> writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                  bool replace) {
  const auto refused = [](RefusalCode code, std::string why) { return Outcome<void>::refused(code, std::move(why)); };
  std::error_code ec;
  // symlink_status does not follow links, so even a link that points nowhere counts as an existing
  // target.
  if (!replace && std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found && !ec) {
    return refused(RefusalCode::FileExists, target.string());
  }
  if (std::filesystem::is_directory(target, ec)) {
    return refused(RefusalCode::FileIsFolder, target.string());
  }

  // A bare name such as quads.mdb has no parent path and would give an empty folder in the
  // messages.
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // A hidden name beside the target, so the final move stays on one filesystem.
  std::string hidden(1, '.');
  hidden.append(target.filename().string());
  hidden.append(".XXXXXX");
  std::string tmpl = (dir / hidden).string();
  // mkstemp overwrites the six X's in tmpl, so from here on tmpl is the real name.
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    return refused(RefusalCode::FileNotCreated, "cannot create a file in " + quoted(dir) + ": " + sysError(errno));
  }
  TempFile tmp(tmpl);

  // mkstemp makes the file private; give it the mode a new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  std::size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked: if 4096 of 10000 go out, the next call starts at
    // 4096 with 5904 left.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // With a umask of 022 this gives 0644.
  if (err == 0 && ::fchmod(fd, 0666 & ~mask) != 0) err = errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  // Runs after a failure too, so the descriptor is not leaked, but err keeps the first cause.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    return refused(RefusalCode::FileNotWrittenOut,
                   "cannot write " + quoted(std::filesystem::path(tmpl)) + ": " + sysError(err));
  }

  if (replace) {
    if (::rename(tmpl.c_str(), target.c_str()) != 0) {
      return refused(RefusalCode::FileNotMoved,
                     "cannot move the new file to " + quoted(target) + ": " + sysError(errno));
    }
    tmp.release();
  } else {
    // A hard link fails when the target exists, so nothing can be replaced
    // behind our back; filesystems without links fall back to a checked rename.
    if (::link(tmpl.c_str(), target.c_str()) != 0) {
      // Saved at once, as later calls may change errno.
      const int e = errno;
      if (e == EEXIST) {
        return refused(RefusalCode::FileExists, target.string());
      }
      // These errors mean that a link cannot be made here at all, so the rename is tried instead.
      if (e != EPERM && e != ENOTSUP && e != EOPNOTSUPP && e != EXDEV) {
        return refused(RefusalCode::FileNotCreated, "cannot create " + quoted(target) + ": " + sysError(e));
      }
      if (std::filesystem::exists(target, ec)) {
        return refused(RefusalCode::FileExists, target.string());
      }
      if (::rename(tmpl.c_str(), target.c_str()) != 0) {
        return refused(RefusalCode::FileNotMoved,
                       "cannot move the new file to " + quoted(target) + ": " + sysError(errno));
      }
      tmp.release();
    }
  }
  // After a successful link the file has two names. The guard was not released, so it drops the
  // temporary one and the target stays.
  return Outcome<void>::success();
}

}  // namespace quadloc::jet
