#pragma once
// Seekable byte streams for reading and writing bundles: the base every
// bundle reader takes, a stream over bytes in memory and one over a file.
//
// Positions and lengths are bytes from the start. Reads and writes take a
// buffer, an offset into it and a count, and never touch the buffer outside
// [offset, offset + count). A count or offset outside the buffer reads or
// writes nothing. Main thread only; nothing here throws.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

enum class SeekOrigin {
    Begin,
    Current,
    End
};

class Stream {
public:
    virtual ~Stream() = default;

    virtual bool CanRead() const = 0;
    virtual bool CanSeek() const = 0;
    virtual bool CanWrite() const = 0;
    virtual int64_t Length() const = 0;
    virtual int64_t Position() const = 0;
    virtual void SetPosition(int64_t position) = 0;
    virtual void Flush() {}
    // Answers the new position, -1 when the target would lie before 0.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual bool SetLength(int64_t length) = 0;
    // Answers the bytes read, 0 at the end, -1 on a failure.
    virtual int32_t Read(uint8_t* buffer, int32_t offset, int32_t count) = 0;
    // Answers false when not every byte was written.
    virtual bool Write(const uint8_t* buffer, int32_t offset, int32_t count) = 0;

    int32_t Read(std::vector<uint8_t>& buffer, int32_t offset, int32_t count);
    bool Write(const std::vector<uint8_t>& buffer, int32_t offset, int32_t count);
    // Reads from the position to the end.
    std::vector<uint8_t> ReadToEnd();
};

// True when [offset, offset + count) lies inside a buffer of `size` bytes.
bool RangeInside(int64_t size, int32_t offset, int32_t count);

class MemoryStream final : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes, bool writable = true)
        : m_bytes(std::move(bytes))
        , m_writable(writable)
    {
    }

    bool CanRead() const override { return true; }
    bool CanSeek() const override { return true; }
    bool CanWrite() const override { return m_writable; }
    int64_t Length() const override { return static_cast<int64_t>(m_bytes.size()); }
    int64_t Position() const override { return m_position; }
    void SetPosition(int64_t position) override { m_position = position < 0 ? 0 : position; }
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    bool SetLength(int64_t length) override;
    int32_t Read(uint8_t* buffer, int32_t offset, int32_t count) override;
    bool Write(const uint8_t* buffer, int32_t offset, int32_t count) override;
    using Stream::Read;
    using Stream::Write;

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    int64_t m_position = 0;
    bool m_writable = true;
};

class FileStream : public Stream {
public:
    enum class Mode {
        OpenRead,  // an existing file, read only
        Create,    // a new or truncated file, read and write
        OpenWrite, // an existing file, read and write
    };
    // Opens `path`; IsOpen() tells whether it worked and Error() why not.
    FileStream(const std::string& path, Mode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    const std::string& Error() const { return m_error; }

    bool CanRead() const override { return IsOpen(); }
    bool CanSeek() const override { return IsOpen(); }
    bool CanWrite() const override { return IsOpen() && m_mode != Mode::OpenRead; }
    int64_t Length() const override;
    int64_t Position() const override;
    void SetPosition(int64_t position) override;
    void Flush() override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    bool SetLength(int64_t length) override;
    int32_t Read(uint8_t* buffer, int32_t offset, int32_t count) override;
    bool Write(const uint8_t* buffer, int32_t offset, int32_t count) override;
    using Stream::Read;
    using Stream::Write;

private:
    std::FILE* m_file = nullptr;
    Mode m_mode = Mode::OpenRead;
    std::string m_error;
};
