/*
 * Reads tab-separated font lists into one record list per font family. Load picks the family from
 * each file name, splits the text into lines and hands them to ParseLine. Records of most families
 * go straight into their list, while those of the other family are gathered by label across files
 * and written out after the last file.
 */
#include "debug/debug_font_database.h"

#include <map>
#include <sstream>

#include "platform/os/file_system.h"

namespace QX::ZLMess {

FontType DebugFontDatabase::FamilyOfFileName(const std::string& fileName)
{
    // The search is case-sensitive and the order decides ties: "other_chars.txt" also contains
    // "ar", but "other" is tried first.
    static constexpr std::pair<const char*, FontType> order[] = {
        {"ja", FontType::ja}, {"zh_cn", FontType::zh_cn}, {"zh_tw", FontType::zh_tw},
        {"ko", FontType::ko}, {"other", FontType::other}, {"ar", FontType::ar},
    };
    for (const auto& [name, type] : order) {
        if (fileName.find(name) != std::string::npos) {
            return type;
        }
    }
    return FontType::other;
}

bool DebugFontDatabase::ParseLine(const std::string& line, Data& out)
{
    // At most three fields: everything after the second tab is the third.
    const size_t first = line.find('\t');
    // Both tabs are found before anything is written, so a rejected line leaves `out` untouched.
    if (first == std::string::npos) {
        return false;
    }
    const size_t second = line.find('\t', first + 1);
    if (second == std::string::npos) {
        return false;
    }
    out.label = line.substr(0, first);
    std::string fonts = line.substr(first + 1, second - first - 1);
    // All quotes at both ends go, but inner ones stay: "A,B" in quotes gives A and B. Spaces
    // around a comma are kept.
    while (!fonts.empty() && fonts.front() == '"') {
        fonts.erase(fonts.begin());
    }
    while (!fonts.empty() && fonts.back() == '"') {
        fonts.pop_back();
    }
    out.fonts.clear();
    std::istringstream parts(fonts);
    for (std::string font; std::getline(parts, font, ',');) {
        out.fonts.push_back(font);
    }
    return true;
}

void DebugFontDatabase::Load(const std::vector<std::string>& pathList, std::vector<std::string>* problems)
{
    m_fontTypeDataList.assign(kFontTypeCount, FontTypeData{});
    // The other family's records by label, in the order labels first came.
    std::map<std::string, Data> otherByLabel;
    // The map sorts by label, so the order of first appearance needs its own list.
    std::vector<std::string> otherOrder;
    for (const std::string& path : pathList) {
        const size_t slash = path.find_last_of("/\\");
        const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
        const FontType family = FamilyOfFileName(fileName);
        std::vector<Data>& list = m_fontTypeDataList[static_cast<int>(family)].data;
        // Cleared before reading, so even an unreadable later file drops what an earlier file of
        // its family gave. Records of the other family survive in the map.
        list.clear();
        const auto text = os::FileSystem::ReadAllText(path);
        if (!text) {
            if (problems != nullptr) {
                problems->push_back(path + ": cannot be read");
            }
            continue;
        }
        std::istringstream lines(*text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            Data record;
            if (!ParseLine(line, record)) {
                continue;
            }
            if (family != FontType::other) {
                list.push_back(std::move(record));
            } else if (otherByLabel.emplace(record.label, record).second) {
                otherOrder.push_back(record.label);
            }
        }
    }
    std::vector<Data>& other = m_fontTypeDataList[static_cast<int>(FontType::other)].data;
    other.clear();
    for (const std::string& label : otherOrder) {
        other.push_back(otherByLabel[label]);
    }
}

} // namespace QX::ZLMess
