#pragma once
/// \file Snapshot.hpp
/// \brief One consistent copy of a whole file in memory.
///
/// Every later read of the database (libmdb's and our own checks) works on
/// this copy, so a file that is cut, rewritten or still being copied while
/// the reader runs can never be read half old and half new.  The copy is
/// taken between two looks at what identifies the file's content (device,
/// inode, size, modification and change times); when they differ, or the
/// file was changed so recently that a further change could leave its times
/// as they are, the copy is taken again, and after a few tries the file is
/// reported as changing.

#include <chrono>
#include <cstddef>
#include <span>
#include <string>

namespace quadloc::reader {

/// Why no snapshot was taken.
enum class SnapshotProblem {
  None,
  Missing,         ///< no file at the path
  WorkingDirGone,  ///< a relative path, and the working folder it starts from was deleted
  NotReadable,     ///< it exists but cannot be opened or read; see detail
  NotRegular,      ///< a folder, a device, a pipe ...
  TooLarge,        ///< larger than the snapshot limit
  Changing,        ///< its content kept changing while it was read
};

struct SnapshotLimits {
  /// Largest file copied into memory.  Jet files may reach 2 GiB, but a
  /// quadrangle table is a few hundred KiB; far beyond that the reader's
  /// output cap would stop it anyway.
  std::size_t maxBytes = std::size_t{512} << 20;
  /// How many times a changing file is read again before giving up.
  int attempts = 8;
  /// A change younger than this is waited out before the copy counts: file
  /// times advance in ticks of the kernel's coarse clock, so a second change
  /// within the same tick would leave them as they were.
  std::chrono::milliseconds settle{10};
};

/// Memory for a whole file, taken from the system in one piece with its
/// pages already in place: touching a fresh page one by one costs more than
/// reading the file.  Move-only.
class FileBytes {
 public:
  FileBytes() = default;
  explicit FileBytes(std::size_t size);
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  ~FileBytes();

  [[nodiscard]] bool failed() const noexcept { return size_ != 0 && data_ == nullptr; }
  [[nodiscard]] unsigned char* data() noexcept { return data_; }
  [[nodiscard]] const unsigned char* data() const noexcept { return data_; }
  [[nodiscard]] std::size_t size() const noexcept { return data_ == nullptr ? 0 : size_; }
  [[nodiscard]] bool empty() const noexcept { return size() == 0; }
  [[nodiscard]] std::span<const unsigned char> span() const noexcept { return {data_, size()}; }
  void clear() noexcept;

 private:
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

struct [[nodiscard]] Snapshot {
  SnapshotProblem problem = SnapshotProblem::None;
  std::string detail;  ///< for NotReadable: the system's words
  FileBytes bytes;     ///< the whole file when problem == None
};

/// Copies the file at \p path (absolute, or relative to the working folder).
[[nodiscard]] Snapshot takeSnapshot(const std::string& path, const SnapshotLimits& limits = {});

}  // namespace quadloc::reader
