// Remote catalogues: names from outside are limited to a safe set, and what
// reads writes back to itself.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/catalogue/remote_catalogue.h"

namespace {

using namespace engine::catalogue;

// Checks the name filter and the parser for remote catalogues against fixed inputs. Sample
// supplies one small valid document, and both reading tests start from it: one parses, writes and
// parses again, the other breaks a single aspect at a time and expects a refusal with an error
// text. No state is shared between tests, since each call to Sample parses a fresh document.
TEST(RemoteCatalogueNames, OnlyPlainFileNamesAreSafe)
{
    const std::pair<const char*, bool> cases[] = {
        {"tables_1a2b3c4d", true},
        {"run-theme.v2_ff", true},
        {"A", true},
        {"", false},
        {"../x", false},
        {"..", false},
        {".hidden", false},
        {"/etc/passwd", false},
        {"a/b", false},
        {"a\\b", false},
        {"C:x", false},
        {"name with space", false},
        {"caf\xc3\xa9", false},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(IsSafeBundleName(name), safe) << name;
    }
    // The length limit is inclusive: 128 characters pass and 129 fail, although each character by
    // itself is allowed.
    EXPECT_TRUE(IsSafeBundleName(std::string(128, 'a')));
    EXPECT_FALSE(IsSafeBundleName(std::string(129, 'a')));
}

nlohmann::json Sample()
{
    return nlohmann::json::parse(R"({"catalogue": "c", "version": "1",
        "bundles": [{"name": "tables_01", "provider": "P", "crc": 7, "size": 100, "retryCount": 2, "timeout": 5}],
        "entries": [{"address": "Tables/A", "labels": ["L"], "type": "T", "bundle": "tables_01"}]})");
}

TEST(RemoteCatalogueReading, ReadsWhatItWrites)
{
    const auto read = ParseRemoteCatalogue(Sample().dump());
    ASSERT_TRUE(read.ok) << read.error;
    // Ends the test on a wrong count, because the lines below index the first bundle.
    ASSERT_EQ(read.catalogue.bundles.size(), 1u);
    EXPECT_EQ(read.catalogue.bundles[0].options.crc, 7u);
    EXPECT_EQ(read.catalogue.bundles[0].options.retryCount, 2);
    EXPECT_EQ(read.catalogue.entries[0].labels, std::vector<std::string>{"L"});
    const auto again = ParseRemoteCatalogue(WriteRemoteCatalogue(read.catalogue));
    ASSERT_TRUE(again.ok) << again.error;
    // Compares the catalogues rather than their texts, so differences in JSON layout or key order
    // play no part.
    EXPECT_EQ(again.catalogue, read.catalogue);
}

TEST(RemoteCatalogueReading, RefusesUnsafeOrInconsistentCatalogues)
{
    const std::pair<const char*, std::function<void(nlohmann::json&)>> cases[] = {
        {"dot-dot name",
         [](auto& d) {
             // The entry is renamed along with its bundle; otherwise the refusal could come from
             // the unknown bundle instead of the name.
             d["bundles"][0]["name"] = "../x";
             d["entries"][0]["bundle"] = "../x";
         }},
        {"absolute name",
         [](auto& d) {
             d["bundles"][0]["name"] = "/tmp/x";
             d["entries"][0]["bundle"] = "/tmp/x";
         }},
        {"unknown bundle", [](auto& d) { d["entries"][0]["bundle"] = "other"; }},
        {"repeated bundle", [](auto& d) { d["bundles"].push_back(d["bundles"][0]); }},
        {"repeated address", [](auto& d) { d["entries"].push_back(d["entries"][0]); }},
        {"negative size", [](auto& d) { d["bundles"][0]["size"] = -1; }},
        {"crc too large", [](auto& d) { d["bundles"][0]["crc"] = 4294967296LL; }},
        {"labels not texts", [](auto& d) { d["entries"][0]["labels"] = {1}; }},
        {"no entries", [](auto& d) { d.erase("entries"); }},
        {"no version", [](auto& d) { d.erase("version"); }},
    };
    for (const auto& [what, change] : cases) {
        // A fresh sample per case keeps one change from leaking into the next. The crc case, for
        // instance, sets 4294967296, one more than 32 unsigned bits can hold, and leaves the rest
        // valid.
        nlohmann::json doc = Sample();
        change(doc);
        const auto read = ParseRemoteCatalogue(doc.dump());
        EXPECT_FALSE(read.ok) << what;
        EXPECT_FALSE(read.error.empty()) << what;
    }
    EXPECT_FALSE(ParseRemoteCatalogue("not json").ok);
    EXPECT_FALSE(ParseRemoteCatalogue(std::string(kMaxRemoteCatalogueBytes + 1, ' ')).ok);
}

} // namespace
