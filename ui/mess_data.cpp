/*
 * Reads tab-separated message tables into MessData rows and collects the font names they use. Load
 * replaces the rows with a file's and goes through Parse, which appends rows and then rebuilds the
 * font list; FromFile wraps Load in a new table. CheckFile walks the lines on its own, keeps
 * nothing and returns the first problem as text.
 */
#include "ui/mess_data.h"

#include <algorithm>

#include "platform/os/file_system.h"

namespace QX::ZLMess {
namespace {

// Gives one field more than there are tabs: "A<TAB>B<TAB>" yields "A", "B" and an empty third
// field, and a blank line yields one empty field. The fields are views into the line, so its
// buffer must outlive them.
std::vector<std::string_view> SplitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::string_view TrimQuotes(std::string_view s)
{
    while (!s.empty() && s.front() == '"') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == '"') {
        s.remove_suffix(1);
    }
    return s;
}

std::vector<std::string> SplitCommas(std::string_view s)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t comma = s.find(',', start);
        if (comma == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, comma - start));
        start = comma + 1;
    }
}

// Turns the two characters \n into a real line break. Another backslash is copied as it is, also
// one at the very end, where the bounds check keeps the look-ahead inside the text. A doubled
// backslash is no escape: \\n gives one backslash and a line break.
std::string UnescapeLineBreaks(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

} // namespace

std::string MessData::GetFontName(int index) const
{
    if (fonts.empty()) {
        return {};
    }
    // With two fonts, index 1 gives the second, while 2 or -1 falls through to the first.
    if (index >= 0 && static_cast<size_t>(index) < fonts.size()) {
        return fonts[static_cast<size_t>(index)];
    }
    return fonts[0];
}

void MessDatabase::Parse(std::string_view source)
{
    if (source.starts_with("\xEF\xBB\xBF")) {
        source.remove_prefix(3);
    }
    size_t start = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string_view::npos) {
            end = source.size();
        }
        std::string_view line = source.substr(start, end - start);
        // For a last line without a line feed, end is the source size, so start becomes size + 1
        // and the loop ends. A final line feed adds no extra blank line either.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const auto fields = SplitTabs(line);
        if (fields.size() < 3) {
            continue;
        }
        MessData m;
        m.label = std::string(fields[0]);
        m.fonts = SplitCommas(TrimQuotes(fields[1]));
        m.text = UnescapeLineBreaks(fields[2]);
        if (fields.size() >= 4) {
            m.talkerLabel = std::string(fields[3]);
            const size_t underscore = m.talkerLabel.find('_');
            // "abc_01" gives the id "abc". A fourth field that is present but empty gives
            // "Unknown", while a row with only three fields leaves the id empty.
            m.talkerID = underscore != std::string::npos ? m.talkerLabel.substr(0, underscore) : "Unknown";
        }
        m_messList.push_back(std::move(m));
    }
    RebuildFontNameList();
}

bool MessDatabase::Load(const std::string& path)
{
    // Cleared before reading, because Parse appends and a failed read must leave no old rows
    // behind.
    m_messList.clear();
    m_useFontNameList.clear();
    const auto text = os::FileSystem::ReadAllText(path);
    if (!text) {
        return false;
    }
    Parse(*text);
    return true;
}

std::string MessDatabase::CheckFile(const std::string& path)
{
    if (os::FileSystem::DirectoryExists(path)) {
        return "'" + path + "' is a folder, not a file";
    }
    if (!os::FileSystem::Exists(path)) {
        return "'" + path + "' is missing";
    }
    const auto text = os::FileSystem::ReadAllText(path);
    if (!text) {
        return "'" + path + "' cannot be read";
    }
    std::string_view source = *text;
    if (source.starts_with("\xEF\xBB\xBF")) {
        source.remove_prefix(3);
    }
    int messages = 0;
    int lineNo = 0;
    for (size_t start = 0; start < source.size();) {
        size_t end = source.find('\n', start);
        end = end == std::string_view::npos ? source.size() : end;
        std::string_view line = source.substr(start, end - start);
        start = end + 1;
        // Skipped lines are counted too, so the number in the message matches the line in the
        // file, starting at 1.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto fields = SplitTabs(line);
        // Stricter than Parse, which drops a short line silently and accepts an empty label.
        if (fields.size() < 3 || fields[0].empty()) {
            return "'" + path + "' line " + std::to_string(lineNo) + " is no LABEL<TAB>fonts<TAB>text line";
        }
        ++messages;
    }
    if (messages == 0) {
        return "'" + path + "' holds no message";
    }
    return {};
}

std::shared_ptr<MessDatabase> MessDatabase::FromFile(const std::string& path)
{
    auto db = std::make_shared<MessDatabase>();
    if (!db->Load(path)) {
        return nullptr;
    }
    db->SetAssetName(path);
    return db;
}

// Keeps each name once, in order of first use. The order matters: the manager loads fonts in this
// sequence and falls back to the first one loaded, so a sorted set would change the fallback font.
void MessDatabase::RebuildFontNameList()
{
    m_useFontNameList.clear();
    for (const MessData& m : m_messList) {
        for (const std::string& f : m.fonts) {
            if (std::find(m_useFontNameList.begin(), m_useFontNameList.end(), f) == m_useFontNameList.end()) {
                m_useFontNameList.push_back(f);
            }
        }
    }
}

} // namespace QX::ZLMess
