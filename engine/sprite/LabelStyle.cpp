#include "engine/sprite/LabelStyle.h"

#include "engine/core/UTF8Iterator.h"
#include "engine/core/Utils.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceManager.h"
#include "engine/sprite/StyleParser.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("LabelStyle", &LabelStyle::OnData);

using Utils::KeywordIndex;

/// The width of a word label's image, known without drawing it.
float WordWidth(Label const& word)
{
    float const width = word.GetTextBounds().width;
    return width > 0.0f ? std::ceil(std::min(width, Label::MAX_IMAGE_SIDE)) : 0.0f;
}

float WordLineHeight(Label const& word)
{
    // Without a font a label reports a negative line height, which would move lines up.
    return std::max(word.GetLineHeight(), 0.0f);
}

bool Overlaps(Sprite const& image, float x, float y, float width, float height)
{
    return image.GetX() < x + width && x < image.GetX() + image.GetWidth() && image.GetY() < y + height &&
           y < image.GetY() + image.GetHeight();
}

bool IsContinuationByte(char c)
{
    unsigned char const byte = static_cast<unsigned char>(c);
    return byte >= 0x80 && byte <= 0xBF;
}

template <class T>
void KeepFirst(OrvVector<T>& stack)
{
    if (stack.size() > 1)
        stack.resize(1);
}

/// Where a word's own buffered picture would be drawn; false when it would have none.
bool WordPicture(Label const& word, Rectangle_t<float>& picture)
{
    Rectangle_t<float> const& bounds = word.GetTextBounds();
    if (!word.GetFont() || bounds.width <= 0.0f || !(bounds.height > 0.0f))
        return false;
    picture = Rectangle_t<float>(word.GetDestX(), word.GetDestY(), std::ceil(std::min(bounds.width, Label::MAX_IMAGE_SIDE)),
                                 std::ceil(std::min(bounds.height, Label::MAX_IMAGE_SIDE)));
    return true;
}

/// A side of the composed image: the label's, truncated, within 1 and the texture limit.
int TextureSide(float side, int limit)
{
    if (!(side >= 1.0f))
        return 1;
    return side >= static_cast<float>(limit) ? std::max(limit, 1) : static_cast<int>(side);
}

/// What goes under a word's glyphs: its background's colour without alpha keeps the glyphs'
/// edges clean when blended.
Color BackgroundWithoutAlpha(Label const& word)
{
    Color const background = word.GetBackgroundColor();
    return Color(0.0f, background.GetRed(), background.GetGreen(), background.GetBlue());
}

} // namespace

LabelStyle::LabelStyle(AbstractProperty* data) : Sprite(data)
{
    if (data)
        SetProperties(data->ToNode());
}

LabelStyle::LabelStyle(Font* font, float x, float y, float width, float height, eTextWrapStyle wrap)
    : Sprite(x, y, width, height), m_Font(font), m_WrapStyle(wrap), m_AutoFitHeight(false)
{
}

LabelStyle::~LabelStyle() = default;

BaseObject* LabelStyle::OnData(AbstractProperty* data)
{
    return new LabelStyle(data);
}

void LabelStyle::SetProperties(PropertyNode* node)
{
    if (node->HasProperty(PROP_FONT) && node->HasProperty(PROP_SECTION)) {
        ResourceManager* const resources = ResourceManager::g_Instance;
        BaseObject* const resource =
            resources ? resources->GetResource(node->GetPropString(PROP_FONT), node->GetPropString(PROP_SECTION))
                      : nullptr;
        SetFont(CheckCast<Font>(resource));
    }
    if (node->HasProperty(PROP_WRAPSTYLE))
        m_WrapStyle = KeywordIndex(node->GetPropString(PROP_WRAPSTYLE),
                                   {PROP_VAL_WRAPSTYLE_AUTO, PROP_VAL_WRAPSTYLE_WORD, PROP_VAL_WRAPSTYLE_TRUNCATE});
    if (node->HasProperty(PROP_ALIGNH))
        m_AlignH = KeywordIndex(node->GetPropString(PROP_ALIGNH), {PROP_VAL_LEFT, PROP_VAL_CENTER, PROP_VAL_RIGHT});
    if (node->HasProperty(PROP_AUTOFITHEIGHT))
        m_AutoFitHeight = node->GetValue(PROP_AUTOFITHEIGHT)->ToBoolean();
    if (node->HasProperty(PROP_TEXT))
        SetText(node->GetPropString(PROP_TEXT));
    else if (node->HasProperty(PROP_VALUE))
        SetText(node->GetPropString(PROP_VALUE));
    else if (node->HasProperty(PROP_TEXTID))
        SetText(BasicProperties::GetString(node->GetPropString(PROP_TEXTID)));
}

std::string LabelStyle::EscapeMarkup(std::string const& text)
{
    static char const replacement[] = "\xEF\xBF\xBD";
    std::string escaped;
    escaped.reserve(text.size() + 8);
    std::size_t i = 0;
    while (i < text.size()) {
        char const c = text[i];
        auto const length = static_cast<std::size_t>(UTF8String::GetNumBytesToAdd(static_cast<unsigned char>(c)));
        if (length > 1) {
            // The scanner takes as many bytes as a lead byte announces: a character cut short
            // would take a bracket or backslash along, of the text or of the markup after it.
            std::size_t whole = 1;
            while (whole < length && i + whole < text.size() && IsContinuationByte(text[i + whole]))
                ++whole;
            if (whole == length)
                escaped.append(text, i, length);
            else
                escaped += replacement;
            i += whole;
            continue;
        }
        if (c == '[')
            escaped += '\\';
        escaped += c;
        // The markup has no escape for a backslash itself: one right before an "n" would
        // become a line break, and one at the end would escape the command after the text.
        // A blank parts them; it shows as the space it is.
        if (c == '\\' && (i + 1 == text.size() || text[i + 1] == 'n'))
            escaped += ' ';
        ++i;
    }
    return escaped;
}

void LabelStyle::SetFont(Font* font)
{
    m_Font = font;
}

void LabelStyle::SetText(std::string const& text)
{
    std::string converted;
    std::size_t from = 0;
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", from)) {
        converted.append(text, from, at - from);
        converted += '\n';
        from = at + 2;
    }
    converted.append(text, from, std::string::npos);
    if (converted == static_cast<std::string const&>(m_Text))
        return;
    m_Text = UTF8String(converted);
    Update();
}

void LabelStyle::Update()
{
    CreateLineLabels();
    RenderToImage();
}

void LabelStyle::CreateLineLabels()
{
    SmartPtr<StyleParser> const parser(new StyleParser);
    m_PenX = m_PenY = m_LineHeightCur = 0.0f;
    m_ScanPos = m_WordStart = 0;
    m_NextLineHeight = 0.0f;
    // The last text's last word says nothing about this one.
    m_LineEnd = 0.0f;
    // Emptied here rather than by SetText, so that laying out again does not add them twice.
    m_Images.clear();
    for (SmartPtr<TextLine> const& line : m_Lines)
        line->clear();
    m_Lines.clear();
    m_CurrentLine = new TextLine;
    m_LineCut = false;

    ScanText(*parser);
    m_ScanPos = static_cast<int>(m_Scan.size());
    AddWord();
    NewLine();

    if (m_AutoFitHeight && m_LineEnd > GetWidth())
        SetWidth(m_LineEnd);
    SetHeight(std::max(GetHeight(), m_PenY + (m_Font ? m_Font->GetCharHeight() : 0.0f)));
    if (!(GetHeight() > 0.0f))
        SetHeight(1.0f);
    if (!(GetWidth() > 0.0f))
        SetWidth(1.0f);
    SettleOpenCommands();
    m_CurrentLine = nullptr;
    m_Scan.clear();
}

void LabelStyle::SettleOpenCommands()
{
    // A font the resources lack is closed with its text: left open, it would leave the label
    // without a font for every later text.
    while (!m_Font && !m_FontStack.empty()) {
        m_Font = m_FontStack.back();
        m_FontStack.pop_back();
    }
    // A label that gets a new text now and then must not keep a saved value for every command
    // any text left open: the values in force carry over, and one close returns to the ones the
    // label had before the first command left open.
    KeepFirst(m_FontStack);
    KeepFirst(m_WrapStack);
    KeepFirst(m_AlignHStack);
    KeepFirst(m_AlignVStack);
    // The colour in force is the top of its stack; below it lie only colours to return to.
    if (m_ColorStack.size() > 1)
        m_ColorStack.erase(m_ColorStack.begin(), m_ColorStack.end() - 1);
}

void LabelStyle::ScanText(StyleParser& parser)
{
    m_Scan.clear();
    for (UTF8Iterator it(m_Text, 0); it.IsValid(); it.Next()) {
        auto const from = static_cast<std::size_t>(it.GetBytePosition());
        m_Scan.push_back({it.Current(), from, from + static_cast<std::size_t>(it.GetNumBytesToAdd())});
    }
    std::size_t const size = static_cast<std::string const&>(m_Text).size();
    for (ScanChar& c : m_Scan)
        c.to = std::min(c.to, size);

    int const count = static_cast<int>(m_Scan.size());
    for (m_ScanPos = 0; m_ScanPos < count; ++m_ScanPos) {
        unsigned long const c = m_Scan[static_cast<std::size_t>(m_ScanPos)].code;
        if (Utils::IsNewLine(c)) {
            AddWord();
            NewLine();
        } else if (Utils::IsWhitespace(c)) {
            AddWord();
            AdvanceBySpace();
        } else if (c == '[') {
            ScanChar& before = m_Scan[static_cast<std::size_t>(std::max(m_ScanPos - 1, 0))];
            if (m_ScanPos > 0 && before.code == '\\' && before.to > before.from) {
                before.to = before.from;
                continue;
            }
            AddWord();
            m_WordStart = ReadCommand(parser, m_ScanPos);
            m_ScanPos = m_WordStart - 1;
        }
    }
}

int LabelStyle::ReadCommand(StyleParser& parser, int open)
{
    std::string const& bytes = m_Text;
    int const count = static_cast<int>(m_Scan.size());
    auto const at = [&](int index) {
        return index < count ? m_Scan[static_cast<std::size_t>(index)].from : bytes.size();
    };
    int end = open + 1;
    while (end < count && m_Scan[static_cast<std::size_t>(end)].code != ']' &&
           m_Scan[static_cast<std::size_t>(end)].code != '=')
        ++end;
    std::string const name = bytes.substr(at(open + 1), at(end) - at(open + 1));
    std::string argument;
    if (end < count && m_Scan[static_cast<std::size_t>(end)].code == '=') {
        int const first = end + 1;
        end = first;
        while (end < count && m_Scan[static_cast<std::size_t>(end)].code != ']')
            ++end;
        argument = bytes.substr(at(first), at(end) - at(first));
    }
    int const resume = std::min(end + 1, count);
    parser.DoCommand(name, argument, this);
    return resume;
}

void LabelStyle::AdvanceBySpace()
{
    if (m_PenX == 0.0f || !m_Font)
        return;
    m_PenX += m_Font->GetStringWidth(UTF8String(" "), 0.0f, FONTWIDTH_CARET, 0, -1) - 2.0f * m_Font->GetPadding();
}

void LabelStyle::AddWord()
{
    std::string text;
    for (int i = m_WordStart; i < m_ScanPos; ++i) {
        ScanChar const& c = m_Scan[static_cast<std::size_t>(i)];
        text.append(static_cast<std::string const&>(m_Text), c.from, c.to - c.from);
    }
    if (text.empty()) {
        m_WordStart = m_ScanPos + 1;
        return;
    }
    SmartPtr<Label> const word(new Label(m_Font, m_PenX, m_PenY, 0.0f, 0.0f, TEXTWRAP_AUTOWIDTH));
    word->SetText(text);
    word->SetAlignV(static_cast<eAlignV>(m_AlignV));
    if (!m_ColorStack.empty()) {
        std::pair<Color, int> const& top = m_ColorStack.back();
        // A layer number from the markup sizes the label's colour list.
        if (top.second >= 0 && top.second <= MAX_COLOR_LAYER)
            word->SetLayerColor(top.first, top.second);
    }
    word->Update();
    float const lineHeight = WordLineHeight(*word);
    FitWord(*word, WordWidth(*word), lineHeight);
    word->Update();
    AvoidImages(*word, WordWidth(*word), lineHeight);
    if (!word->GetText().empty()) {
        word->Update();
        float const width = WordWidth(*word);
        m_CurrentLine->push_back(word);
        m_LineEnd = m_PenX + width;
        m_LineHeightCur = std::max(m_LineHeightCur, lineHeight);
        m_PenX += width;
    }
    m_WordStart = m_ScanPos + 1;
}

void LabelStyle::FitWord(Label& word, float width, float lineHeight)
{
    float const room = GetWidth();
    switch (m_WrapStyle) {
    case TEXTWRAP_WORDWRAP:
        if (m_PenX + width > room) {
            if (m_PenX == 0.0f || width > room) {
                word.SetText(std::string());
            } else {
                m_NextLineHeight = lineHeight;
                NewLine();
                PlaceAtPen(word);
            }
        }
        break;
    case TEXTWRAP_TRUNCATE:
        TruncateWord(word, width, lineHeight);
        break;
    default:
        m_NextLineHeight = lineHeight;
        break;
    }
}

void LabelStyle::TruncateWord(Label& word, float width, float lineHeight)
{
    m_NextLineHeight = lineHeight;
    float const room = GetWidth();
    if (m_LineCut) {
        word.SetText(std::string());
        return;
    }
    if (!(m_PenX + width > room))
        return;
    if (!(room > m_LineEnd)) {
        word.SetText(std::string());
        return;
    }
    UTF8String const text(word.GetText());
    word.SetText(text.SubString(0, 1) + Label::g_DotDotDotString);
    word.Update();
    if (m_PenX + WordWidth(word) > room) {
        word.SetText(std::string());
        if (!m_CurrentLine->empty()) {
            Label& last = *m_CurrentLine->back();
            UTF8String const lastText(last.GetText());
            int const length = lastText.Length();
            last.SetText((length > 3 ? lastText.SubString(0, length - 3) : lastText.SubString(0, 1)) +
                         Label::g_DotDotDotString);
            last.Update();
            m_LineEnd = last.GetX() + WordWidth(last);
        }
    }
    // The cut is a state of the line, not a far-away pen: a pen beyond the label would
    // count in the line's width, which alignment and the composed image's size go by.
    m_LineCut = true;
}

void LabelStyle::AvoidImages(Label& word, float width, float lineHeight)
{
    bool moved = true;
    while (moved && !word.GetText().empty()) {
        moved = false;
        for (SmartPtr<Sprite> const& image : m_Images) {
            if (!Overlaps(*image, word.GetX(), word.GetY(), width, lineHeight))
                continue;
            moved = true;
            m_PenX = image->GetX() + image->GetWidth() + 1.0f;
            word.SetX(std::floor(m_PenX));
            if (m_WrapStyle != TEXTWRAP_WORDWRAP || !(m_PenX + width > GetWidth()))
                continue;
            float const top = m_PenY;
            if (m_PenX != 0.0f && !(width > GetWidth())) {
                m_NextLineHeight = lineHeight;
                NewLine();
                PlaceAtPen(word);
                // A line that does not move down would meet the same image for ever.
                if (m_PenY >= top + 1.0f)
                    continue;
            }
            word.SetText(std::string());
            break;
        }
    }
}

void LabelStyle::PlaceAtPen(Label& word) const
{
    word.SetX(std::floor(m_PenX));
    word.SetY(std::floor(m_PenY));
}

float LabelStyle::FreeRoom() const
{
    double free = static_cast<double>(GetWidth()) - m_LineEnd;
    for (;;) {
        double narrowed = 0.0;
        double margin = std::numeric_limits<double>::infinity();
        for (SmartPtr<Sprite> const& image : m_Images) {
            double const x = image->GetX();
            double const width = image->GetWidth();
            if (!(m_LineEnd < x + width && m_PenY < image->GetY() + image->GetHeight() && x < m_LineEnd + free &&
                  image->GetY() < m_PenY + m_LineHeightCur))
                continue;
            margin = std::min(margin, m_LineEnd + free - x);
            double const before = free;
            free = std::max(free - width, 0.0);
            narrowed += before - free;
        }
        if (!(narrowed > 0.0))
            break;
        // The passes after this one repeat it until an image leaves the room or the room runs
        // out; taking them at once spares a wide label with a narrow image millions of passes.
        double const repeats = std::min(std::ceil(margin / narrowed) - 1.0, std::floor(free / narrowed));
        if (repeats > 0.0)
            free -= repeats * narrowed;
    }
    return static_cast<float>(free);
}

void LabelStyle::AlignLine(float free)
{
    for (SmartPtr<Label> const& word : *m_CurrentLine) {
        if (m_AlignH == ALIGNH_CENTER)
            word->SetX(std::floor(word->GetX() + free * 0.5f));
        else if (m_AlignH == ALIGNH_RIGHT && free > 0.0f)
            word->SetX(std::floor(word->GetX() + free));
    }
}

void LabelStyle::NewLine()
{
    // Lines exist only while a text is being laid out.
    if (!m_CurrentLine)
        return;
    AlignLine(FreeRoom());
    m_Lines.push_back(m_CurrentLine);
    if (m_LineHeightCur == 0.0f && m_Font)
        m_PenY += m_Font->GetLineHeight();
    else
        m_PenY += m_LineHeightCur;
    m_PenX = 0.0f;
    m_LineHeightCur = m_NextLineHeight;
    m_CurrentLine = new TextLine;
    m_LineCut = false;
    if (m_AutoFitHeight) {
        if (m_PenY > GetHeight())
            SetHeight(m_PenY);
        if (m_LineEnd > GetWidth())
            SetWidth(m_LineEnd);
    }
}

void LabelStyle::RenderToImage()
{
    Renderer* const renderer = Renderer::g_Instance;
    if (!renderer)
        return;
    // A width from the markup may be far beyond what a texture can hold; a refused size
    // would leave the label without any image.
    int const width = TextureSide(GetWidth(), renderer->GetMaxTextureWidth());
    int const height = TextureSide(GetHeight(), renderer->GetMaxTextureHeight());
    SmartPtr<Image> const image(renderer->CreateImageUnmanaged(width, height, true, 1, 1));
    if (image->GetFrameCount() == 0) {
        SetImage(nullptr);
        return;
    }
    SetImage(image);
    std::vector<Rectangle_t<float> > pictures;
    bool const together = PlaceWordPictures(pictures) && RenderWordsTogether(pictures, width, height);
    if (!together)
        m_WordsImage = nullptr;
    SmartPtr<Graphics> const graphics(image->CreateGraphics());
    if (!graphics->BeginBatch())
        return;
    graphics->SetColorAndAlpha(Color(0.0f, 0.0f, 0.0f, 0.0f));
    graphics->Clear();
    graphics->SetBlendMode(BLENDMODE_REPLACE_OPAQUE);
    for (SmartPtr<TextLine> const& line : m_Lines) {
        for (SmartPtr<Label> const& word : *line) {
            graphics->SetColorAndAlpha(BackgroundWithoutAlpha(*word));
            graphics->FillRect(Rectangle_t<float>(word->GetX(), word->GetY(), word->GetWidth(), word->GetHeight()));
        }
    }
    if (together) {
        SmartPtr<Sprite> const words(new Sprite(0.0f, 0.0f, 0.0f, 0.0f));
        words->SetImage(m_WordsImage);
        graphics->SetSettings(*words);
        graphics->SetBlendMode(BLENDMODE_ALPHA_MAX);
        graphics->Draw();
    } else {
        for (SmartPtr<TextLine> const& line : m_Lines) {
            for (SmartPtr<Label> const& word : *line) {
                word->SetBufferImage(true);
                word->Update();
                graphics->SetSettings(*word);
                graphics->SetBlendMode(BLENDMODE_ALPHA_MAX);
                graphics->Draw();
            }
        }
    }
    for (SmartPtr<Sprite> const& picture : m_Images) {
        graphics->SetSettings(*picture);
        graphics->SetBlendMode(BLENDMODE_ALPHA_MAX);
        graphics->Draw();
    }
    graphics->EndBatch();
}

bool LabelStyle::PlaceWordPictures(std::vector<Rectangle_t<float> >& pictures) const
{
    // Where two pictures overlap, the later one is blended over the earlier one's result. Words
    // go left to right along a line, and lines downwards: pictures that keep to that order
    // without touching, in lines that keep below every earlier line, cannot overlap.
    float linesBottom = -std::numeric_limits<float>::infinity();
    for (SmartPtr<TextLine> const& line : m_Lines) {
        float lineTop = std::numeric_limits<float>::infinity();
        float lineBottom = linesBottom;
        float lineEnd = -std::numeric_limits<float>::infinity();
        for (SmartPtr<Label> const& word : *line) {
            word->Update();
            Rectangle_t<float> picture;
            // Only whole places sample a word's picture texel for texel, as drawing it in place does.
            if (!WordPicture(*word, picture) || picture.x != std::floor(picture.x) ||
                picture.y != std::floor(picture.y) || picture.x < lineEnd)
                return false;
            lineEnd = picture.x + picture.width;
            lineTop = std::min(lineTop, picture.y);
            lineBottom = std::max(lineBottom, picture.y + picture.height);
            pictures.push_back(picture);
        }
        if (lineTop < linesBottom)
            return false;
        linesBottom = lineBottom;
    }
    return true;
}

bool LabelStyle::RenderWordsTogether(std::vector<Rectangle_t<float> > const& pictures, int width, int height)
{
    // Only as large as the words reach, which a label far wider than its text needs.
    float right = 1.0f;
    float bottom = 1.0f;
    for (Rectangle_t<float> const& picture : pictures) {
        right = std::max(right, picture.x + picture.width);
        bottom = std::max(bottom, picture.y + picture.height);
    }
    // Capped while still a float: a label sized by its data may reach past what int holds.
    int const reachX = static_cast<int>(std::min(std::ceil(right), static_cast<float>(width)));
    int const reachY = static_cast<int>(std::min(std::ceil(bottom), static_cast<float>(height)));
    ImageFrame const* const frame = m_WordsImage ? m_WordsImage->GetFrame(0) : nullptr;
    if (!frame || frame->GetWidth() < reachX || frame->GetHeight() < reachY || frame->GetWidth() > 2 * reachX ||
        frame->GetHeight() > 2 * reachY) {
        m_WordsImage = Renderer::g_Instance->CreateImageUnmanaged(reachX, reachY, true, 1, 1);
        if (m_WordsImage->GetFrameCount() == 0)
            return false;
    }
    SmartPtr<Graphics> const graphics(m_WordsImage->CreateGraphics());
    if (!graphics->BeginBatch())
        return false;
    // Outside the words the picture is left transparent, which blends into nothing. Inside,
    // each word gets what its own picture would hold: its background without alpha, then its
    // glyphs cut to the picture's bounds. As no two pictures overlap, all the backgrounds go
    // first, so that the draws of one kind share their state and go to the driver together.
    std::size_t next = 0;
    graphics->SetBlendMode(BLENDMODE_REPLACE_OPAQUE);
    for (SmartPtr<TextLine> const& line : m_Lines) {
        for (SmartPtr<Label> const& word : *line) {
            graphics->SetColorAndAlpha(BackgroundWithoutAlpha(*word));
            graphics->FillRect(pictures[next++]);
        }
    }
    next = 0;
    for (SmartPtr<TextLine> const& line : m_Lines) {
        for (SmartPtr<Label> const& word : *line) {
            graphics->PushClipPolygon(PolygonF(pictures[next++]));
            word->RenderText(graphics);
            graphics->GetClipStack().pop_back();
        }
    }
    return graphics->EndBatch();
}

} // namespace Orv2
