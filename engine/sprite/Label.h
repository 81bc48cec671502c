#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/FontDrawSettings.h"
#include "engine/math/Rectangle.h"
#include "engine/sprite/Sprite.h"

#include <string>

struct lua_State;

namespace Orv2 {

/// Data keywords "autowidth", "wordwrap", "truncate"; -1 for an unknown keyword.
enum eTextWrapStyle : int { TEXTWRAP_AUTOWIDTH = 0, TEXTWRAP_WORDWRAP = 1, TEXTWRAP_TRUNCATE = 2 };
/// Data keywords "left", "center", "right"; -1 for an unknown keyword.
enum eAlignH : int { ALIGNH_LEFT = 0, ALIGNH_CENTER = 1, ALIGNH_RIGHT = 2 };
/// Data keywords "top", "center", "baseline", "bottom".
enum eAlignV : int { ALIGNV_TOP = 0, ALIGNV_CENTER = 1, ALIGNV_BASELINE = 2, ALIGNV_BOTTOM = 3 };
/// Data keywords "offset", "none"; -1 for an unknown keyword, which acts as none.
enum ePaddingStyle : int { PADDING_OFFSET = 0, PADDING_NONE = 1 };

/// A sprite showing a UTF-8 text in a bitmap font. Every change marks the layout dirty;
/// the next Update lays the text out again, so text that stays the same costs no layout.
/// With a buffered image the text is drawn once into an image of the label's own.
class Label : public Sprite {
    ORV_RTTI("Label", &Sprite::rtti)
public:
    static UTF8String const g_NewLine;
    static UTF8String const g_DotDotDotString;
    static UTF8String const g_EllipsisString;
    /// The side of the largest image a label lays its text out into.
    static constexpr float MAX_IMAGE_SIDE = 1024.0f;
    /// More colour layers than any font draws.
    static constexpr int MAX_LAYERS = 64;

    /// The sprite keys, then the label keys; null gives an empty label.
    explicit Label(AbstractProperty* data);
    Label(Font* font, float x, float y, float width, float height, eTextWrapStyle wrap);
    Label(Label const&) = delete;
    Label& operator=(Label const&) = delete;
    ~Label() override;

    /// Factory function of the type name "Label".
    static BaseObject* OnData(AbstractProperty* data);

    /// The sprite's text followed by the text in double quotes and "; ".
    std::string ToString() const override;
    std::string ToStringShort() const override;

    void Render(Graphics* graphics) override;
    /// The node position moved by the padding offset.
    float GetDestX() const override;
    float GetDestY() const override;
    void SetAnchorPoint(float x, float y) override;
    void SetAnchorPoint(AnchorPoint const& anchor) override;
    void SetAnchorPoint(eAnchorPoint type) override;

    /// Labels keep no vertical alignment.
    virtual eAlignV GetAlignV() const { return ALIGNV_TOP; }
    virtual eAlignH GetAlignH() const { return m_AlignH; }
    virtual void SetAlignV(eAlignV) {}
    virtual void SetAlignH(eAlignH align);
    /// x, y: the padding offset from the node position; w: the widest line; h: the block's height.
    virtual Rectangle_t<float> const& GetTextBounds() const { return m_TextBounds; }
    /// The two characters backslash and "n" become a line break.
    virtual void SetText(std::string const& text);
    /// The text as it stands, a backslash and "n" included: for what a player typed.
    void SetPlainText(std::string const& text);
    /// The text as SetText shows it: each backslash and "n" a line break.
    static std::string WithLineBreaks(std::string const& text);
    virtual std::string const& GetText() const { return m_Text; }
    virtual void SetMaxWidth(float width);
    virtual float GetMaxWidth() const { return m_MaxWidth; }
    virtual void SetMaxHeight(float height);
    virtual float GetMaxHeight() const { return m_MaxHeight; }
    virtual void SetFont(Font* font);
    virtual Font* GetFont() const { return m_Font; }
    /// Takes red, green and blue only; the entry keeps its alpha. A layer outside
    /// 0 .. MAX_LAYERS - 1 is ignored.
    virtual void SetLayerColor(Color const& color, int layer);
    virtual void SetWrapStyle(eTextWrapStyle style);
    virtual eTextWrapStyle GetWrapStyle() const { return m_WrapStyle; }
    /// Lays the text out when something changed since the last time.
    virtual void Update();
    /// Draws the laid-out text at the label's place into graphics, blended as into the label's
    /// own buffered image, without making one.
    void RenderText(Graphics* graphics);
    /// The sprite's modifiers of the description, then for a "text" (a text or a number) a
    /// modifier that sets it at its first tick, made last so the next step waits for it.
    Modifier* AddLuaAnimation(lua_State* state, int duration) override;

    /// Grows the colour list to layer + 1 entries with black first. A layer outside
    /// 0 .. MAX_LAYERS - 1 reads as black and grows nothing: layer numbers come from data.
    Color const& GetLayerColor(int layer);
    void ReserveNumColors(int count);
    /// The font's line height while the label's own is negative.
    float GetLineHeight() const;
    void SetLineHeight(float height);
    void SetExtraCharSpacing(float spacing);
    float GetExtraCharSpacing() const { return m_DrawSettings.extraSpacing; }
    void SetPaddingStyle(ePaddingStyle style);
    ePaddingStyle GetPaddingStyle() const { return m_PaddingStyle; }
    void SetAutoFitHeight(bool fit);
    bool GetAutoFitHeight() const { return m_AutoFitHeight; }
    void SetBufferImage(bool buffer);
    bool GetBufferImage() const { return m_BufferImage; }
    bool IsLayoutDirty() const { return m_LayoutDirty; }
    /// 0 without a font.
    float GetStringWidth(std::string const& text, eFontWidth kind, int first, int count) const;
    Color GetBackgroundColor() const;
    float GetMaxStringWidth() const;
    OrvVector<FontLine> const& GetLines() const { return m_DrawSettings.lines; }

    /// Reads the label keys of a data node.
    void SetProperties(PropertyNode* node);

private:
    void Init();
    void UpdatePositions();
    void SplitString(OrvVector<FontLine>& lines) const;
    void StringFitWordWrap(OrvVector<FontLine>& lines) const;
    void StringFitTruncate(OrvVector<FontLine>& lines) const;
    /// The layout width of a whole line.
    float MeasureLine(UTF8String const& text) const;
    void GetLinePositions();
    /// Whether there is something to show.
    bool BufferImage();
    void SplitParagraphs(OrvVector<UTF8String>& out) const;
    void MarkDirty() { m_LayoutDirty = true; }

    FontDrawSettings m_DrawSettings;
    bool m_LayoutDirty = true;
    SmartPtr<Font> m_Font;
    UTF8String m_Text;
    Rectangle_t<float> m_TextBounds{0.0f, 0.0f, 0.0f, 0.0f};
    eTextWrapStyle m_WrapStyle = TEXTWRAP_AUTOWIDTH;
    eAlignH m_AlignH = ALIGNH_LEFT;
    ePaddingStyle m_PaddingStyle = PADDING_OFFSET;
    bool m_AutoFitHeight = true;
    bool m_BufferImage = false;
    float m_MaxWidth = 0.0f;
    float m_MaxHeight = 0.0f;
    float m_LineHeight = -1.0f;
};

/// The argument check of the label's script methods: argument index must hold a label.
Label* checkLabel(lua_State* state, int index);

} // namespace Orv2
