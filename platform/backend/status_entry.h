#pragma once
// The decimal entry texts of the player status lists ("801001001_3"): the
// one reader the game and the server's rules share. Readers take the first
// N parts of a text split at "_"; further parts are ignored, fewer parts or
// a part that is not a plain decimal integer make the entry unreadable.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace backend::status_entry {
// Splits and converts the first `count` parts; none when the text does not hold
// them. Every part must fit 64 bits; callers check narrower ranges.
std::optional<std::vector<int64_t>> Parse(const std::string& text, size_t count);
// A plain decimal integer: optional "-", then digits only.
std::optional<int64_t> ParseInteger(const std::string& text);
std::string Join(std::initializer_list<int64_t> parts);
} // namespace backend::status_entry
