#pragma once
// The debug font list: which fonts each message label's text uses, read from
// tab-separated files (one per font family) and grouped by family. A
// developer's check of the fonts a language needs; the game never loads it.
//
// A file's family is the first of ja, zh_cn, zh_tw, ko, other, ar that its
// name contains (other when none is). A line "label<TAB>fonts<TAB>rest" is
// used (the rest is not read, and may hold more tabs); fonts are
// comma-separated, optionally in double quotes. A later file of a family
// replaces an earlier one, except for other, whose files merge by label,
// the first record of a label winning.
#include <string>
#include <vector>

#include "ui/mess_data.h"

namespace QX::ZLMess {

class DebugFontDatabase {
public:
    struct Data {
        std::string label;
        std::vector<std::string> fonts;
    };
    struct FontTypeData {
        std::vector<Data> data;
    };

    // One entry per FontType after a Load, indexed by its value.
    std::vector<FontTypeData> m_fontTypeDataList;
    const std::vector<FontTypeData>& fontTypeDataList() const { return m_fontTypeDataList; }

    // Reads the files in order and replaces the whole content. A file that
    // cannot be read leaves its family empty (and is reported in `problems`).
    void Load(const std::vector<std::string>& pathList, std::vector<std::string>* problems = nullptr);

    // The family of a file name, as Load picks it.
    static FontType FamilyOfFileName(const std::string& fileName);
    // One line's record; false for a line with fewer than three fields.
    static bool ParseLine(const std::string& line, Data& out);
};

} // namespace QX::ZLMess
