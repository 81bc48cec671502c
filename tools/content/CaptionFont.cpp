#include "tools/content/CaptionFont.h"

#include "tools/content/Fonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace Varnel5Content {

namespace {

// One FreeType library serves every caption font, and its faces are opened and closed on
// any generator's thread: FreeType wants those calls on one library one at a time.
std::mutex g_FreeTypeMutex;

} // namespace

char const* const CaptionFont::SOURCE = "dejavu/DejaVuSans-Bold.ttf";
char const* const CaptionFont::PACKAGE = "fonts-dejavu-core";
char const* const CaptionFont::TITLE_SOURCE = "lobster/lobster.otf";
char const* const CaptionFont::TITLE_PACKAGE = "fonts-lobster";

CaptionFont::CaptionFont() : CaptionFont(SOURCE) {}

CaptionFont::CaptionFont(char const* source)
{
    // Cairo keeps font faces in a cache for the life of the process, so the FreeType
    // library they come from is never closed; the face goes with cairo's font face.
    static FT_Library const freeType = [] {
        FT_Library library = nullptr;
        return FT_Init_FreeType(&library) == 0 ? library : nullptr;
    }();
    FT_Face face = nullptr;
    {
        std::lock_guard<std::mutex> const lock(g_FreeTypeMutex);
        if (!freeType || FT_New_Face(freeType, FontFilePath(source).c_str(), 0, &face) != 0) {
            return;
        }
    }
    m_Face = cairo_ft_font_face_create_for_ft_face(face, 0);
    static cairo_user_data_key_t faceKey;
    auto const done = [](void* owned) {
        std::lock_guard<std::mutex> const lock(g_FreeTypeMutex);
        FT_Done_Face(static_cast<FT_Face>(owned));
    };
    if (cairo_font_face_set_user_data(m_Face, &faceKey, face, done) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(m_Face);
        done(face);
        m_Face = nullptr;
    }
}

CaptionFont::~CaptionFont()
{
    if (m_Face) {
        cairo_font_face_destroy(m_Face);
    }
}

} // namespace Varnel5Content
