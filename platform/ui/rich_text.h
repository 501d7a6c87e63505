#pragma once
// Rich-text labels: a text drawn in a font asset at a size, aligned, left to
// right or right to left, showing at most a number of characters.
//
// Headless nothing is drawn: the label stores what it was given and answers a
// deterministic measure, so layout code and tests see stable numbers. A label
// is a Graphic, so it takes pointer hits like an image when it is a raycast
// target and carries a RectTransform. WorldRichTextLabel is the twin placed in
// the 3D world (no canvas needed; it is never hit).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/data_asset.h"
#include "platform/engine/math.h"
#include "platform/ui/graphic.h"

namespace engine {
class Camera;
}

namespace engine::ui {

// A font the labels draw with. Loaded as content (type "RichTextFont"):
//   { "name": "NotoSans-Regular", "family": "other" }
class FontAsset : public DataAsset {
public:
    std::string m_Name;
    std::string m_Family;

    bool FromJson(const nlohmann::json& document, std::string& error);
};

// The renderer's alignment codes: a vertical part (Top 256, middle 512,
// Bottom 1024, Baseline 2048, Midline 4096, Capline 8192) plus a horizontal
// part (Left 1, centre 2, Right 4, Justified 8, Flush 16, GeoAligned 32).
enum class TextAlignmentOptions : int {
    TopLeft = 257,
    Top = 258,
    TopRight = 260,
    Left = 513,
    Center = 514,
    Right = 516,
    BottomLeft = 1025,
    Bottom = 1026,
    BottomRight = 1028,
};

class RichTextLabel : public Graphic {
public:
    // The font labels use before any other was set (and after SetDefaultFont).
    static const std::shared_ptr<const FontAsset>& DefaultFont();

    const std::string& Text() const { return m_text; }
    // Replaces the text; the mesh is rebuilt.
    void SetText(std::string text);

    const std::shared_ptr<const FontAsset>& Font() const { return m_font; }
    void SetFont(std::shared_ptr<const FontAsset> font);
    void SetDefaultFont() { SetFont(DefaultFont()); }

    // Points; 36 by default.
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size) { m_fontSize = size; }
    TextAlignmentOptions Alignment() const { return m_alignment; }
    void SetAlignment(TextAlignmentOptions alignment) { m_alignment = alignment; }
    bool IsRightToLeft() const { return m_rightToLeft; }
    void SetRightToLeft(bool rightToLeft) { m_rightToLeft = rightToLeft; }

    // Characters shown from the start of the text; large by default (all).
    int MaxVisibleCharacters() const { return m_maxVisible; }
    void SetMaxVisibleCharacters(int characters) { m_maxVisible = characters < 0 ? 0 : characters; }
    // Rebuilds the mesh now (otherwise it is rebuilt when the text changes).
    void ForceMeshUpdate() { ++m_meshBuilds; }
    // How often the mesh was built; tests read it.
    int MeshBuildCount() const { return m_meshBuilds; }

    // Characters (UTF-8 code points) of the text; 0 for an empty text.
    int TextLength() const;
    // The text as shown: at most MaxVisibleCharacters() characters.
    std::string VisibleText() const;
    // The deterministic measure: half the font size per shown character of
    // the longest line, in canvas units. Markup tags (<link="...">, </link>,
    // <color=...>, <b>, ...) take no room.
    float PreferredWidth() const;
    // The font size per line.
    float PreferredHeight() const;

    // ---- links ------------------------------------------------------------
    // A text marks a link as <link="ID">shown text</link> (or <link=ID>).
    struct LinkInfo {
        std::string id;
        // The link's shown characters: the first one's index among the shown
        // characters of the whole text, and how many.
        int firstCharacter = 0;
        int characterCount = 0;
    };
    // The links of the text, in order.
    std::vector<LinkInfo> Links() const;
    // The index in Links() of the link whose characters lie under the screen
    // point (pixels), or -1. Characters are placed by the same measure as
    // PreferredWidth: each half the font size wide and each line the font
    // size high, inside the label's rectangle as its alignment puts them.
    // Headless there is no projection, so the camera is not used.
    int FindIntersectingLink(Vector2 screenPoint, const Camera* camera) const;

private:
    std::string m_text;
    std::shared_ptr<const FontAsset> m_font = DefaultFont();
    float m_fontSize = 36.0f;
    TextAlignmentOptions m_alignment = TextAlignmentOptions::TopLeft;
    bool m_rightToLeft = false;
    int m_maxVisible = 99999;
    int m_meshBuilds = 0;
};

// The world-space twin.
class WorldRichTextLabel : public RichTextLabel {};

// UTF-8 helpers shared by the labels and the text code above them.
int Utf8Length(const std::string& text);
std::string Utf8Prefix(const std::string& text, int characters);

} // namespace engine::ui
