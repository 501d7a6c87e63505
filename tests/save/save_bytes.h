#pragma once
// Spelling out MessagePack bytes in tests, by hand and independently of the
// packer the formatters use: Bytes().Map(2).Key("heart").Raw({0xCD, 0x01,
// 0x2C}) ... Only the forms the tests need.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk_test {

class Bytes {
public:
    Bytes() = default;
    Bytes(std::initializer_list<uint8_t> raw)
        : m_bytes(raw)
    {
    }

    Bytes& Raw(std::initializer_list<uint8_t> raw)
    {
        m_bytes.insert(m_bytes.end(), raw);
        return *this;
    }
    Bytes& Raw(const std::vector<uint8_t>& raw)
    {
        m_bytes.insert(m_bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    // fixmap only (up to 15 entries).
    Bytes& Map(int entries) { return Raw({static_cast<uint8_t>(0x80 + entries)}); }
    // fixarray only (up to 15 elements).
    Bytes& Array(int elements) { return Raw({static_cast<uint8_t>(0x90 + elements)}); }
    // fixstr only (up to 31 bytes): keys and short strings.
    Bytes& Key(std::string_view key)
    {
        m_bytes.push_back(static_cast<uint8_t>(0xA0 + key.size()));
        m_bytes.insert(m_bytes.end(), key.begin(), key.end());
        return *this;
    }
    Bytes& Str(std::string_view text) { return Key(text); }
    Bytes& Nil() { return Raw({0xC0}); }
    Bytes& False() { return Raw({0xC2}); }
    Bytes& True() { return Raw({0xC3}); }
    // A positive fixint (0..127).
    Bytes& Fix(int value) { return Raw({static_cast<uint8_t>(value)}); }

    const std::vector<uint8_t>& Get() const { return m_bytes; }
    operator std::span<const uint8_t>() const { return m_bytes; }
    operator const std::vector<uint8_t>&() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// "81 AE 6D ..." for failure messages.
inline std::string Hex(std::span<const uint8_t> bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t b : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

} // namespace vesk_test
