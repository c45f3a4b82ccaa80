// The key scripts of the fuzz targets, decoded in one place: a list of
// events, each one byte, a key code, except for the escapes below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/console_fakes.h"

namespace hmerologio::testing::key_script {

inline constexpr std::uint8_t break_byte = 0xFF;     // the break key
inline constexpr std::uint8_t extended_byte = 0xFE;  // an extended key; the scan code follows
inline constexpr std::uint8_t repeat_byte =
    0xFD;  // a count byte, a key code: that key count+1 times
inline constexpr std::uint8_t literal_byte = 0xFC;  // the next byte is a key code, even an escape
inline constexpr std::uint8_t resize_byte = 0xFB;   // a resize; two bytes give the rows and columns

// Sizes a resize can give: from 1x1 to well beyond 80x25.
inline constexpr int largest_resize_rows = 50;
inline constexpr int largest_resize_columns = 160;

// Appends the events that `byte` starts to `events`, taking the bytes they
// need from `next`, which gives the next byte of the input.
template <typename NextByte>
void add_events(std::uint8_t byte, NextByte&& next, std::vector<ScriptEvent>& events) {
  const auto key = [](std::uint8_t code) {
    return ScriptEvent{ScriptEvent::Kind::key, console::Key::of_code(code), {}};
  };
  switch (byte) {
    case break_byte:
      events.push_back({ScriptEvent::Kind::break_key, {}, {}});
      break;
    case extended_byte:
      events.push_back({ScriptEvent::Kind::key, console::Key::of_scan_code(next()), {}});
      break;
    case repeat_byte: {
      const std::size_t count = std::size_t{next()} + 1;
      events.insert(events.end(), count, key(next()));
      break;
    }
    case literal_byte:
      events.push_back(key(next()));
      break;
    case resize_byte: {
      const int rows = 1 + next() % largest_resize_rows;
      const int columns = 1 + next() % largest_resize_columns;
      events.push_back({ScriptEvent::Kind::resize, {}, WindowSize{rows, columns}});
      break;
    }
    default:
      events.push_back(key(byte));
      break;
  }
}

}  // namespace hmerologio::testing::key_script
