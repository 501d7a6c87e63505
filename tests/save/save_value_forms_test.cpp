// The save reader reads its input's values itself: every MessagePack form,
// whole or cut short, nested to the limit and past it, under the default and
// under tight limits, is accepted or refused as msgpack-cxx's unpacking under
// the same limits accepts or refuses it, for the same reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <msgpack.hpp>

#include "save/formatters.h"
#include "save/save_records.h"
#include "tests/save/save_bytes.h"

namespace {

using Trell::Formatters::Decode;
using Trell::Formatters::ReadLimits;
using vesk_test::Bytes;
using vesk_test::Hex;

// What msgpack-cxx makes of the input, in the words of the reader's errors
// (empty: read).
std::string FormsReference(const std::vector<uint8_t>& input, const ReadLimits& limits)
{
    const std::size_t elements = std::min(limits.elements, input.size());
    const std::size_t size = std::min(limits.bytes, input.size());
    const msgpack::unpack_limit limit(elements, elements, size, size, size, limits.depth);
    try {
        std::size_t offset = 0;
        const msgpack::object_handle handle = msgpack::unpack(
            reinterpret_cast<const char*>(input.data()), input.size(), offset,
            [](msgpack::type::object_type, std::size_t, void*) { return true; }, nullptr, limit);
        (void)handle;
        return "";
    } catch (const msgpack::insufficient_bytes&) {
        return "ends early";
    } catch (const msgpack::depth_size_overflow&) {
        return "nested more than";
    } catch (const msgpack::size_overflow& e) {
        return std::string("larger than allowed (") + e.what() + ")";
    } catch (const msgpack::parse_error&) {
        return "not MessagePack";
    }
}

std::vector<uint8_t> FormsNested(int depth, uint8_t inner)
{
    std::vector<uint8_t> value(static_cast<std::size_t>(depth), 0x91);
    value.push_back(inner);
    return value;
}

// One value of every form (lengths as the forms say, payloads filled).
std::vector<std::vector<uint8_t>> FormsValues()
{
    std::vector<std::vector<uint8_t>> values = {
        {0x00},
        {0x7F},
        {0xE0},
        {0xFF},
        {0xC0},
        {0xC2},
        {0xC3},
        {0xC1},
        {0xCC, 0xFF},
        {0xCD, 0xFF, 0xFF},
        {0xCE, 0xFF, 0xFF, 0xFF, 0xFF},
        {0xCF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0xD0, 0x80},
        {0xD0, 0x05},
        {0xD1, 0x80, 0x00},
        {0xD2, 0x80, 0x00, 0x00, 0x00},
        {0xD3, 0x80, 0, 0, 0, 0, 0, 0, 0},
        {0xCA, 0x3F, 0x80, 0x00, 0x00},
        {0xCB, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0},
        {0xA3, 'a', 'b', 'c'},
        {0xD9, 0x03, 'a', 'b', 'c'},
        {0xDA, 0x00, 0x03, 'a', 'b', 'c'},
        {0xDB, 0x00, 0x00, 0x00, 0x03, 'a', 'b', 'c'},
        {0xC4, 0x03, 1, 2, 3},
        {0xC5, 0x00, 0x03, 1, 2, 3},
        {0xC6, 0x00, 0x00, 0x00, 0x03, 1, 2, 3},
        {0xD4, 0x01, 9},
        {0xD5, 0x01, 9, 9},
        {0xD6, 0x01, 9, 9, 9, 9},
        {0xD7, 0x01, 9, 9, 9, 9, 9, 9, 9, 9},
        {0xD8, 0x01, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
        {0xC7, 0x02, 0x01, 9, 9},
        {0xC8, 0x00, 0x02, 0x01, 9, 9},
        {0xC9, 0x00, 0x00, 0x00, 0x02, 0x01, 9, 9},
        {0xC9, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x93, 0x01, 0xA1, 'x', 0x80},
        {0xDC, 0x00, 0x02, 0x01, 0x02},
        {0xDD, 0x00, 0x00, 0x00, 0x02, 0x01, 0x02},
        {0xDD, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x82, 0x01, 0x02, 0xA1, 'k', 0x90},
        {0xDE, 0x00, 0x01, 0x01, 0x02},
        {0xDF, 0x00, 0x00, 0x00, 0x01, 0x01, 0x02},
        {0xDF, 0x7F, 0xFF, 0xFF, 0xFF},
        {0xDB, 0x7F, 0xFF, 0xFF, 0xFF},
        {0x94, 0x01, 0x02, 0x03, 0x04},
        {0xD9, 20, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't'},
        {0xC4, 20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
        {0xC7, 19, 0x01, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
    };
    // Under the record's own map: 30 and 31 arrays reach the default limit
    // of 32 with the map and the innermost, 32 go past it.
    for (int depth : {3, 4, 30, 31, 32}) {
        values.push_back(FormsNested(depth, 0x01));
        values.push_back(FormsNested(depth, 0x90));
    }
    return values;
}

TEST(SaveValueForms, EveryFormIsReadOrRefusedAsMsgpackCxxReadsOrRefusesIt)
{
    // The tight limits still admit the record's map and keys.
    const std::vector<ReadLimits> limits = {ReadLimits{}, ReadLimits{4, 3, 16}};
    int checked = 0;
    for (const ReadLimits& limit : limits) {
        for (const std::vector<uint8_t>& value : FormsValues()) {
            // The value under a key the record does not read, then one it does;
            // and the value cut short by a byte, with nothing after it.
            const std::vector<uint8_t> whole = Bytes().Map(2).Key("Extra").Raw(value).Key("GraphicsLevel").Fix(3);
            std::vector<uint8_t> cut = Bytes().Map(2).Key("Extra").Raw(value);
            cut.pop_back();
            for (const bool isWhole : {true, false}) {
                const std::vector<uint8_t>& input = isWhole ? whole : cut;
                SCOPED_TRACE(Hex(input) + " limits depth " + std::to_string(limit.depth) + " elements " +
                             std::to_string(limit.elements) + " bytes " + std::to_string(limit.bytes));
                const std::string expected = FormsReference(input, limit);
                const auto result = Decode<Trell::TrellOptionGraphicsData>(input, limit);
                ++checked;
                if (expected.empty()) {
                    ASSERT_TRUE(result.ok) << result.error;
                    EXPECT_EQ(result.record->GraphicsLevel, isWhole ? 3 : 0);
                } else {
                    EXPECT_FALSE(result.ok);
                    EXPECT_NE(result.error.find(expected), std::string::npos)
                        << "expected \"" << expected << "\", got \"" << result.error << "\"";
                }
            }
        }
    }
    EXPECT_GT(checked, 100);
}

TEST(SaveValueForms, AMainSaveReadsBackWhole)
{
    Trell::TrellSaveData save;
    save.playerData->heart = 77;
    for (int i = 0; i < 300; ++i) {
        save.playerRoomItemDataList->allItemList[100000000 + i] = std::make_shared<Trell::TrellRooomPlayerItemData>(
            100000000 + i, 1 + i % 9, i % 3 - 1, 1700000000 + i);
        save.playerGameItemDataList->allItemList[800000000 + i] = i;
    }
    const std::vector<uint8_t> bytes = Trell::Formatters::Encode(&save);
    const auto read = Decode<Trell::TrellSaveData>(bytes);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(Trell::Formatters::Encode(read.record.get()), bytes);
    EXPECT_EQ(read.record->playerRoomItemDataList->allItemList.size(), 300u);
    EXPECT_EQ(read.record->playerRoomItemDataList->allItemList.at(100000007)->piece, 8);
}

} // namespace
