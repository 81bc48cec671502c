#pragma once
// The font that cairo draws captions with (button labels, contact-sheet names), opened
// straight from its file through FreeType: no font configuration of the machine takes part,
// so the pictures come out the same everywhere.

typedef struct _cairo_font_face cairo_font_face_t;

namespace Varnel5Content {

class CaptionFont {
public:
    /// The font file's source as FontFilePath takes it, and its Debian package.
    static char const* const SOURCE;
    static char const* const PACKAGE;
    /// The flowing script of titles, and its package.
    static char const* const TITLE_SOURCE;
    static char const* const TITLE_PACKAGE;

    CaptionFont();
    /// The face of another font file, as FontFilePath takes it.
    explicit CaptionFont(char const* source);
    ~CaptionFont();
    CaptionFont(CaptionFont const&) = delete;
    CaptionFont& operator=(CaptionFont const&) = delete;

    /// Null when the font file can't be opened.
    cairo_font_face_t* Face() const { return m_Face; }

private:
    cairo_font_face_t* m_Face = nullptr;
};

} // namespace Varnel5Content
