#pragma once

#include <compare>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// An immutable string whose copies share one buffer: for a name that many objects hold, such as the
// font file or the localization key of every text, so that handing it out does not allocate. A text
// short enough for a string's own storage is kept there, as copying it costs nothing either.
// Compares and orders by text.
class SharedString {
public:
    SharedString() = default;
    SharedString(std::string text) {
        if (text.size() <= kInline) {
            inline_ = std::move(text);
        } else {
            shared_ = std::make_shared<const std::string>(std::move(text));
        }
    }
    SharedString(const char* text) : SharedString(std::string(text)) {}

    const std::string& str() const { return shared_ ? *shared_ : inline_; }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return str().empty(); }

    friend bool operator==(const SharedString& a, const SharedString& b) {
        return (a.shared_ != nullptr && a.shared_ == b.shared_) || a.str() == b.str();
    }
    friend std::strong_ordering operator<=>(const SharedString& a, const SharedString& b) {
        return a.str() <=> b.str();
    }
    friend std::ostream& operator<<(std::ostream& out, const SharedString& text) { return out << text.str(); }

private:
    // What a string holds without allocating (libstdc++ and libc++ both keep at least 15 bytes).
    static constexpr std::size_t kInline = 15;

    std::string inline_;
    std::shared_ptr<const std::string> shared_;
};

}  // namespace engine
