#pragma once
// Message tables: one message per label, and one table per language.
//
// Sections: 1. FontType, 2. MessData, 3. MessDatabase and its source format,
// 4. MessAssetData (the table's carrier on a template), 5. alignments.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/language_code.h"
#include "platform/engine/component.h"
#include "platform/engine/data_asset.h"
#include "platform/ui/rich_text.h"

namespace QX::ZLMess {

// ---- 1. FontType ---------------------------------------------------------------
// The font family of a language; indexes the per-family font lists.
enum class FontType : int {
    ja = 0,
    zh_cn = 1,
    zh_tw = 2,
    ko = 3,
    other = 4,
    ar = 5,
    max_num = 6
};
inline constexpr int kFontTypeCount = 6;

// ---- 2. MessData ------------------------------------------------------------------
class MessData {
public:
    std::string label;
    // Names of the fonts to use, one per font choice index.
    std::vector<std::string> fonts;
    // The text, possibly with placeholders such as "{0}".
    std::string text;
    std::string talkerID;
    std::string talkerLabel;

    // "" without fonts; fonts[index] for a valid index; fonts[0] otherwise.
    std::string GetFontName(int index) const;
};

// ---- 3. MessDatabase ----------------------------------------------------------------
// One language's messages, in source order (a label may appear twice; the
// manager keeps the first).
//
// Source format (UTF-8 text, one message a line, fields separated by TAB):
//   LABEL <TAB> "FontA,FontB" <TAB> text with \n for line breaks [<TAB> TALKER_LABEL]
// A line with fewer than three fields is skipped (blank lines, comments
// written without tabs). A CR before the line end is dropped, as is a UTF-8
// byte order mark at the start. The font field has its double quotes trimmed
// and is split at commas; an empty field gives one empty name, which the
// manager skips. With a fourth field, the talker id is its part before the first
// "_", or "Unknown" when it has none.
class MessDatabase : public engine::DataAsset {
public:
    const std::vector<MessData>& messList() const { return m_messList; }
    const std::vector<std::string>& useFontNameList() const { return m_useFontNameList; }

    // Appends the messages of a source text, then rebuilds the font list.
    void Parse(std::string_view source);
    // The editor import of a source file: replaces the messages with the
    // file's. False, leaving the table empty, when the file cannot be read.
    bool Load(const std::string& path);
    // A table read from a source file, or null when it cannot be read. Never
    // waits on anything but the local file.
    static std::shared_ptr<MessDatabase> FromFile(const std::string& path);
    // Why the table file at `path` cannot be used ("" when it can): missing,
    // a folder, unreadable, holding no message, or a line that is neither a
    // comment ('#'), blank, nor LABEL<TAB>fonts<TAB>text.
    static std::string CheckFile(const std::string& path);

private:
    void RebuildFontNameList();

    std::vector<MessData> m_messList;
    std::vector<std::string> m_useFontNameList;
};

// ---- 4. MessAssetData ---------------------------------------------------------------
// Sits on the root of a language's table template.
class MessAssetData : public engine::Component {
public:
    const std::shared_ptr<MessDatabase>& GetMessDatabase() const { return m_messDatabase; }
    void Editor_SetMessDatabase(std::shared_ptr<MessDatabase> asset) { m_messDatabase = std::move(asset); }

private:
    std::shared_ptr<MessDatabase> m_messDatabase;
};

// ---- 5. alignments ----------------------------------------------------------------------
// The framework's alignment codes, with the renderer's values.
enum class MessTextAlignmentOptions : int {
    TopLeft = 257,
    Top = 258,
    TopRight = 260,
    TopJustified = 264,
    TopFlush = 272,
    TopGeoAligned = 288,
    Left = 513,
    Center = 514,
    Right = 516,
    Justified = 520,
    Flush = 528,
    CenterGeoAligned = 544,
    BottomLeft = 1025,
    Bottom = 1026,
    BottomRight = 1028,
    BottomJustified = 1032,
    BottomFlush = 1040,
    BottomGeoAligned = 1056,
    BaselineLeft = 2049,
    Baseline = 2050,
    BaselineRight = 2052,
    BaselineJustified = 2056,
    BaselineFlush = 2064,
    BaselineGeoAligned = 2080,
    MidlineLeft = 4097,
    Midline = 4098,
    MidlineRight = 4100,
    MidlineJustified = 4104,
    MidlineFlush = 4112,
    MidlineGeoAligned = 4128,
    CaplineLeft = 8193,
    Capline = 8194,
    CaplineRight = 8196,
    CaplineJustified = 8200,
    CaplineFlush = 8208,
    CaplineGeoAligned = 8224,
};

class MessUtility {
public:
    // The integer value passes unchanged both ways.
    static MessTextAlignmentOptions ConvertToMessTextAlignment(engine::ui::TextAlignmentOptions alignment)
    {
        return static_cast<MessTextAlignmentOptions>(static_cast<int>(alignment));
    }
    static engine::ui::TextAlignmentOptions ConvertToRichTextAlignment(MessTextAlignmentOptions alignment)
    {
        return static_cast<engine::ui::TextAlignmentOptions>(static_cast<int>(alignment));
    }
};

} // namespace QX::ZLMess
