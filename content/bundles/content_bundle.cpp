#include "content/bundles/content_bundle.h"

#include <array>
#include <cstring>

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc)
{
    static const std::array<uint32_t, 256> kTable = [] {
        std::array<uint32_t, 256> table{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            table[i] = c;
        }
        return table;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool Take(size_t n) const { return n <= bytes.size() - at; }
    bool U16(uint16_t& v)
    {
        if (!Take(2)) {
            return false;
        }
        v = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (!Take(4)) {
            return false;
        }
        v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
        }
        at += 4;
        return true;
    }
    bool Text(size_t n, std::string& out)
    {
        if (!Take(n)) {
            return false;
        }
        out.assign(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
        return true;
    }
};

} // namespace

std::vector<uint8_t> ContentBundle::Write(const std::map<std::string, Item>& items)
{
    std::vector<uint8_t> out = {'V', 'S', 'K', 'B'};
    PutU16(out, 1);
    PutU16(out, 0);
    PutU32(out, static_cast<uint32_t>(items.size()));
    for (const auto& [address, item] : items) {
        PutU16(out, static_cast<uint16_t>(address.size()));
        out.insert(out.end(), address.begin(), address.end());
        PutU16(out, static_cast<uint16_t>(item.type.size()));
        out.insert(out.end(), item.type.begin(), item.type.end());
        PutU32(out, static_cast<uint32_t>(item.data.size()));
        out.insert(out.end(), item.data.begin(), item.data.end());
    }
    return out;
}

ContentBundle::Opened ContentBundle::Open(Stream& stream, uint32_t crc, const std::string& name)
{
    const int64_t left = stream.Length() - stream.Position();
    if (left > kMaxBytes) {
        return {nullptr, "the bundle '" + name + "' is larger than 1 GiB"};
    }
    return Parse(stream.ReadToEnd(), crc, name);
}

ContentBundle::Opened ContentBundle::Parse(const std::vector<uint8_t>& bytes, uint32_t crc, const std::string& name)
{
    auto fail = [&](const std::string& why) { return Opened{nullptr, "the bundle '" + name + "' " + why}; };
    if (crc != 0 && Crc32(bytes) != crc) {
        return fail("fails its CRC (truncated, damaged or read with the wrong key)");
    }
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "VSKB", 4) != 0) {
        return fail("is not a content bundle (wrong key or not a bundle)");
    }
    Reader r{bytes, 4};
    uint16_t version = 0;
    uint16_t reserved = 0;
    uint32_t count = 0;
    r.U16(version);
    r.U16(reserved);
    r.U32(count);
    if (version != 1 || reserved != 0) {
        return fail("has an unknown version");
    }
    if (count > kMaxEntries) {
        return fail("declares too many entries");
    }
    auto bundle = std::make_shared<ContentBundle>();
    bundle->m_name = name;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t addressLength = 0;
        uint16_t typeLength = 0;
        uint32_t dataLength = 0;
        std::string address;
        Item item;
        if (!r.U16(addressLength) || !r.Text(addressLength, address) || !r.U16(typeLength) ||
            !r.Text(typeLength, item.type) || !r.U32(dataLength) || !r.Take(dataLength)) {
            return fail("is truncated in entry " + std::to_string(i));
        }
        if (address.empty()) {
            return fail("has an entry without an address");
        }
        item.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(r.at + dataLength));
        r.at += dataLength;
        if (!bundle->m_items.emplace(std::move(address), std::move(item)).second) {
            return fail("holds an address twice");
        }
    }
    if (r.at != bytes.size()) {
        return fail("has bytes after its last entry");
    }
    return {std::move(bundle), {}};
}

const ContentBundle::Item* ContentBundle::Find(const std::string& address) const
{
    auto it = m_items.find(address);
    return it == m_items.end() ? nullptr : &it->second;
}
