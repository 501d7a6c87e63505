#include "platform/os/checked_file.h"

#include <openssl/evp.h>

#include <sstream>

namespace os {
namespace {

constexpr std::size_t kMaxSumFile = 4096;
constexpr std::string_view kPrefix = "sha256 ";

// The lines of a checksum file; false when the text is not one.
bool ParseSums(const std::vector<uint8_t>& bytes, std::vector<std::string>& lines)
{
    std::string text(bytes.begin(), bytes.end());
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() != kPrefix.size() + 64 || line.compare(0, kPrefix.size(), kPrefix) != 0) {
            return false;
        }
        for (std::size_t i = kPrefix.size(); i < line.size(); ++i) {
            const char c = line[i];
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
                return false;
            }
        }
        lines.push_back(line);
    }
    return !lines.empty() && lines.size() <= 2 && !text.empty() && text.back() == '\n';
}

std::vector<uint8_t> Text(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    return {text.begin(), text.end()};
}

} // namespace

std::string CheckedFile::SumLine(const std::vector<uint8_t>& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line(kPrefix);
    for (unsigned int i = 0; i < size; ++i) {
        line += kHex[digest[i] >> 4];
        line += kHex[digest[i] & 0xF];
    }
    return line;
}

CheckedFile::Check CheckedFile::Verify(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const FileSystem::ReadResult sums = FileSystem::ReadFile(SumPath(path), kMaxSumFile);
    if (sums.status == FileSystem::ReadStatus::Missing) {
        return Check::NoSum;
    }
    std::vector<std::string> lines;
    if (sums.status != FileSystem::ReadStatus::Read || !ParseSums(sums.bytes, lines)) {
        return Check::SumUnreadable;
    }
    const std::string line = SumLine(bytes);
    for (const auto& accepted : lines) {
        if (accepted == line) {
            return Check::Matches;
        }
    }
    return Check::Mismatch;
}

std::string CheckedFile::Problem(const std::string& path, Check check)
{
    switch (check) {
    case Check::Matches:
    case Check::NoSum: break;
    case Check::Mismatch: return "its checksum does not match (" + SumPath(path) + "): the file is damaged";
    case Check::SumUnreadable: return "its checksum file " + SumPath(path) + " cannot be read as one";
    }
    return {};
}

bool CheckedFile::Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string sumPath = SumPath(path);
    const std::string fresh = SumLine(bytes);
    // What the disk holds now, so that the first step keeps accepting it.
    std::vector<std::string> lines;
    const FileSystem::ReadResult old = FileSystem::ReadFile(path, FileSystem::DefaultReadCap);
    if (old.status == FileSystem::ReadStatus::Read) {
        const std::string current = SumLine(old.bytes);
        if (current != fresh) {
            lines.push_back(current);
        }
    } else if (old.status != FileSystem::ReadStatus::Missing) {
        return false; // a folder or an unreadable file stays as it is
    }
    lines.push_back(fresh);
    if (!FileSystem::WriteAllBytesAtomic(sumPath, Text(lines))) {
        return false;
    }
    if (!FileSystem::WriteAllBytesAtomic(path, bytes)) {
        return false;
    }
    if (lines.size() > 1) {
        // Both sums still accept the new file when this fails.
        FileSystem::WriteAllBytesAtomic(sumPath, Text({fresh}));
    }
    return true;
}

bool CheckedFile::Delete(const std::string& path)
{
    const bool file = FileSystem::Delete(path);
    const bool sum = FileSystem::Delete(SumPath(path));
    return file && sum;
}

} // namespace os
