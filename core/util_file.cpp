/*
 * Loads whole files as UTF-8 strings and writes strings back as whole files. LoadText reads the
 * bytes and passes them to DecodeText, which picks one of three decoders from the leading
 * byte-order mark. The decoders append to one output string and use AppendUtf8 for whatever cannot
 * be copied as it is. Both writers share WriteWithPrefix and differ only in the mark. No state is
 * kept between calls.
 */
#include "core/util_file.h"

#include <filesystem>
#include <vector>

#include "platform/os/file_system.h"

namespace QX::ZLUtil {
namespace {

// AppendUtf8 turns this into the three bytes EF BF BD, so badly damaged input can give a text
// longer than the file.
constexpr char32_t kReplacement = 0xFFFD;

// Does not check `cp`: callers replace surrogates and values above 0x10FFFF first, otherwise the
// output would no longer be valid UTF-8.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // For example 0x20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Copies valid UTF-8 and replaces each maximal invalid subpart with one
// U+FFFD (the usual practice of decoders, so a stray byte costs one
// character and never swallows the valid text after it).
void DecodeUtf8(std::span<const uint8_t> in, std::string& out)
{
    size_t i = 0;
    while (i < in.size()) {
        const uint8_t lead = in[i];
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        // `low` and `high` limit only the first continuation byte; later ones may be anything in
        // 80..BF.
        int continuation = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        // C0 and C1 are left out because they could only begin overlong forms of ASCII; they end
        // in the last branch.
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead == 0xE0) {
            continuation = 2;
            low = 0xA0; // no overlong forms
        } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            continuation = 2;
        } else if (lead == 0xED) {
            continuation = 2;
            high = 0x9F; // no surrogates
        } else if (lead == 0xF0) {
            continuation = 3;
            // A smaller second byte would encode a value below 0x10000, which has a shorter form.
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            continuation = 3;
        } else if (lead == 0xF4) {
            continuation = 3;
            high = 0x8F; // nothing above U+10FFFF
        } else {
            // The byte cannot start a sequence: a stray 80..BF, C0, C1 or F5..FF.
            AppendUtf8(out, kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool valid = true;
        for (int k = 0; k < continuation; ++k, ++j) {
            const uint8_t lo = k == 0 ? low : 0x80;
            const uint8_t hi = k == 0 ? high : 0xBF;
            // The bounds test comes first, so a sequence cut off by the end of input is invalid
            // rather than read past the end.
            if (j >= in.size() || in[j] < lo || in[j] > hi) {
                valid = false;
                break;
            }
        }
        if (valid) {
            out.append(reinterpret_cast<const char*>(in.data() + i), j - i);
        } else {
            AppendUtf8(out, kReplacement);
        }
        // On failure `j` stands on the byte that did not fit, which is then tried as a new lead.
        // E2 82 41 gives one U+FFFD and then "A". As `j` is at least i + 1, the loop always
        // advances.
        i = j;
    }
}

void DecodeUtf16(std::span<const uint8_t> in, bool bigEndian, std::string& out)
{
    // `index` counts 16-bit units, not bytes; the bytes 3D D8 read little-endian give 0xD83D.
    auto unitAt = [&](size_t index) -> char32_t {
        const uint8_t a = in[index * 2];
        const uint8_t b = in[index * 2 + 1];
        return bigEndian ? static_cast<char32_t>((a << 8) | b) : static_cast<char32_t>((b << 8) | a);
    };
    const size_t units = in.size() / 2;
    for (size_t u = 0; u < units; ++u) {
        const char32_t unit = unitAt(u);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (u + 1 < units) {
                const char32_t next = unitAt(u + 1);
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    // Each half carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600. The extra step of `u` skips the low half, which would otherwise be
                    // replaced as unpaired.
                    AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                    ++u;
                    continue;
                }
            }
            // Only the high half is used up here, so the unit after it is still decoded in its own
            // right.
            AppendUtf8(out, kReplacement);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    // The division above rounded down, so a last odd byte has not been looked at yet.
    if (in.size() % 2 != 0) {
        AppendUtf8(out, kReplacement);
    }
}

void DecodeUtf32(std::span<const uint8_t> in, bool bigEndian, std::string& out)
{
    const size_t units = in.size() / 4;
    for (size_t u = 0; u < units; ++u) {
        const uint8_t* p = in.data() + u * 4;
        // The bytes are widened to unsigned before shifting, since 0x80 or more shifted by 24 does
        // not fit a signed int.
        const uint32_t cp = bigEndian ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                                      : (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        AppendUtf8(out, cp > 0x10FFFF || surrogate ? kReplacement : static_cast<char32_t>(cp));
    }
    if (in.size() % 4 != 0) {
        AppendUtf8(out, kReplacement);
    }
}

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> prefix)
{
    // Inputs shorter than the prefix must be turned away before the loop indexes into them.
    if (bytes.size() < prefix.size()) {
        return false;
    }
    size_t i = 0;
    for (const uint8_t b : prefix) {
        if (bytes[i++] != b) {
            return false;
        }
    }
    return true;
}

bool WriteWithPrefix(const std::string& path, std::string_view data, bool byteOrderMark)
{
    if (path.empty() || data.empty()) {
        return false;
    }
    // A bare name such as "a.txt" has an empty parent, and then there is no folder to create.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && !os::FileSystem::DirectoryExists(folder) && !os::FileSystem::CreateDirectory(folder)) {
        return false;
    }
    // Built byte by byte: g++ 12 at -O2 misreads an initialiser-list insert
    // here as an overflow.
    std::vector<uint8_t> bytes;
    bytes.reserve(data.size() + 3);
    if (byteOrderMark) {
        bytes.push_back(0xEF);
        bytes.push_back(0xBB);
        bytes.push_back(0xBF);
    }
    // The bytes of `data` go out unchanged; nothing here tests that they are valid UTF-8.
    for (char c : data) {
        bytes.push_back(static_cast<uint8_t>(c));
    }
    // Replaced as a whole, so a failure half-way never leaves a cut-off file.
    return os::FileSystem::WriteAllBytesAtomic(path, bytes);
}

} // namespace

UtilFile::LoadResult UtilFile::LoadText(const std::string& path)
{
    if (path.empty() || !os::FileSystem::Exists(path)) {
        return {LoadStatus::NoFile, std::nullopt};
    }
    std::optional<std::vector<uint8_t>> bytes = os::FileSystem::ReadAllBytes(path);
    if (!bytes) {
        return {LoadStatus::ReadError, std::nullopt};
    }
    // A file of zero bytes is still Loaded, with an empty text rather than a null one.
    return {LoadStatus::Loaded, DecodeText(*bytes)};
}

UtilFile::LoadResult UtilFile::LoadTextFromPackageData(std::string_view bodyname)
{
    const std::string& folder = os::FileSystem::PackageDataPath();
    if (bodyname.empty() || folder.empty()) {
        return {LoadStatus::NoFile, std::nullopt};
    }
    return LoadText(os::FileSystem::Combine(folder, bodyname));
}

bool UtilFile::WriteText(const std::string& path, std::string_view data) { return WriteWithPrefix(path, data, true); }

bool UtilFile::WriteTextDefault(const std::string& path, std::string_view data)
{
    return WriteWithPrefix(path, data, false);
}

void UtilFile::DeleteFile(const std::string& path)
{
    if (os::FileSystem::Exists(path)) {
        os::FileSystem::Delete(path);
    }
}

bool UtilFile::WriteToAssets(std::string_view, std::string_view) { return false; }

bool UtilFile::WriteBuildVersionToPackageData(std::string_view) { return false; }

std::string UtilFile::DecodeText(std::span<const uint8_t> bytes)
{
    std::string text;
    // Only a starting size: UTF-16 input can need three output bytes for two input bytes, and the
    // string then grows.
    text.reserve(bytes.size());
    // UTF-32 LE before UTF-16 LE: its mark starts with the other's.
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        DecodeUtf8(bytes.subspan(3), text);
    } else if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) {
        DecodeUtf32(bytes.subspan(4), false, text);
    } else if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
        DecodeUtf32(bytes.subspan(4), true, text);
    } else if (StartsWith(bytes, {0xFF, 0xFE})) {
        DecodeUtf16(bytes.subspan(2), false, text);
    } else if (StartsWith(bytes, {0xFE, 0xFF})) {
        DecodeUtf16(bytes.subspan(2), true, text);
    } else {
        // The encoding is not guessed from the content: without a mark, 41 00 becomes "A" followed
        // by a NUL character.
        DecodeUtf8(bytes, text);
    }
    return text;
}

} // namespace QX::ZLUtil
