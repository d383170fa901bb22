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
/// - a seccomp filter (libseccomp) that allows the system calls listed in
///   Sandbox.cpp and kills the whole process on any other: opening a file,
///   starting a program, a socket, ptrace ...  The program sees such a death
///   as a crash (the signal SIGSYS) and says so as it does for any crash.
///
/// This belongs to the reader program alone: the checks' library, which the
/// fuzz targets call in-process, knows nothing of it.

#include <string>

namespace quadloc::reader {

/// The descriptors the reader still uses once sandboxed.
struct SandboxDescriptors {
  int output = -1;    ///< where the records go
  int messages = -1;  ///< the read end of the pipe that collects libmdb's messages
};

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
/// bytes, then no new privileges, then the filter.  After it returns the
/// reader can no longer open anything.
SandboxOutcome enterSandbox(const SandboxDescriptors& fds, std::size_t snapshotBytes);

/// Called once the sandbox is entered, before the file is read further.  The
/// installed reader's does nothing; the tests' entry of the reader tries here
/// what the sandbox must stop.
void afterSandboxEntered();

}  // namespace quadloc::reader
