#include "content/bundles/bundle_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

bool RangeInside(int64_t size, int32_t offset, int32_t count)
{
    return offset >= 0 && count >= 0 && static_cast<int64_t>(offset) + count <= size;
}

int32_t Stream::Read(std::vector<uint8_t>& buffer, int32_t offset, int32_t count)
{
    if (!RangeInside(static_cast<int64_t>(buffer.size()), offset, count)) {
        return 0;
    }
    return Read(buffer.data(), offset, count);
}

bool Stream::Write(const std::vector<uint8_t>& buffer, int32_t offset, int32_t count)
{
    if (!RangeInside(static_cast<int64_t>(buffer.size()), offset, count)) {
        return false;
    }
    return Write(buffer.data(), offset, count);
}

std::vector<uint8_t> Stream::ReadToEnd()
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> chunk(64 * 1024);
    for (;;) {
        const int32_t n = Read(chunk.data(), 0, static_cast<int32_t>(chunk.size()));
        if (n <= 0) {
            break;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + n);
    }
    return out;
}

// ---- MemoryStream ----------------------------------------------------------

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    const int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? m_position : Length();
    const int64_t target = base + offset;
    if (target < 0) {
        return -1;
    }
    m_position = target;
    return m_position;
}

bool MemoryStream::SetLength(int64_t length)
{
    if (!m_writable || length < 0) {
        return false;
    }
    m_bytes.resize(static_cast<size_t>(length));
    m_position = std::min(m_position, length);
    return true;
}

int32_t MemoryStream::Read(uint8_t* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr || offset < 0 || count <= 0 || m_position >= Length()) {
        return 0;
    }
    const int64_t n = std::min<int64_t>(count, Length() - m_position);
    std::memcpy(buffer + offset, m_bytes.data() + m_position, static_cast<size_t>(n));
    m_position += n;
    return static_cast<int32_t>(n);
}

bool MemoryStream::Write(const uint8_t* buffer, int32_t offset, int32_t count)
{
    if (!m_writable || offset < 0 || count < 0 || (buffer == nullptr && count > 0)) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    const int64_t end = m_position + count;
    if (end > Length()) {
        m_bytes.resize(static_cast<size_t>(end));
    }
    std::memcpy(m_bytes.data() + m_position, buffer + offset, static_cast<size_t>(count));
    m_position = end;
    return true;
}

// ---- FileStream ------------------------------------------------------------

FileStream::FileStream(const std::string& path, Mode mode)
    : m_mode(mode)
{
    const char* how = mode == Mode::OpenRead ? "rb" : mode == Mode::Create ? "w+b" : "r+b";
    m_file = std::fopen(path.c_str(), how);
    if (m_file == nullptr) {
        m_error = "cannot open '" + path + "': " + std::strerror(errno);
    }
}

FileStream::~FileStream()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

int64_t FileStream::Length() const
{
    if (!IsOpen()) {
        return 0;
    }
    const long here = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_END);
    const long end = std::ftell(m_file);
    std::fseek(m_file, here, SEEK_SET);
    return end < 0 ? 0 : end;
}

int64_t FileStream::Position() const { return IsOpen() ? std::max<long>(0, std::ftell(m_file)) : 0; }

void FileStream::SetPosition(int64_t position)
{
    if (IsOpen() && position >= 0) {
        std::fseek(m_file, static_cast<long>(position), SEEK_SET);
    }
}

void FileStream::Flush()
{
    if (IsOpen()) {
        std::fflush(m_file);
    }
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin)
{
    if (!IsOpen()) {
        return -1;
    }
    const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    if (std::fseek(m_file, static_cast<long>(offset), whence) != 0) {
        return -1;
    }
    return Position();
}

bool FileStream::SetLength(int64_t length)
{
    if (!CanWrite() || length < 0) {
        return false;
    }
    std::fflush(m_file);
    return ftruncate(fileno(m_file), static_cast<off_t>(length)) == 0;
}

int32_t FileStream::Read(uint8_t* buffer, int32_t offset, int32_t count)
{
    if (!IsOpen() || buffer == nullptr || offset < 0 || count <= 0) {
        return 0;
    }
    const size_t n = std::fread(buffer + offset, 1, static_cast<size_t>(count), m_file);
    if (n == 0 && std::ferror(m_file)) {
        std::clearerr(m_file);
        return -1;
    }
    return static_cast<int32_t>(n);
}

bool FileStream::Write(const uint8_t* buffer, int32_t offset, int32_t count)
{
    if (!CanWrite() || offset < 0 || count < 0 || (buffer == nullptr && count > 0)) {
        return false;
    }
    return std::fwrite(buffer + offset, 1, static_cast<size_t>(count), m_file) == static_cast<size_t>(count);
}
