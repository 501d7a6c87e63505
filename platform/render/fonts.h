#pragma once
// The faces the drawn screen sets its texts in.
//
// Content names its fonts (a FontAsset's name: "VeskSans-Regular",
// "VeskGothic-Bold", ...); the screen sets them in the Noto faces of the
// Debian packages fonts-noto-core (Latin) and fonts-noto-cjk (Japanese):
//
//   content name          face
//   VeskSans-Regular      NotoSans-Regular.ttf
//   VeskSans-Bold         NotoSans-Bold.ttf
//   VeskGothic-Regular    NotoSansCJK-Regular.ttc, face 0 (JP)
//   VeskGothic-Bold       NotoSansCJK-Bold.ttc, face 0 (JP)
//   Default (a label's    NotoSans-Regular.ttf
//   font before content)
//
// Any other name takes the face of its family ("ja": the Japanese regular
// face, otherwise the Latin regular one). A Latin face that lacks a
// character of a text (a Japanese word in an English font) gives the text to
// the Japanese face of the same weight, which holds Latin letters too.
//
// A face is opened the first time a drawn text needs it. A face that cannot
// be opened ends the program with exit code 3 and a line on stderr naming
// the content's font and the file: a screen without its texts would be a
// wrong picture, not a smaller one.
//
// Main thread only.
#include <string>

namespace engine::fonts {

// Where a content font name leads.
struct FaceFile {
    // Relative to the font folder, e.g. "truetype/noto/NotoSans-Regular.ttf".
    std::string path;
    // The face inside a collection (.ttc); 0 for a single face.
    int index = 0;
};

// The face of `fontName` in the table above (`family` decides for a name it
// does not list).
FaceFile FaceFor(const std::string& fontName, const std::string& family);
// The Japanese face of the weight of `fontName` (bold when the name ends in
// "Bold").
FaceFile JapaneseFaceFor(const std::string& fontName);

// The folder under which the faces' paths are read; "/usr/share/fonts"
// unless set. Setting it closes the faces opened so far.
void SetFontFolder(std::string folder);
const std::string& FontFolder();

} // namespace engine::fonts
