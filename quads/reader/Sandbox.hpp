#pragma once
/// \file Sandbox.hpp
/// \brief What the reader gives up before libmdb reads a byte of the file.
///
/// A quadrangle database is the kind of file people receive by mail, and
/// libmdb has a history of memory faults on crafted files.  Once the reader
/// holds its snapshot of the file and has loaded what it needs, it keeps
/// only the rights that reading memory and replying need:
///
/// - no new privileges (PR_SET_NO_NEW_PRIVS): nothing it could still start
///   would run with more rights than it has;
/// - resource limits on its address space, CPU time and the size of any file
///   it writes, a second fence that holds even without the filter;
/// - a seccomp filter that allows the system calls listed in FilterRules.cpp
///   (libseccomp builds it from that list when the reader is built) and
///   kills the process on any other: opening a file, starting a program, a
///   socket, ptrace ...  The program sees such a death as a crash (the
///   signal SIGSYS) and says so as it does for any crash.
///
/// This belongs to the reader program alone: the checks' library, which the
/// fuzz targets call in-process, knows nothing of it.

#include <cstddef>
#include <string>

namespace quadloc::reader {

/// Why the reader runs without its filter.
enum class FilterGap {
  None,         ///< the filter is in force
  Unsupported,  ///< this kernel has no seccomp filters that can kill a process
  NotLoaded,    ///< the kernel refused the filter (a container's own policy, say)
};

/// How far the sandbox got.  The limits and no-new-privileges are always set.
struct [[nodiscard]] SandboxOutcome {
  FilterGap gap = FilterGap::None;
  std::string detail;  ///< for a gap: which step failed, in the system's words
};

/// Sets the limits for a reader that holds a snapshot of \p snapshotBytes
/// bytes and writes its records to \p outputFd, then no new privileges,
/// then the filter.  After it returns the reader can no longer open
/// anything.  \pre the reader runs one thread (the filter is its), and holds
/// no descriptor it did not open itself (but 0, 1 and 2): the filter lets
/// it read and write any it holds.
SandboxOutcome enterSandbox(int outputFd, std::size_t snapshotBytes);

/// Called once the sandbox is entered, before the file is read further.  The
/// installed reader's does nothing; the tests' entry of the reader tries here
/// what the sandbox must stop.
void afterSandboxEntered();

}  // namespace quadloc::reader
