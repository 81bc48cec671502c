#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Font.h"
#include "engine/math/Rectangle.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/TextLine.h"

#include <string>
#include <utility>
#include <vector>

namespace Orv2 {

class PropertyNode;
class StyleParser;

/// A rich text: bracket markup sets colours, fonts, wrapping, alignment, tab stops, the
/// width and images. Each word is a small label of its own; the words are placed on lines
/// that flow around the images and composed, with the images, into one image that the
/// sprite shows. Layout and composition run once per change of the text, never per frame.
/// What the markup changed (font, colour, styles, tab stops) carries over to the next text;
/// of the values commands left open saved, only the first is kept, so that one close returns to
/// the label's own setting. A font the resources lack does not outlive its text.
class LabelStyle : public Sprite {
    ORV_RTTI("LabelStyle", &Sprite::rtti)
public:
    /// The sprite keys ("width" is the wrapping width), then the styled label's keys.
    explicit LabelStyle(AbstractProperty* data);
    LabelStyle(Font* font, float x, float y, float width, float height, eTextWrapStyle wrap);
    LabelStyle(LabelStyle const&) = delete;
    LabelStyle& operator=(LabelStyle const&) = delete;
    ~LabelStyle() override;

    /// Factory function of the type name "LabelStyle".
    static BaseObject* OnData(AbstractProperty* data);

    /// The two characters backslash and "n" become a line break; a text that differs from
    /// the current one is laid out and composed at once.
    virtual void SetText(std::string const& text);
    /// Lays the text out and composes the image.
    virtual void Update();

    std::string const& GetText() const { return m_Text; }
    /// Takes effect at the next layout.
    void SetFont(Font* font);
    Font* GetFont() const { return m_Font; }
    bool GetAutoFitHeight() const { return m_AutoFitHeight; }
    void SetAutoFitHeight(bool fit) { m_AutoFitHeight = fit; }
    OrvVector<SmartPtr<TextLine> > const& GetLines() const { return m_Lines; }

    /// Reads the styled label's keys of a data node.
    void SetProperties(PropertyNode* node);

    /// Text from outside the data, a player's name or typed words, made fit to stand inside
    /// markup: it shows as written and starts no command, nor changes one around it. Every
    /// such text goes through here before it reaches a styled label.
    static std::string EscapeMarkup(std::string const& text);

    /// The layout state that the markup commands act on.
    float GetPenX() const { return m_PenX; }
    void SetPenX(float x) { m_PenX = x; }
    float GetPenY() const { return m_PenY; }
    void SetPenY(float y) { m_PenY = y; }
    float GetLineHeightCur() const { return m_LineHeightCur; }
    void SetLineHeightCur(float height) { m_LineHeightCur = height; }
    int GetWrapStyle() const { return m_WrapStyle; }
    void SetWrapStyle(int style) { m_WrapStyle = style; }
    int GetAlignH() const { return m_AlignH; }
    void SetAlignH(int align) { m_AlignH = align; }
    int GetAlignV() const { return m_AlignV; }
    void SetAlignV(int align) { m_AlignV = align; }
    OrvVector<std::pair<Color, int> >& GetColorStack() { return m_ColorStack; }
    OrvVector<SmartPtr<Font> >& GetFontStack() { return m_FontStack; }
    OrvVector<int>& GetWrapStack() { return m_WrapStack; }
    OrvVector<int>& GetAlignVStack() { return m_AlignVStack; }
    OrvVector<int>& GetAlignHStack() { return m_AlignHStack; }
    OrvVector<int>& GetTabStops() { return m_TabStops; }
    OrvVector<SmartPtr<Sprite> >& GetImages() { return m_Images; }
    /// Ends the current line: aligns its words and starts the next line below it.
    void NewLine();

    /// Layer numbers the markup may colour; a larger one colours nothing.
    static constexpr int MAX_COLOR_LAYER = 63;

private:
    struct ScanChar {
        unsigned long code;
        std::size_t from, to; // bytes of the scanned text; empty once an escape removed it
    };

    void CreateLineLabels();
    /// What a text left open carries over to the next one, without a pile of saved values.
    void SettleOpenCommands();
    void ScanText(StyleParser& parser);
    /// The index after the command that starts at the "[" at open.
    int ReadCommand(StyleParser& parser, int open);
    void AdvanceBySpace();
    void AddWord();
    /// Whether the word still has a text after fitting it into the line.
    void FitWord(Label& word, float width, float lineHeight);
    void TruncateWord(Label& word, float width, float lineHeight);
    void AvoidImages(Label& word, float width, float lineHeight);
    void PlaceAtPen(Label& word) const;
    /// The room that floating images leave right of the line's end.
    float FreeRoom() const;
    void AlignLine(float free);
    void RenderToImage();
    /// The places of the words' pictures, when every word has one at a whole place and none
    /// overlaps another: then the words can be drawn together into one picture.
    bool PlaceWordPictures(std::vector<Rectangle_t<float> >& pictures) const;
    /// Draws every word into the label's picture of the words, as each word's own picture
    /// would show it at its place.
    bool RenderWordsTogether(std::vector<Rectangle_t<float> > const& pictures, int width, int height);
    float FontLineHeight() const;

    OrvVector<std::pair<Color, int> > m_ColorStack;
    OrvVector<int> m_WrapStack;
    OrvVector<int> m_AlignVStack;
    OrvVector<int> m_AlignHStack;
    OrvVector<int> m_TabStops;
    OrvVector<SmartPtr<Font> > m_FontStack;
    OrvVector<SmartPtr<Sprite> > m_Images;
    OrvVector<SmartPtr<TextLine> > m_Lines;
    SmartPtr<Font> m_Font;
    float m_PenX = 0.0f;
    float m_PenY = 0.0f;
    float m_LineHeightCur = 0.0f;
    int m_AlignV = ALIGNV_TOP;
    int m_AlignH = ALIGNH_LEFT;
    int m_WrapStyle = TEXTWRAP_AUTOWIDTH;
    bool m_AutoFitHeight = true;
    UTF8String m_Text;
    int m_ScanPos = 0;
    int m_WordStart = 0;
    float m_NextLineHeight = 0.0f;
    float m_LineEnd = 0.0f;
    SmartPtr<TextLine> m_CurrentLine;
    /// Truncation cut the current line: every further word of it is dropped.
    bool m_LineCut = false;
    std::vector<ScanChar> m_Scan;
    /// Kept from one composition to the next: drawn over again, it costs no upload or read-back.
    SmartPtr<Image> m_WordsImage;
};

} // namespace Orv2
