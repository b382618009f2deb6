/*
 * Turns command-line text into options or into a refusal short enough to print. Quote and
 * ShortenWords share Bounded, which walks the text one UTF-8 sequence at a time. Both parsers
 * accept a value only if the number or name uses up the whole of it, but nullopt means success
 * from ParsePlayer and refusal from ParseSeed. CheckOutputFile finds its answer by really opening
 * the file.
 */
#include "host/sim/CommandLine.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "game/race/TransmissionUpRarity.h"

namespace host::sim {

namespace {

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is not one.
std::size_t SequenceLength(std::string_view text) {
    // Needs a non-empty text, which Bounded's loop ensures. Without the cast, bytes from 0x80 up
    // would be negative where char is signed and pass for ASCII.
    const auto lead = static_cast<unsigned char>(text[0]);
    // 0xC3 >> 5 is 6, so two bytes; a stray continuation byte such as 0xA9 fits no row and gives
    // 0.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// At most kMaxQuoted characters of `text`, escaped, "..." marking a cut.
std::string Bounded(std::string_view text) {
    std::string out;
    std::size_t characters = 0;
    while (!text.empty()) {
        // Tested before the next character is taken, so 80 characters come out whole and the 81st
        // brings the dots. An escaped byte counts as one.
        if (characters == kMaxQuoted) {
            return out + "...";
        }
        const std::size_t length = SequenceLength(text);
        const auto byte = static_cast<unsigned char>(text[0]);
        // A bad byte is dropped alone, so decoding resumes right behind it: 0xC3 followed by A
        // gives \xC3 and then A.
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            out += fmt::format("\\x{:02X}", byte);
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
        ++characters;
    }
    return out;
}

}  // namespace

std::string Quote(std::string_view text) {
    return "\"" + Bounded(text) + "\"";
}

std::string ShortenWords(std::string_view message) {
    std::string out;
    while (!message.empty()) {
        const std::size_t space = message.find_first_of(" \n");
        const std::string_view word = message.substr(0, space);
        // The size is in bytes but Bounded counts characters: 60 two-byte letters go through it
        // and stay uncut.
        out += word.size() > kMaxQuoted ? Bounded(word) : std::string(word);
        if (space == std::string_view::npos) {
            break;
        }
        out += message[space];
        message.remove_prefix(space + 1);
    }
    return out;
}

std::optional<std::string> ParsePlayer(std::string_view text, GameRunOptions& options) {
    if (text == "bot") {
        return std::nullopt;
    }
    if (!text.starts_with("bot:")) {
        return "expected bot, bot:SKILL or bot:GRADE";
    }
    const std::string_view value = text.substr(4);
    for (const auto grade : {game::TransmissionUpRarity::Bad, game::TransmissionUpRarity::Normal,
                             game::TransmissionUpRarity::Nice, game::TransmissionUpRarity::Cool,
                             game::TransmissionUpRarity::Excellent}) {
        if (value == game::ToString(grade)) {
            options.botGrade = grade;
            return std::nullopt;
        }
    }
    float skill = 0.0f;
    // "0.5x" stops at the x and is refused, as is an empty value.
    const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), skill);
    // Written so that NaN fails too.
    if (status != std::errc{} || end != value.data() + value.size() || !(skill >= 0.0f && skill <= 1.0f)) {
        return "the skill is a number from 0 to 1, or a grade: Bad, Normal, Nice, Cool, Excellent";
    }
    options.botSkill = skill;
    return std::nullopt;
}

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
    std::uint64_t seed = 0;
    // from_chars takes no sign and no spaces, and refuses a value beyond the type.
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || status != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return seed;
}

std::optional<std::string> CheckOutputFile(const std::filesystem::path& file) {
    // O_EXCL makes success mean that this call made the file, which decides whether it is unlinked
    // below.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool created = fd >= 0;
    if (!created && errno == EEXIST) {
        // Without O_TRUNC the contents stay; O_NONBLOCK keeps a pipe nobody reads from blocking
        // the open.
        fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0) {
        return fmt::format("cannot be written: {}", std::strerror(errno));
    }
    ::close(fd);
    if (created) {
        ::unlink(file.c_str());
    }
    return std::nullopt;
}

}  // namespace host::sim
