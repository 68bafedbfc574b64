/*
 * Builds a seccomp filter, a small BPF program the kernel runs on each later system call, and
 * installs it on the calling process. The statements run in order: the architecture check, then
 * one block per rule asked for, then the final allow. A block that does not match falls through to
 * the next, so the blocks can be left out independently.
 */
#include "support/SystemCallRules.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace testing_support {

namespace {

#if defined(__x86_64__)
constexpr unsigned kNativeArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kNativeArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "no system-call filter for this architecture"
#endif

// The bit that makes an open an unnamed temporary file (O_TMPFILE is it
// together with O_DIRECTORY).
constexpr unsigned kUnnamedTemporaryBit = 020000000;
static_assert((O_TMPFILE & kUnnamedTemporaryBit) != 0);

sock_filter FilterStatement(unsigned short code, unsigned value) {
  return BPF_STMT(code, value);
}

sock_filter FilterJump(unsigned short code, unsigned value, unsigned char if_true, unsigned char if_false) {
  return BPF_JUMP(code, value, if_true, if_false);
}

// Refuses the open system call `number` whose flags are its argument
// `flags_argument` when they ask for an unnamed temporary file.
void RefuseUnnamedOpen(std::vector<sock_filter>& filter, unsigned number, unsigned flags_argument) {
  filter.push_back(FilterStatement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  // Jump offsets count the statements to skip: another call number skips 3 (load, test, return)
  // and lands just after this block. Adding a statement here means changing the offsets.
  filter.push_back(FilterJump(BPF_JMP | BPF_JEQ | BPF_K, number, 0, 3));
  // Each argument takes 8 bytes and the filter loads 32 bits, the low half on these little-endian
  // machines; argument 2 lies 16 bytes into `args`.
  filter.push_back(FilterStatement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + flags_argument * 8));
  // Tests the one bit, since JSET matches on any shared bit and the full O_TMPFILE would also
  // catch plain O_DIRECTORY opens.
  filter.push_back(FilterJump(BPF_JMP | BPF_JSET | BPF_K, kUnnamedTemporaryBit, 0, 1));
  filter.push_back(FilterStatement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP));
}

}  // namespace

bool HoldThisProcessTo(const SystemCallRules& rules) {
  std::vector<sock_filter> filter;
  // Calls of another architecture's numbering are let through untouched.
  filter.push_back(FilterStatement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  filter.push_back(FilterJump(BPF_JMP | BPF_JEQ | BPF_K, kNativeArchitecture, 1, 0));
  filter.push_back(FilterStatement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  if (rules.no_unnamed_temporary_files) {
    RefuseUnnamedOpen(filter, __NR_openat, 2);
#ifdef __NR_open
    RefuseUnnamedOpen(filter, __NR_open, 1);
#endif
  }
  if (rules.killed_at_first_flush) {
    // Loaded again, because the blocks before may have left the flags in the accumulator.
    filter.push_back(FilterStatement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    filter.push_back(FilterJump(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 0, 1));
    filter.push_back(FilterStatement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
  }
  filter.push_back(FilterStatement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  // Without privileges, the kernel accepts a filter only after no-new-privileges is set, so the
  // order matters.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace testing_support
