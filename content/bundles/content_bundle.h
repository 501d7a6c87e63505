#pragma once
// Content bundles: a bundle holds the files of some catalogue entries. The
// packer writes them and enciphers them with the AES stream; the providers
// open them, deciphering by position, and check the CRC the catalogue gives.
//
// Byte layout of a bundle (before encipherment), little-endian:
//   "VSKB"            magic
//   u16 version       1
//   u16 reserved      0
//   u32 entry count   at most kMaxEntries
//   per entry: u16 address length, address (UTF-8), u16 type length, type,
//              u32 data length, data (the entry's file as authored)
// Nothing may follow the last entry. The catalogue's CRC is the CRC-32
// (the zlib polynomial) of all these bytes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/bundles/bundle_stream.h"

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
inline uint32_t Crc32(const std::vector<uint8_t>& bytes) { return Crc32(bytes.data(), bytes.size()); }

class ContentBundle {
public:
    static constexpr uint32_t kMaxEntries = 65536;
    // A bundle above this is refused before anything is read into memory.
    static constexpr int64_t kMaxBytes = int64_t{1} << 30;

    struct Item {
        std::string type;
        std::vector<uint8_t> data;
    };

    // The plain bytes of a bundle holding `items` (address to item), in
    // address order.
    static std::vector<uint8_t> Write(const std::map<std::string, Item>& items);

    struct Opened {
        std::shared_ptr<ContentBundle> bundle;
        std::string error;
    };
    // Reads a whole bundle from the stream's current position to its end and
    // checks it: a CRC other than 0 must match; a wrong key, a truncated or
    // malformed bundle answers an error and no bundle.
    static Opened Open(Stream& stream, uint32_t crc, const std::string& name);
    static Opened Parse(const std::vector<uint8_t>& bytes, uint32_t crc, const std::string& name);

    const std::string& Name() const { return m_name; }
    const std::map<std::string, Item>& Items() const { return m_items; }
    const Item* Find(const std::string& address) const;

private:
    std::string m_name;
    std::map<std::string, Item> m_items;
};
