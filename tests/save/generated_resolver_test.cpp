// The resolver hands out one formatter per type of the family, and the
// formatters it hands out write what Encode writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "save/formatters.h"
#include "save/generated_resolver.h"
#include "save/save_records.h"
#include "tests/save/save_bytes.h"

namespace {

using namespace Trell;
using Resolvers::GeneratedResolver;
using Resolvers::GeneratedResolverGetFormatterHelper;

// Checks the type-keyed formatter table from three sides: which types it holds, that a repeated
// request gives the same formatter, and that a formatter fetched this way writes the same
// MessagePack bytes as the direct Encode call and reads them back to an equal record. A type
// outside the table yields a null pointer, so a caller has to test for it before use.
TEST(GeneratedResolver, LookupHoldsTheFamily)
{
    const auto& lookup = GeneratedResolverGetFormatterHelper::lookup();
    // The exact count makes this fail whenever a type joins or leaves the table.
    EXPECT_EQ(lookup.size(), 40u);
    EXPECT_TRUE(lookup.contains(typeid(TrellSaveData)));
    EXPECT_TRUE(lookup.contains(typeid(TrellPlayerRoomData::DataGridItem)));
    EXPECT_TRUE(lookup.contains(typeid(QX::ZLMess::LanguageCode)));
    EXPECT_TRUE(lookup.contains(typeid(std::map<std::string, bool>)));
    EXPECT_FALSE(lookup.contains(typeid(int32_t)));
    EXPECT_EQ(GeneratedResolverGetFormatterHelper::GetFormatter(typeid(std::string)), nullptr);
}

TEST(GeneratedResolver, FormattersAreMadeOnceAndKept)
{
    const auto* first = GeneratedResolver::Instance.GetFormatter<TrellKPIData>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GeneratedResolver::Instance.GetFormatter<TrellKPIData>(), first);
    EXPECT_EQ(GeneratedResolver::Instance.GetFormatter<int64_t>(), nullptr);
    EXPECT_EQ(GeneratedResolver::Instance.GetFormatter<engine::Vector2Int>(), nullptr);
}

TEST(GeneratedResolver, HandedOutFormattersWriteAndReadLikeEncodeAndDecode)
{
    TrellKPIData kpi;
    kpi.SetId(2);
    Formatters::Writer writer;
    GeneratedResolver::Instance.GetFormatter<TrellKPIData>()->Serialize(writer, &kpi);
    const std::vector<uint8_t> bytes = writer.TakeBytes();
    EXPECT_EQ(bytes, Formatters::Encode(&kpi));

    std::vector<int32_t> list = {1, 300};
    Formatters::Writer listWriter;
    GeneratedResolver::Instance.GetFormatter<std::vector<int32_t>>()->Serialize(listWriter, &list);
    // 92 opens an array of two, 01 is the 1, and CD marks a 16-bit value: 01 2C is 256 + 44 = 300.
    EXPECT_EQ(vesk_test::Hex(listWriter.TakeBytes()), "92 01 CD 01 2C");

    // The handle owns the memory its object points into, so it has to outlive the Deserialize
    // call.
    const msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Formatters::Reader reader;
    std::optional<TrellKPIData> read;
    ASSERT_TRUE(GeneratedResolver::Instance.GetFormatter<TrellKPIData>()->Deserialize(handle.get(), reader, read));
    EXPECT_EQ(read, kpi);
}

} // namespace
