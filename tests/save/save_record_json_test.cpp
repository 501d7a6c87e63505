// The JSON form of the records: null and empty texts, integer map keys as
// text, and bad documents failing with a message instead of a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/formatters.h"
#include "save/save_records.h"
#include "tests/save/save_bytes.h"

namespace {

using namespace Trell;
using Formatters::FromJson;
using Formatters::ToJson;

TEST(SaveRecordJson, NullRecordIsEmptyText)
{
    // A null record and bytes that hold a single nil both give an empty text with ok set, so an
    // empty text is a result here and not a failure.
    const auto json = ToJson<TrellSaveData>(static_cast<TrellSaveData*>(nullptr));
    EXPECT_TRUE(json.ok);
    EXPECT_EQ(json.text, "");
    const auto fromNil = ToJson<TrellKPIData>(vesk_test::Bytes().Nil());
    EXPECT_TRUE(fromNil.ok);
    EXPECT_EQ(fromNil.text, "");

    // Blank text and a null with blanks around it read as the null record too. A caller has to
    // test the record as well as ok before using it.
    for (const char* text : {"", "  \n\t", "null", " null "}) {
        const auto read = FromJson<TrellSaveData>(text);
        EXPECT_TRUE(read.ok) << text << ": " << read.error;
        EXPECT_EQ(read.record, nullptr);
    }
}

TEST(SaveRecordJson, IntegerKeysAreDecimalText)
{
    BuyShopItemList packs;
    packs.buyShopItemList = {{-5, 1}, {7, 300}};
    const auto json = ToJson(&packs);
    ASSERT_TRUE(json.ok);
    // The exact comparison pins the compact form, without spaces, and -5 written before 7.
    EXPECT_EQ(json.text, R"({"buyShopItemList":{"-5":1,"7":300}})");

    // The input reverses the keys, adds blanks and carries an unknown "other" member with nested
    // values. None of this may change the map that is read.
    const auto read = FromJson<BuyShopItemList>(R"({ "buyShopItemList": { "7": 300, "-5": 1 }, "other": [1, {}] })");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.record->buyShopItemList, packs.buyShopItemList);
}

TEST(SaveRecordJson, ReadsByTheSameRulesAsBinary)
{
    const auto sound = FromJson<TrellOptionSoundData>(R"({"Volume_BGM": 1})");
    ASSERT_TRUE(sound.ok);
    // Keys that are missing from the text leave 0 in their members.
    EXPECT_EQ(*sound.record, (TrellOptionSoundData{1, 0, 0}));

    // A null nested record is replaced by a new one, so the whole equals a freshly built
    // TrellOptionData.
    const auto options = FromJson<TrellOptionData>(R"({"SoundData": null})");
    ASSERT_TRUE(options.ok);
    EXPECT_EQ(*options.record, TrellOptionData{});
}

struct BadJson {
    const char* text;
    // A fragment that may stand anywhere in the error text.
    const char* error;
};

TEST(SaveRecordJson, BadDocumentsFail)
{
    // The brackets balance, so only the depth limit can reject this text. The string must outlive
    // the cases, which keep just a pointer into it.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    // Numbers are not converted: 1.5 and "300" both fail for the integer heart.
    // 18446744073709551615 is 2^64 - 1, a valid JSON number but too large for a signed 64-bit
    // heart.
    const std::vector<BadJson> cases = {
        {"{", "not valid JSON"},
        {R"({"heart": 1,})", "not valid JSON"},
        {R"({"heart": 1.5})", "found a float at heart"},
        {R"({"heart": "300"})", "found a string at heart"},
        {R"({"rewardReceivedRankList": [1, true]})", "at rewardReceivedRankList[1]"},
        {R"([1, 2])", "expected a map"},
        {R"({"heart": 18446744073709551615})", "out of range"},
        {deep.c_str(), "nested more than 32 deep"},
    };
    for (const BadJson& c : cases) {
        const auto read = FromJson<TrellPlayerData>(c.text);
        EXPECT_FALSE(read.ok) << c.text;
        EXPECT_EQ(read.record, nullptr);
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.text << ": " << read.error;
    }
    // The whole key has to be a number, so "7a" fails instead of being read as 7.
    const auto key = FromJson<BuyShopItemList>(R"({"buyShopItemList": {"7a": 1}})");
    EXPECT_FALSE(key.ok);
    EXPECT_NE(key.error.find("\"7a\" is not an integer"), std::string::npos) << key.error;
    // 2147483648 is 2^31, one more than a 32-bit key can hold.
    const auto wide = FromJson<BuyShopItemList>(R"({"buyShopItemList": {"2147483648": 1}})");
    EXPECT_FALSE(wide.ok);
}

// Brackets inside strings do not count toward the nesting limit.
TEST(SaveRecordJson, BracketsInStringsAreText)
{
    // The middle piece is a backslash and a quote, the JSON escape for a quote. The string
    // therefore goes on, and the 100 braces after it are still text. A depth count that took the
    // escaped quote for the end would see 100 levels.
    const std::string category = std::string(100, '[') + "\\\"" + std::string(100, '{');
    const auto read = FromJson<TrellPlayerRoomData::DataGridTarget>(R"({"m_Category": ")" + category + R"("})");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.record->m_Category, std::string(100, '[') + "\"" + std::string(100, '{'));
}

TEST(SaveRecordJson, StringsThatAreNotUtf8HaveNoJsonForm)
{
    TrellUserInfoData user;
    // The bytes FF and FE cannot occur in UTF-8.
    user.SetGUID(std::string("\xFF\xFE", 2));
    const auto json = ToJson(&user);
    EXPECT_FALSE(json.ok);
    EXPECT_NE(json.error.find("no JSON form"), std::string::npos) << json.error;
}

TEST(SaveRecordJson, BytesThatDoNotDecodeFail)
{
    // Bytes are decoded before they are turned into text, so the decoder's own message comes
    // through.
    const auto json = ToJson<TrellPermissionData>(vesk_test::Bytes().Map(1).Key("attShown").Fix(1));
    EXPECT_FALSE(json.ok);
    EXPECT_NE(json.error.find("expected a boolean"), std::string::npos);
}

} // namespace
