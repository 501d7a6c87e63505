// The save writer chooses the same MessagePack forms as msgpack-cxx's packer,
// which wrote the stored files: integers, lengths and counts at every boundary
// between two forms, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <msgpack.hpp>

#include "save/formatter_core.h"

namespace {

using Trell::Formatters::Writer;

// Takes a plain function pointer, so the lambdas passed in cannot capture; the number reaches them
// as the second argument and is narrowed inside them where a 32-bit overload is wanted.
std::vector<uint8_t> WrittenBy(void (*write)(Writer&, int64_t), int64_t value)
{
    Writer writer;
    write(writer, value);
    return writer.TakeBytes();
}

// The reference side: the callback gets a msgpack packer over a fresh buffer, and the result is
// copied into the same byte type that Writer returns so the two can be compared directly.
template <class Pack>
std::vector<uint8_t> PackedByMsgpack(Pack pack)
{
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    pack(packer);
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size());
}

constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

TEST(SaveWriterForms, IntegersTakeThePackersFormOnEitherSideOfEveryBoundary)
{
    // The values come in neighbours around each change of form. For example -32 is the last
    // negative number that fits in one byte and -33 needs two; 127 takes one byte, 128 takes two
    // and 256 takes three.
    const std::vector<int64_t> values = {kInt64Min,
                                         -(int64_t{1} << 31) - 1,
                                         -(int64_t{1} << 31),
                                         -32769,
                                         -32768,
                                         -129,
                                         -128,
                                         -33,
                                         -32,
                                         -1,
                                         0,
                                         1,
                                         127,
                                         128,
                                         255,
                                         256,
                                         65535,
                                         65536,
                                         (int64_t{1} << 31) - 1,
                                         (int64_t{1} << 31),
                                         (int64_t{1} << 32) - 1,
                                         int64_t{1} << 32,
                                         kInt64Max};
    for (const int64_t v : values) {
        SCOPED_TRACE("value " + std::to_string(v));
        EXPECT_EQ(WrittenBy([](Writer& w, int64_t x) { w.Int(x); }, v),
                  PackedByMsgpack([v](auto& p) { p.pack_int64(v); }));
        // The 32-bit overloads are tried only where the cast keeps the value; 2147483648 would
        // otherwise turn into another number.
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            const auto v32 = static_cast<int32_t>(v);
            EXPECT_EQ(WrittenBy([](Writer& w, int64_t x) { w.Int(static_cast<int32_t>(x)); }, v),
                      PackedByMsgpack([v32](auto& p) { p.pack_int32(v32); }));
            // The fixed form keeps its full width whatever the value: 1 is written as D2 00 00 00
            // 01, five bytes, where Int writes the single byte 01.
            EXPECT_EQ(WrittenBy([](Writer& w, int64_t x) { w.FixInt32(static_cast<int32_t>(x)); }, v),
                      PackedByMsgpack([v32](auto& p) { p.pack_fix_int32(v32); }));
        }
    }
}

TEST(SaveWriterForms, StringLengthsArrayAndMapCountsTakeThePackersForms)
{
    // Strings leave their one-byte header after 31, arrays and maps after 15. Strings then have an
    // 8-bit length up to 255, while arrays and maps go straight to 16 bits; at 65536 all three
    // need 32.
    for (const uint32_t n : {0u, 1u, 15u, 16u, 31u, 32u, 255u, 256u, 65535u, 65536u}) {
        SCOPED_TRACE("size " + std::to_string(n));
        const std::string text(n, 'x');
        Writer str;
        str.Str(text);
        // The packer writes header and body in two calls, Str in one, so this also checks that the
        // text follows its length.
        EXPECT_EQ(str.TakeBytes(), PackedByMsgpack([&](auto& p) {
                      p.pack_str(n);
                      p.pack_str_body(text.data(), n);
                  }));
        // Only the header is written, with no elements after it. That is enough here because the
        // bytes are compared and not read back.
        Writer array;
        array.ArrayHeader(n);
        EXPECT_EQ(array.TakeBytes(), PackedByMsgpack([n](auto& p) { p.pack_array(n); }));
        Writer map;
        map.MapHeader(n);
        EXPECT_EQ(map.TakeBytes(), PackedByMsgpack([n](auto& p) { p.pack_map(n); }));
    }
}

TEST(SaveWriterForms, NilAndBooleansAreTheirOneByteForms)
{
    Writer writer;
    writer.Nil();
    writer.Bool(true);
    writer.Bool(false);
    // The expected bytes are C0 C3 C2, in the order of the calls.
    EXPECT_EQ(writer.TakeBytes(), PackedByMsgpack([](auto& p) {
                  p.pack_nil();
                  p.pack_true();
                  p.pack_false();
              }));
}

} // namespace
