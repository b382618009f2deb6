#pragma once

namespace game {

// The bytes at which the reading of a localization table changes: the cell and row separators, the
// quote, the line feed that the table drops and the bracket that opens a marker.
constexpr bool IsTableSpecialByte(char byte) {
    return byte == ',' || byte == '"' || byte == '\r' || byte == '\n' || byte == '[';
}

// The first special byte in [at, end), or `end`. Texts run for dozens to thousands of bytes between
// them, so the search compares 32 or 16 bytes at a time where the processor can.
const char* FindTableSpecialByte(const char* at, const char* end);

}  // namespace game
