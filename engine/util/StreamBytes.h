#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <istream>
#include <string>
#include <vector>

namespace engine {

// Appends everything left in `in` to `bytes`, read in large blocks (a character iterator would take
// a call per byte). Returns false when a read fails or the bytes do not fit in memory; `bytes` then
// holds what was read before.
template <class Bytes>
requires std::same_as<Bytes, std::string> || std::same_as<Bytes, std::vector<std::uint8_t>>
bool ReadAll(std::istream& in, Bytes& bytes) {
    constexpr std::size_t kBlock = 64 * 1024;
    try {
        while (in) {
            const std::size_t at = bytes.size();
            bytes.resize(at + kBlock);
            in.read(reinterpret_cast<char*>(bytes.data() + at), static_cast<std::streamsize>(kBlock));
            bytes.resize(at + static_cast<std::size_t>(in.gcount()));
        }
    } catch (const std::exception&) {
        in.setstate(std::ios::badbit);
    }
    return !in.bad();
}

}  // namespace engine
