// A table's file is read straight from its text into the rows when the text
// has the plain shape, and through the parsed document otherwise: both routes
// give the same table, or the same refusal, for every document.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "master/master_table.h"

namespace {

// A row with a member of every kind a column can fill.
struct StreamProbeRow {
    int32_t ID = 0;
    uint8_t Small = 0;
    int16_t Short = 0;
    int64_t Long = 0;
    // The default differs from an empty text, so a row whose document leaves the Name column out
    // shows 'unset' and can be told from one whose cell was "".
    std::string Name = "unset";
    std::vector<int32_t> Ids;
    std::vector<uint8_t> Bytes;

    // Ties the column names a document may use to the members they fill; a name not listed here is
    // an unknown column. The list is built on the first call and shared by all tables of this row
    // type.
    static const std::vector<master::Column<StreamProbeRow>>& Columns()
    {
        static const std::vector<master::Column<StreamProbeRow>> columns = {
            VESK_COLUMN(StreamProbeRow, ID),    VESK_COLUMN(StreamProbeRow, Small), VESK_COLUMN(StreamProbeRow, Short),
            VESK_COLUMN(StreamProbeRow, Long),  VESK_COLUMN(StreamProbeRow, Name),  VESK_COLUMN(StreamProbeRow, Ids),
            VESK_COLUMN(StreamProbeRow, Bytes),
        };
        return columns;
    }
};

class StreamProbeTable : public MasterTable<StreamProbeRow> {
public:
    // This name starts the row labels in error texts, as in "StreamProbe row 2 (ID 0)".
    std::string_view TypeName() const override { return "StreamProbe"; }
};

// Every member of every row, and the DataIndex, as one text.
std::string DescribeProbe(const StreamProbeTable& table)
{
    // Both routes are compared through this text, so a member left out here could differ between
    // them unnoticed. A new member of the row needs a place in it.
    std::string out = "DataIndex " + std::to_string(table.DataIndex) + "\n";
    for (const StreamProbeRow& row : table.DataList) {
        // std::to_string takes the 8-bit and 16-bit members as int, so a Small of 255 is written
        // as "255" and not as a character.
        out += std::to_string(row.ID) + " " + std::to_string(row.Small) + " " + std::to_string(row.Short) + " " +
            std::to_string(row.Long) + " '" + row.Name + "' [";
        // Each element is followed by a comma, so [1, 23] gives "1,23," and can't be mistaken for
        // [12, 3].
        for (int32_t id : row.Ids) {
            out += std::to_string(id) + ",";
        }
        out += "] [";
        for (uint8_t b : row.Bytes) {
            out += std::to_string(b) + ",";
        }
        out += "]\n";
    }
    return out;
}

// The table or refusal of the parsed route.
std::string ProbeParsed(const std::string& text)
{
    StreamProbeTable table;
    std::string error;
    // Parsed without exceptions; text that is not JSON comes back discarded and gets its own
    // answer, apart from the refusals of FromJson.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        return "not JSON";
    }
    // OnCreate is run on neither route, so what is compared is the rows as read, before any index
    // is built.
    return table.FromJson(doc, error) ? DescribeProbe(table) : "refused: " + error;
}

// The streamed route's table, or nothing when it passes the text on.
std::optional<std::string> ProbeStreamed(const std::string& text)
{
    StreamProbeTable table;
    std::string error;
    // Three outcomes: no value means that the text is left to the parsed read, true that the rows
    // are in the table, and false that it was refused with a reason in error.
    const std::optional<bool> read = table.FromJsonText(text, error);
    if (!read) {
        return std::nullopt;
    }
    return *read ? DescribeProbe(table) : "refused: " + error;
}

// Fits only rows with all seven cells in this order. It is a piece of an object without braces, to
// be joined into a document.
const std::string kProbeColumns = R"("columns": ["ID", "Small", "Short", "Long", "Name", "Ids", "Bytes"])";

struct StreamCase {
    const char* name;
    std::string text;
    // Whether the streamed route reads it itself (else it passes it on).
    bool streamed;
};

// GoogleTest finds this by the argument's type and prints the case's name in failures, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

class StreamedRows : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamedRows, GiveTheTableOrRefusalOfTheParsedRead)
{
    const StreamCase& c = GetParam();
    const std::optional<std::string> streamed = ProbeStreamed(c.text);
    // Which route reads the text is part of the expectation: a plain document that is suddenly
    // passed on would still load correctly, only by the other route, and nothing but this check
    // would show it.
    ASSERT_EQ(streamed.has_value(), c.streamed) << (streamed ? *streamed : "passed on");
    // A text that was passed on has no streamed result to compare; the parsed read alone decides
    // about it.
    if (streamed) {
        EXPECT_EQ(*streamed, ProbeParsed(c.text));
    }
}

// The first case fills cells with the limits of their types, such as 255, -32768 and
// 9223372036854775807; the out-of-range cases go one step past a limit, such as 256, -32769 and
// 9223372036854775808. Documents with bad cells, unknown columns or rows of the wrong length are
// also marked as passed on, so the streamed route doesn't refuse them itself and the wording of
// the refusal comes from the parsed read. The lambda at the end makes each case's name part of the
// test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, StreamedRows,
    ::testing::Values(
        StreamCase{
            "EveryKindOfCell",
            "{\"DataIndex\": 7, " + kProbeColumns +
                R"(, "rows": [[1, 255, -32768, -9223372036854775808, "a \"q\" \\ \/ \b\f\n\r\t", [1, -2, 2147483647], [0, 255]],
                                     [2, 0, 32767, 9223372036854775807, "", [], []]]})",
            true},
        StreamCase{"ColumnsInAnyOrderAndSomeLeftOut", R"({"columns": ["Name", "ID"], "rows": [["b", 2], ["a", 1]]})",
                   true},
        StreamCase{"KeysTheTableDoesNotReadArePassedOver",
                   R"({"note": {"deep": [1, {"x": [null, true, 1.5, "s"]}]}, "columns": ["ID"], "more": [[[]]],
                       "rows": [[5]], "tail": "x"})",
                   true},
        StreamCase{"NoRows", R"({"columns": ["ID"], "rows": []})", true},
        StreamCase{"BlanksEverywhere", " \t\r\n{ \"columns\" :\n[ \"ID\" ] ,\t\"rows\":[ [ -0 ] , [7]\n] }\n ", true},
        StreamCase{"NumbersOfEveryFormUnderAKeyNotRead",
                   R"({"x": [0, -1, 1.5, -0.25e-3, 2E+8, 1e5, 18446744073709551615], "columns": ["ID"], "rows": []})",
                   true},
        StreamCase{"LongNumbersOfEighteenAndNineteenDigits",
                   R"({"columns": ["ID", "Long"], "rows": [[1, 999999999999999999], [2, -999999999999999999],
                                                          [3, 1000000000000000000], [4, -1000000000000000001]]})",
                   true},
        StreamCase{"RepeatedIdsKeepDocumentOrder", R"({"columns": ["ID", "Name"], "rows": [[3, "a"], [3, "b"]]})",
                   true},
        // Not of the plain shape: the parsed read decides.
        StreamCase{"RowsBeforeColumns", R"({"rows": [[1]], "columns": ["ID"]})", false},
        StreamCase{"KeyTwice", R"({"columns": ["ID"], "rows": [[1]], "rows": [[2]]})", false},
        StreamCase{"NoColumns", R"({"rows": []})", false}, StreamCase{"NotAnObject", R"([1, 2])", false},
        StreamCase{"NotJson", R"({"columns": ["ID"], "rows": [[1]] )", false},
        StreamCase{"TrailingText", R"({"columns": ["ID"], "rows": [[1]]} x)", false},
        StreamCase{"UnicodeEscape", R"({"columns": ["Name"], "rows": [["caf\u00e9"]]})", false},
        StreamCase{"TextBeyondAscii", "{\"columns\": [\"Name\"], \"rows\": [[\"caf\xc3\xa9\"]]}", false},
        StreamCase{"ByteOrderMark", "\xef\xbb\xbf{\"columns\": [\"ID\"], \"rows\": [[1]]}", false},
        StreamCase{"LeadingZero", R"({"columns": ["ID"], "rows": [[01]]})", false},
        StreamCase{"BareMinus", R"({"columns": ["ID"], "rows": [[-]]})", false},
        StreamCase{"ControlCharacterInText", "{\"columns\": [\"Name\"], \"rows\": [[\"a\tb\"]]}", false},
        StreamCase{"UnknownEscape", R"({"columns": ["Name"], "rows": [["a\qb"]]})", false},
        StreamCase{"TrailingComma", R"({"columns": ["ID"], "rows": [[1],]})", false},
        StreamCase{"MisspelledLiteral", R"({"x": nul, "columns": ["ID"], "rows": []})", false},
        StreamCase{"FloatForAnInteger", R"({"columns": ["ID"], "rows": [[1.0]]})", false},
        StreamCase{"ByteOutOfRange", R"({"columns": ["Small"], "rows": [[256]]})", false},
        StreamCase{"ShortOutOfRange", R"({"columns": ["Short"], "rows": [[-32769]]})", false},
        StreamCase{"Int32OutOfRange", R"({"columns": ["ID"], "rows": [[2147483648]]})", false},
        StreamCase{"Int64OutOfRange", R"({"columns": ["Long"], "rows": [[9223372036854775808]]})", false},
        StreamCase{"NumberBeyondSixtyFourBits", R"({"columns": ["Long"], "rows": [[99999999999999999999]]})", false},
        StreamCase{"NegativeBeyondSixtyFourBits", R"({"columns": ["Long"], "rows": [[-99999999999999999999]]})", false},
        StreamCase{"ListElementOutOfRange", R"({"columns": ["Bytes"], "rows": [[[1, 300]]]})", false},
        StreamCase{"NumberForAText", R"({"columns": ["Name"], "rows": [[5]]})", false},
        StreamCase{"TextForAList", R"({"columns": ["Ids"], "rows": [["1,2"]]})", false},
        StreamCase{"ListForANumber", R"({"columns": ["ID"], "rows": [[[1]]]})", false},
        StreamCase{"NullCell", R"({"columns": ["ID"], "rows": [[null]]})", false},
        StreamCase{"ShortRow", R"({"columns": ["ID", "Name"], "rows": [[1]]})", false},
        StreamCase{"LongRow", R"({"columns": ["ID"], "rows": [[1, 2]]})", false},
        StreamCase{"RowNotAList", R"({"columns": ["ID"], "rows": [{"ID": 1}]})", false},
        StreamCase{"UnknownColumn", R"({"columns": ["ID", "Colour"], "rows": []})", false},
        StreamCase{"ColumnTwice", R"({"columns": ["ID", "ID"], "rows": []})", false},
        StreamCase{"DataIndexNotAnInteger", R"({"DataIndex": "2", "columns": ["ID"], "rows": []})", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamedRows, ContentRulesRunOnTheStreamedRowsToo)
{
    // A table whose rule refuses an ID of 0.
    class Checked : public StreamProbeTable {
    protected:
        // Sees the rows after they have been read, so it can judge the finished table. The first
        // bad row ends the check and is the one named in the error.
        bool CheckRows(std::string& error) const override
        {
            for (std::size_t i = 0; i < DataList.size(); ++i) {
                if (DataList[i].ID == 0) {
                    // RowLabel takes the index from 0 and writes it from 1: the bad row has index
                    // 1 and is reported as row 2.
                    error = master::RowLabel(TypeName(), i, 0) + ": no ID";
                    return false;
                }
            }
            return true;
        }
    };
    Checked table;
    std::string error;
    const std::optional<bool> read = table.FromJsonText(R"({"columns": ["ID"], "rows": [[4], [0]]})", error);
    // A broken content rule is a final answer, not a reason to pass the text on: the result has a
    // value, and that value is false.
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(*read);
    EXPECT_EQ(error, "StreamProbe row 2 (ID 0): no ID");
}

TEST(MasterTableIndex, FindsEveryIdAndKeepsTheFirstRowOfARepeatedOne)
{
    StreamProbeTable table;
    std::string error;
    // The ids are out of order, one is negative and 10 comes twice, so the index can't lean on the
    // document's order. Five rows give four entries.
    ASSERT_EQ(table.FromJsonText(R"({"columns": ["ID", "Name"],
                                    "rows": [[30, "c"], [10, "a"], [20, "b"], [10, "again"], [-5, "m"]]})",
                                 error),
              std::optional<bool>(true));
    // The index is built here from the rows just read; Get and Table.size() are asked only
    // afterwards.
    table.OnCreate();
    EXPECT_EQ(table.Table.size(), 4u);
    for (const auto& [id, name] :
         std::vector<std::pair<int32_t, std::string>>{{30, "c"}, {10, "a"}, {20, "b"}, {-5, "m"}}) {
        ASSERT_NE(table.Get(id), nullptr) << id;
        EXPECT_EQ(table.Get(id)->Name, name);
    }
    // One id below all those present, one above, and two that fall in gaps between them, so a
    // search that stops at the nearest entry would be caught.
    for (int32_t absent : {0, 15, 31, -6}) {
        EXPECT_EQ(table.Get(absent), nullptr) << absent;
    }
}

// Lookups are answered from recent hits; what they answer is always the
// index as it stands: after the rows were read again (ids gone, moved or
// new), and for more ids than the recent answers hold.
TEST(MasterTableIndex, AnswersTheIndexAsItIsNowWhateverWasAskedBefore)
{
    StreamProbeTable table;
    std::string error;
    ASSERT_EQ(table.FromJsonText(R"({"columns": ["ID", "Name"], "rows": [[10, "a"], [20, "b"], [30, "c"]]})", error),
              std::optional<bool>(true));
    table.OnCreate();
    // These hits give the table answers to remember; the same ids are asked again once the rows
    // have changed.
    for (int32_t id : {10, 20, 30}) {
        ASSERT_NE(table.Get(id), nullptr) << id;
    }
    // Reading again into the same table replaces its rows instead of adding to them: 10 and 30 go,
    // 5 is new and 20 has another name. OnCreate has to follow again, as the index belongs to the
    // earlier rows until then.
    ASSERT_EQ(table.FromJsonText(R"({"columns": ["ID", "Name"], "rows": [[5, "new"], [20, "moved"]]})", error),
              std::optional<bool>(true));
    table.OnCreate();
    EXPECT_EQ(table.Get(10), nullptr);
    EXPECT_EQ(table.Get(30), nullptr);
    ASSERT_NE(table.Get(20), nullptr);
    EXPECT_EQ(table.Get(20)->Name, "moved");
    // Compares addresses, not contents: the answer has to be the row now in DataList, not a
    // pointer remembered from before the second read.
    EXPECT_EQ(table.Get(20), &table.DataList[1]);
    ASSERT_NE(table.Get(5), nullptr);
    EXPECT_EQ(table.Get(5)->Name, "new");

    // A thousand ids, asked twice over in two orders.
    std::string rows;
    // The ids are 106000000, 106000007 and so on up to 106006993. The step of 7 leaves gaps, so
    // that an id plus 1 is never in the table.
    for (int i = 0; i < 1000; ++i) {
        rows += (i == 0 ? "" : ",") + ("[" + std::to_string(106000000 + 7 * i) + ", \"r" + std::to_string(i) + "\"]");
    }
    ASSERT_EQ(table.FromJsonText(R"({"columns": ["ID", "Name"], "rows": [)" + rows + "]}", error),
              std::optional<bool>(true));
    table.OnCreate();
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 1000; ++k) {
            // The second pass runs backwards, from 999 to 0, so it starts with the ids asked last
            // and ends with those asked longest ago, which newer answers may have pushed out.
            const int i = pass == 0 ? k : 999 - k;
            const StreamProbeRow* row = table.Get(106000000 + 7 * i);
            ASSERT_NE(row, nullptr) << i;
            EXPECT_EQ(row->Name, "r" + std::to_string(i));
            // A miss is asked right after the hit next to it, so neither a remembered row nor a
            // neighbouring entry may be given for an id that isn't there.
            EXPECT_EQ(table.Get(106000000 + 7 * i + 1), nullptr) << i;
        }
    }
}

} // namespace
