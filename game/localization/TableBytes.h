#pragma once

#include <cstdint>

namespace game {

// The bytes at which the reading of a localization table changes: the cell and row separators, the
// quote, the line feed that the table drops and the bracket that opens a marker.
constexpr bool IsTableSyntaxByte(char byte) {
    return byte == ',' || byte == '"' || byte == '\r' || byte == '\n' || byte == '[';
}

// The syntax bytes from `at` on, in groups of 64 bytes counted from `at` (the last one shorter):
// the start of the first group that holds one, with bit i of `mask` set when the group's byte i is
// one, or `end` when none is left. Cells are dozens of bytes long and texts up to thousands, so
// a group is looked at with vector compares where the processor has them, and a reader hands out
// the few syntax bytes of a group one by one.
const char* FindTableSyntaxBytes(const char* at, const char* end, std::uint64_t& mask);

}  // namespace game
