// The program where a package put it, named by HMEROLOGIO_INSTALLED_PROGRAM:
// on a pseudo-terminal it opens with the title screen and waits for ENTER,
// and SIGTERM then ends it with status 128 + 15. The package check runs this
// against the program unpacked from the package; it is no test of the build.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "tests/e2e/calendar_run.h"
#include "tests/e2e/terminal_emulator.h"

namespace hmerologio::e2e {
namespace {

struct TitleRow {
  int row;
  std::string text;
};

// The title screen's fixed rows, and the contact address this build shows.
const TitleRow title_rows[] = {
    {3, "TO ELLHNIKo ALFaBHTO"},
    {4, "                           abgdezhuiklmnjoprstyfxcv"},
    {5, "                           ABGDEZHUIKLMNJOPRSTYFXCV"},
    {9, "       PrOgramma gia na brIskoyme thn hmEra gia opoiadHpote hmeromhnIa"},
    {10, "                        apO 1/1/0001 mExri 31/12/2599"},
    {17, std::string(25, ' ') + "email: " + HMEROLOGIO_CONTACT},
    {19, "                        PatHste <ENTER> gia synExish"},
};

std::string installed_program() {
  const char* program = std::getenv("HMEROLOGIO_INSTALLED_PROGRAM");
  return program == nullptr ? "" : program;
}

TEST(InstalledProgram, OpensWithTheTitleScreenAndEndsOnSigterm) {
  const std::string program = installed_program();
  ASSERT_FALSE(program.empty()) << "HMEROLOGIO_INSTALLED_PROGRAM names no program";
  TerminalEmulator terminal({program});

  ASSERT_TRUE(terminal.wait_until(
      [&] {
        for (const TitleRow& expected : title_rows) {
          if (terminal.row(expected.row) != expected.text) {
            return false;
          }
        }
        return terminal.cursor() == title_prompt_cursor;
      },
      "the title screen waiting for ENTER"));

  terminal.send_signal(SIGTERM);
  EXPECT_EQ(terminal.wait_for_end(), exit_status(status_after_signal(SIGTERM)));
}

}  // namespace
}  // namespace hmerologio::e2e
