#include "terminal/sandbox.h"

// The kernel's termios2, whose requests a newer C library makes for the modes.
#include <asm/termbits.h>
#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <type_traits>

namespace hmerologio::terminal {
namespace {

using Filter = std::unique_ptr<std::remove_pointer_t<scmp_filter_ctx>, decltype(&seccomp_release)>;

// The calls of the run, in every thread, on the descriptors opened before the
// filter: the keys and the screen, memory, threads waiting on one another and
// on the time, and signals.
constexpr std::array permitted_calls{
    "read",          "readv",        "write",           "writev",       "close",
    "lseek",         "poll",         "ppoll",           "select",       "pselect6",
    "brk",           "mmap",         "munmap",          "mremap",       "mprotect",
    "madvise",       "futex",        "sched_yield",     "nanosleep",    "clock_nanosleep",
    "clock_gettime", "clock_getres", "gettimeofday",    "rt_sigaction", "rt_sigprocmask",
    "rt_sigreturn",  "sigaltstack",  "restart_syscall", "getpid",       "gettid",
    "getpgrp",       "exit",         "exit_group",      "rseq",         "set_robust_list",
    "fstat",
};

// The terminal's modes, size, queues and owner, as they are read and given
// back at stops and at the end; never a request that types into the
// terminal (TIOCSTI) or takes it over.
constexpr auto terminal_requests =
    std::to_array<unsigned long>({TCGETS, TCSETS, TCSETSW, TCSETSF, TCGETS2, TCSETS2, TCSETSW2,
                                  TCSETSF2, TIOCGWINSZ, TIOCGPGRP, TCFLSH, TCXONC, FIONREAD});

// Under the sanitizers, what their runtime does too: a thread starting looks
// up its stack, UBSan looks at memory through a pipe, at the end LeakSanitizer
// lists the threads in /proc and stops them with ptrace from a task of its
// own, and a report reads the program's file to name its lines.
constexpr std::array sanitizer_calls{
    "sched_getaffinity", "pipe2",    "prctl",      "ptrace",   "wait4",
    "getppid",           "getdents", "getdents64", "readlink",
};

// A call that does not exist on this machine's architecture needs no rule.
void permit(const Filter& filter, const char* name) {
  const int call = seccomp_syscall_resolve_name(name);
  if (call != __NR_SCMP_ERROR) {
    seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, call, 0);
  }
}

// Conditions on an argument, by its place, on its low 32 bits alone: the
// kernel reads each argument looked at as an int (clone's flags looked at lie
// there too), however the caller widened it. Written out, as libseccomp's
// macros are C's compound literals.
constexpr scmp_datum_t int_bits = 0xFFFF'FFFF;

constexpr scmp_arg_cmp argument_masked_is(unsigned int place, scmp_datum_t mask,
                                          scmp_datum_t value) {
  return {place, SCMP_CMP_MASKED_EQ, mask & int_bits, value & int_bits};
}
constexpr scmp_arg_cmp argument_is(unsigned int place, scmp_datum_t value) {
  return argument_masked_is(place, int_bits, value);
}

void permit_if(const Filter& filter, int call, scmp_arg_cmp condition) {
  seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, call, 1, condition);
}

// Signals go only to the program itself: its stops, its process group's stop
// for the terminal, and a thread's fault.
void permit_own_signals(const Filter& filter) {
  const auto own = static_cast<scmp_datum_t>(getpid());
  permit_if(filter, SCMP_SYS(kill), argument_is(0, own));
  permit_if(filter, SCMP_SYS(kill), argument_is(0, 0));
  permit_if(filter, SCMP_SYS(tgkill), argument_is(0, own));
}

// Still no new program, nor a process of memory of its own: the tasks made
// share the program's memory, and files are opened only for reading.
void permit_the_sanitizers(const Filter& filter) {
  for (const char* name : sanitizer_calls) {
    permit(filter, name);
  }
  permit_if(filter, SCMP_SYS(clone), argument_masked_is(0, CLONE_VM, CLONE_VM));
  constexpr scmp_datum_t writing = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND;
  permit_if(filter, SCMP_SYS(open), argument_masked_is(1, writing, O_RDONLY));
  permit_if(filter, SCMP_SYS(openat), argument_masked_is(2, writing, O_RDONLY));
}

Filter filter_of_the_run() {
  Filter filter(seccomp_init(SCMP_ACT_ERRNO(EPERM)), seccomp_release);
  // The threads started before, the input relay's and the tones', too, or none.
  if (!filter || seccomp_attr_set(filter.get(), SCMP_FLTATR_CTL_TSYNC, 1) != 0) {
    return Filter(nullptr, seccomp_release);
  }
  seccomp_attr_set(filter.get(), SCMP_FLTATR_CTL_NNP, 1);
  for (const char* name : permitted_calls) {
    permit(filter, name);
  }
  for (const unsigned long request : terminal_requests) {
    permit_if(filter, SCMP_SYS(ioctl), argument_is(1, request));
  }
  permit_own_signals(filter);
  // Standard I/O looks at a descriptor before it first writes to it, by no name.
  permit_if(filter, SCMP_SYS(newfstatat), argument_masked_is(3, AT_EMPTY_PATH, AT_EMPTY_PATH));
  // A thread names itself for ps and the debugger.
  permit_if(filter, SCMP_SYS(prctl), argument_is(0, PR_SET_NAME));
  if (sanitizer_runtime) {
    permit_the_sanitizers(filter);
  }
  return filter;
}

}  // namespace

bool enter_sandbox() {
  const Filter filter = filter_of_the_run();
  return filter && seccomp_load(filter.get()) == 0;
}

}  // namespace hmerologio::terminal
