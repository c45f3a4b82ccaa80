// Once the program has the terminal it needs no file, no socket and no other
// program, yet it reads whatever a paste brings: from then on a system-call
// filter (seccomp, with no-new-privileges) refuses everything else.
#pragma once

namespace hmerologio::terminal {

// Under the sanitizers the filter also lets their runtime's own calls through
// (a pipe, read-only opens, LeakSanitizer's tracer at the end): those builds
// are the tests', not the users'.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitizer_runtime = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitizer_runtime = true;
#else
inline constexpr bool sanitizer_runtime = false;
#endif
#else
inline constexpr bool sanitizer_runtime = false;
#endif

// Puts every thread of the program under the filter for the rest of its run.
// What the filter refuses fails with EPERM and never kills, so the terminal
// is always given back. Returns whether the filter is in force: false where
// the kernel has no seccomp, and the program then runs as before.
bool enter_sandbox();

}  // namespace hmerologio::terminal
