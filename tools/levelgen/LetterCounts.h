#pragma once
// The letters of a word as a multiset over a-z: the wheel of a level and
// every word on it are compared this way, independent of letter order.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace levelgen {

class LetterCounts {
public:
    // Empty when the text holds anything but the letters a-z.
    static std::optional<LetterCounts> Of(std::string_view word);

    // True when every letter of `part` is available here as often.
    bool Contains(const LetterCounts& part) const;
    int Size() const { return size_; }
    int Count(int letter) const { return counts_[letter]; }
    // The letters in alphabetical order ("cat" and "act" both give "act").
    std::string Key() const;

    bool operator==(const LetterCounts& other) const { return counts_ == other.counts_; }

private:
    std::array<uint8_t, 26> counts_{};
    int size_ = 0;
};

}  // namespace levelgen
