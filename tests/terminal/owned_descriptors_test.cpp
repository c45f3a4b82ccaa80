// Descriptors owned: a construction that fails half way, for want of
// descriptors, leaves none open behind it.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <system_error>

#include <gtest/gtest.h>

#include "terminal/input_relay.h"
#include "terminal/stuck_output_watch.h"
#include "terminal/wake_pipe.h"

namespace hmerologio::terminal {
namespace {

// Those of /proc/self/fd but the folder's own while it is read.
int open_descriptors() {
  DIR* folder = opendir("/proc/self/fd");
  int count = 0;
  while (const dirent* entry = readdir(folder)) {
    count += entry->d_name[0] != '.' ? 1 : 0;
  }
  closedir(folder);
  return count - 1;
}

// The number the next descriptor made gets.
int next_descriptor() {
  const int next = dup(STDERR_FILENO);
  close(next);
  return next;
}

// While it lives, no descriptor at or above the limit can be made.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t limit) {
    getrlimit(RLIMIT_NOFILE, &previous_);
    rlimit lowered = previous_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &previous_); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

 private:
  rlimit previous_{};
};

// Each limit from the first free descriptor on lets the construction get one
// descriptor further before it fails, until it no longer fails.
// The sanitizers' own checks make pipes, which the limit refuses them too: the
// test runs in the plain build only.
#ifdef __SANITIZE_ADDRESS__
constexpr bool under_sanitizers = true;
#else
constexpr bool under_sanitizers = false;
#endif

template <class Make>
void expect_no_leak_wherever_it_fails(Make make) {
  if (under_sanitizers) {
    GTEST_SKIP() << "a descriptor limit starves the sanitizers' checks";
  }
  const int before = open_descriptors();
  const int first_free = next_descriptor();
  int failures = 0;
  for (int more = 0; more < 8; ++more) {
    try {
      const DescriptorLimit limit(static_cast<rlim_t>(first_free + more));
      make();
    } catch (const std::system_error&) {
      ++failures;
    }
    EXPECT_EQ(open_descriptors(), before) << "with room for " << more << " more descriptors";
  }
  EXPECT_GT(failures, 1) << "the construction never failed half way";
}

TEST(OwnedDescriptors, AnInputRelayThatFailsToStartLeavesNoneOpen) {
  const auto key_wait = std::make_shared<const WakePipe>(WakeOn::every_signal);
  const auto end_watch = std::make_shared<const WakePipe>(WakeOn::end_request);
  expect_no_leak_wherever_it_fails([&] { const InputRelay relay(key_wait, end_watch); });
}

TEST(OwnedDescriptors, AWakePipeThatFailsLeavesNoneOpen) {
  expect_no_leak_wherever_it_fails([] { const WakePipe pipe(WakeOn::every_signal); });
}

}  // namespace
}  // namespace hmerologio::terminal
