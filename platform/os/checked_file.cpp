#include "platform/os/checked_file.h"

#include <openssl/evp.h>

#include <algorithm>
#include <sstream>

namespace os {
namespace {

constexpr std::size_t kMaxSumFile = 4096;
// The sums a checksum file keeps at most: a write in flight needs two.
constexpr std::size_t kMaxSums = 4;
constexpr std::string_view kPrefix = "sha256 ";

// SHA-256 as fetched from OpenSSL's provider once. OpenSSL sets itself up on
// a process's first digest (its configuration, the default provider, the
// digest's method): some three million instructions, which would otherwise
// fall in the frame of the first save (a run's result). Fetched here at
// start-up, and a digest through the fetched method fetches nothing again.
const EVP_MD* FetchSha256()
{
    const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md != nullptr ? md : EVP_sha256();
}

const EVP_MD* const g_sha256 = FetchSha256();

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
    return !lines.empty() && lines.size() <= kMaxSums && !text.empty() && text.back() == '\n';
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
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, g_sha256, nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line(kPrefix);
    for (unsigned int i = 0; i < size; ++i) {
        line += kHex[digest[i] >> 4];
        line += kHex[digest[i] & 0xF];
    }
    return line;
}

namespace {

// The checksum file as it is now: its lines, or why it gives none.
struct SumsNow {
    CheckedFile::Check state = CheckedFile::Check::Matches; // NoSum, SumUnreadable, or Matches: lines read
    std::vector<std::string> lines;
};

SumsNow ReadSums(const std::string& sumPath)
{
    SumsNow now;
    const FileSystem::ReadResult sums = FileSystem::ReadFile(sumPath, kMaxSumFile);
    if (sums.status == FileSystem::ReadStatus::Missing) {
        now.state = CheckedFile::Check::NoSum;
    } else if (sums.status != FileSystem::ReadStatus::Read || !ParseSums(sums.bytes, now.lines)) {
        now.state = CheckedFile::Check::SumUnreadable;
        now.lines.clear();
    }
    return now;
}

CheckedFile::Check Against(const SumsNow& sums, const std::string& line)
{
    if (sums.state != CheckedFile::Check::Matches) {
        return sums.state;
    }
    return std::find(sums.lines.begin(), sums.lines.end(), line) != sums.lines.end() ? CheckedFile::Check::Matches
                                                                                     : CheckedFile::Check::Mismatch;
}

} // namespace

CheckedFile::Check CheckedFile::Verify(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return Against(ReadSums(SumPath(path)), SumLine(bytes));
}

CheckedFile::Read CheckedFile::ReadChecked(const std::string& path, std::size_t cap)
{
    Read read;
    const SumsNow before = ReadSums(SumPath(path));
    if (ReadStepHookForTesting) {
        ReadStepHookForTesting("sums read");
    }
    read.file = FileSystem::ReadFile(path, cap);
    if (ReadStepHookForTesting) {
        ReadStepHookForTesting("file read");
    }
    if (read.file.status != FileSystem::ReadStatus::Read) {
        return read;
    }
    const std::string line = SumLine(read.file.bytes);
    const Check earlier = Against(before, line);
    // The file read while the sums said this: it checks.
    if (earlier == Check::Matches) {
        read.check = earlier;
        return read;
    }
    const Check later = Against(ReadSums(SumPath(path)), line);
    // Either answer that accepts the file holds; otherwise the later one
    // (a sum written since, or removed) says how it stands now.
    read.check = later;
    return read;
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
    std::vector<std::string> lines;
    const auto add = [&lines](const std::string& line) {
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) {
            lines.push_back(line);
        }
    };
    // What the checksum file accepts now stays accepted: a second writer in
    // the same folder (which the folder lock keeps out of a game's) never
    // makes the first one's file read as damaged.
    std::vector<std::string> accepted;
    const FileSystem::ReadResult sums = FileSystem::ReadFile(sumPath, kMaxSumFile);
    if (sums.status == FileSystem::ReadStatus::Read && ParseSums(sums.bytes, accepted)) {
        for (const auto& line : accepted) {
            add(line);
        }
    }
    // What the disk holds now, so that the first step keeps accepting it.
    const FileSystem::ReadResult old = FileSystem::ReadFile(path, FileSystem::DefaultReadCap);
    if (old.status == FileSystem::ReadStatus::Read) {
        add(SumLine(old.bytes));
    } else if (old.status != FileSystem::ReadStatus::Missing) {
        return false; // a folder or an unreadable file stays as it is
    }
    add(fresh);
    if (lines.size() > kMaxSums) {
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kMaxSums));
    }
    if (!FileSystem::WriteAllBytesAtomic(sumPath, Text(lines))) {
        return false;
    }
    if (!FileSystem::WriteAllBytesAtomic(path, bytes)) {
        return false;
    }
    // The new content's sum, and that of whatever another writer put in
    // place since; when this fails, the sums above still accept the file.
    lines.clear();
    const FileSystem::ReadResult now = FileSystem::ReadFile(path, FileSystem::DefaultReadCap);
    if (now.status == FileSystem::ReadStatus::Read) {
        add(SumLine(now.bytes));
    }
    add(fresh);
    // Flushed before its rename (a checksum file renamed in empty would
    // read as damaged), but the folder is not flushed after it: should the
    // rename be lost, the checksum file of step 1 stays, which accepts the
    // new content too.
    FileSystem::ReplaceFile(sumPath, Text(lines), FileSystem::FolderFlush::Skip);
    return true;
}

bool CheckedFile::Delete(const std::string& path)
{
    const bool file = FileSystem::Delete(path);
    const bool sum = FileSystem::Delete(SumPath(path));
    return file && sum;
}

} // namespace os
