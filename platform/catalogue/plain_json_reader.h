#pragma once
// A reader of JSON text for the content's own plain files (master tables,
// the catalogue's index): it tells a handler of each value in the calls that
// nlohmann's event parser makes (null, boolean, number_integer,
// number_unsigned, number_float, string, key, start_object, end_object,
// start_array, end_array), with no parsed document in between.
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace engine::catalogue {

// Reads JSON text and tells `handler` of each value in the calls nlohmann's
// event parser makes, for the texts a table is written in: ASCII, strings
// without \u escapes, integers within 64 bits (a number with a fraction or
// an exponent is told as a float of no value: the readers of the content
// only pass such values over). Anything else, malformed text included, stops it with false,
// and the caller reads the text the parsed way, which takes all of JSON.
template <class Handler>
class PlainJsonReader {
public:
    PlainJsonReader(std::string_view text, Handler& handler)
        : m_at(text.data())
        , m_end(text.data() + text.size())
        , m_handler(handler)
    {
    }

    // True when the text is one value, with nothing but blanks after it.
    bool Read()
    {
        if (!Value(0)) {
            return false;
        }
        Blanks();
        return m_at == m_end;
    }

private:
    static constexpr int kDeepest = 256;
    // The longest run of digits read without a check for overflow.
    static constexpr int kSafeDigits = 18;

    // The bytes a string's plain run is made of: printable ASCII other than
    // the quote and the backslash.
    static constexpr std::array<bool, 256> kPlainTable = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c) {
            plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
        }
        return plain;
    }();

    // The blanks JSON allows between values.
    static constexpr std::array<bool, 256> kBlankTable = [] {
        std::array<bool, 256> blank{};
        for (const char c : {' ', '\n', '\r', '\t'}) {
            blank[static_cast<unsigned char>(c)] = true;
        }
        return blank;
    }();

    static bool Digit(char c) { return c >= '0' && c <= '9'; }
    void Blanks()
    {
        while (m_at != m_end && kBlankTable[static_cast<unsigned char>(*m_at)]) {
            ++m_at;
        }
    }
    bool Take(char c)
    {
        Blanks();
        if (m_at == m_end || *m_at != c) {
            return false;
        }
        ++m_at;
        return true;
    }
    bool Word(std::string_view word)
    {
        if (static_cast<std::size_t>(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word) {
            return false;
        }
        m_at += word.size();
        return true;
    }

    bool Value(int depth)
    {
        Blanks();
        if (m_at == m_end || depth > kDeepest) {
            return false;
        }
        switch (*m_at) {
        case '{': return Object(depth);
        case '[': return Array(depth);
        case '"': return String() && m_handler.string(m_text);
        case 't': return Word("true") && m_handler.boolean(true);
        case 'f': return Word("false") && m_handler.boolean(false);
        case 'n': return Word("null") && m_handler.null();
        default: return Number();
        }
    }
    bool Object(int depth)
    {
        ++m_at;
        if (!m_handler.start_object(std::size_t(-1))) {
            return false;
        }
        Blanks();
        if (m_at != m_end && *m_at == '}') {
            ++m_at;
            return m_handler.end_object();
        }
        for (;;) {
            Blanks();
            if (m_at == m_end || *m_at != '"' || !String() || !m_handler.key(m_text) || !Take(':') ||
                !Value(depth + 1)) {
                return false;
            }
            if (Take(',')) {
                continue;
            }
            return Take('}') && m_handler.end_object();
        }
    }
    bool Array(int depth)
    {
        ++m_at;
        if (!m_handler.start_array(std::size_t(-1))) {
            return false;
        }
        Blanks();
        if (m_at != m_end && *m_at == ']') {
            ++m_at;
            return m_handler.end_array();
        }
        for (;;) {
            if (!Value(depth + 1)) {
                return false;
            }
            if (Take(',')) {
                continue;
            }
            return Take(']') && m_handler.end_array();
        }
    }
    // A string at `m_at` (its opening quote) into m_text.
    bool String()
    {
        ++m_at;
        m_text.clear();
        const char* run = m_at;
        for (;;) {
            while (m_at != m_end && kPlainTable[static_cast<unsigned char>(*m_at)]) {
                ++m_at;
            }
            if (m_at == m_end) {
                return false;
            }
            if (*m_at == '"') {
                m_text.append(run, m_at);
                ++m_at;
                return true;
            }
            if (*m_at != '\\') {
                return false; // a control character, or a byte above ASCII
            }
            m_text.append(run, m_at);
            if (++m_at == m_end) {
                return false;
            }
            switch (*m_at) {
            case '"': m_text.push_back('"'); break;
            case '\\': m_text.push_back('\\'); break;
            case '/': m_text.push_back('/'); break;
            case 'b': m_text.push_back('\b'); break;
            case 'f': m_text.push_back('\f'); break;
            case 'n': m_text.push_back('\n'); break;
            case 'r': m_text.push_back('\r'); break;
            case 't': m_text.push_back('\t'); break;
            default: return false; // \u and anything else: the parsed way
            }
            run = ++m_at;
        }
    }
    bool Number()
    {
        const char* start = m_at;
        const bool negative = *m_at == '-';
        if (negative) {
            ++m_at;
        }
        if (m_at == m_end || !Digit(*m_at)) {
            return false;
        }
        // The value of the whole part, while it is short enough to fit.
        const char* digits = m_at;
        uint64_t whole = 0;
        if (*m_at == '0') {
            ++m_at;
        } else {
            while (m_at != m_end && Digit(*m_at)) {
                whole = whole * 10 + static_cast<uint64_t>(*m_at - '0');
                ++m_at;
            }
        }
        const bool counted = m_at - digits <= kSafeDigits;
        bool integer = true;
        if (m_at != m_end && *m_at == '.') {
            integer = false;
            if (++m_at == m_end || !Digit(*m_at)) {
                return false;
            }
            while (m_at != m_end && Digit(*m_at)) {
                ++m_at;
            }
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            integer = false;
            if (++m_at != m_end && (*m_at == '+' || *m_at == '-')) {
                ++m_at;
            }
            if (m_at == m_end || !Digit(*m_at)) {
                return false;
            }
            while (m_at != m_end && Digit(*m_at)) {
                ++m_at;
            }
        }
        if (!integer) {
            static const std::string kNoText;
            return m_handler.number_float(0.0, kNoText);
        }
        if (counted) {
            return negative ? m_handler.number_integer(-static_cast<int64_t>(whole)) : m_handler.number_unsigned(whole);
        }
        if (negative) {
            int64_t value = 0;
            const auto [end, ec] = std::from_chars(start, m_at, value);
            return ec == std::errc() && end == m_at && m_handler.number_integer(value);
        }
        uint64_t value = 0;
        const auto [end, ec] = std::from_chars(start, m_at, value);
        return ec == std::errc() && end == m_at && m_handler.number_unsigned(value);
    }

    const char* m_at;
    const char* m_end;
    Handler& m_handler;
    std::string m_text;
};

} // namespace engine::catalogue
