/*
 * Loads the fonts of the generated data through the resource manager and checks glyphs, widths and
 * kerning. The first test walks the entries of the section file, so a font added there is covered
 * without a change here, while the second asks for one font by its id. The fixture clears the
 * diagnostics before each test, so those printed on a failure belong to that test.
 */
#include "tests/content/GeneratedData.h"

#include "engine/graphics/FontBitmap.h"
#include "engine/graphics/FontBitmapChar.h"
#include "engine/graphics/FontLayer.h"
#include "engine/io/ResourceFont.h"
#include "engine/io/ResourceSection.h"

using ContentTest::GeneratedData;

namespace {

/// Beyond the highest code the fonts hold.
unsigned long const LAST_CODE = 0x2200;

} // namespace

TEST_F(GeneratedData, EveryFontLoadsWithEveryGlyphInsideEachOfItsLayers)
{
    int fonts = 0;
    for (auto const& entry : ContentTest::ReadEntries()) {
        if (entry.type != "Font")
            continue;
        ++fonts;
        auto* const resource =
            Orv2::CheckCast<Orv2::ResourceFont>(manager->GetSection(entry.section)->GetResource(entry.id));
        ASSERT_NE(resource, nullptr) << entry.id;
        auto* const font = static_cast<Orv2::FontBitmap*>(manager->GetResource(entry.id, entry.section));
        ASSERT_NE(font, nullptr) << entry.id << Diagnostics();
        EXPECT_EQ(resource->GetError(), Orv2::RESOURCEERROR_NONE) << entry.id << Diagnostics();
        ASSERT_GE(font->GetLayerCount(), 1) << entry.id;
        int glyphs = 0;
        // Codes 0 to 0x21FF are tried. A code without a glyph is no failure, as fonts have gaps.
        for (unsigned long c = 0; c < LAST_CODE; ++c) {
            Orv2::FontBitmapChar const* const glyph = font->FindGlyph(c);
            if (!glyph)
                continue;
            ++glyphs;
            for (int layer = 0; layer < font->GetLayerCount(); ++layer)
                EXPECT_TRUE(glyph->FitsLayer(font->GetLayer(layer))) << entry.id << " U+" << std::hex << c
                                                                      << " layer " << layer;
        }
        // A font that loaded without glyphs would pass the loop above unchecked.
        EXPECT_GT(glyphs, 150) << entry.id;
        // A, z, 0, é, ß, the euro sign, an opening double quote and the apostrophe.
        for (unsigned long const c : {0x41ul, 0x7Aul, 0x30ul, 0xE9ul, 0xDFul, 0x20ACul, 0x201Cul, 0x2019ul})
            EXPECT_TRUE(font->HasCharacter(c)) << entry.id << " U+" << std::hex << c;
        // The strings differ only by the space, so the strict comparison needs it to add width.
        EXPECT_GT(font->GetStringWidth(Orv2::UTF8String("A word"), 0, Orv2::eFontWidth(0), 0, -1),
                  font->GetStringWidth(Orv2::UTF8String("Aword"), 0, Orv2::eFontWidth(0), 0, -1))
            << entry.id << ": a space has a width";
    }
    // With no font listed, the loop would check nothing and still pass.
    EXPECT_GT(fonts, 0);
}

TEST_F(GeneratedData, KerningPairsOfTheSourceFontReachTheEngine)
{
    // The source font's table pulls V towards A, and leaves A and B apart.
    auto* const font = static_cast<Orv2::FontBitmap*>(manager->GetResource("FontBody", "default"));
    ASSERT_NE(font, nullptr) << Diagnostics();
    ASSERT_NE(font->FindGlyph('A'), nullptr);
    EXPECT_LT(font->FindGlyph('A')->GetKerning('V'), 0.0f);
    EXPECT_EQ(font->FindGlyph('A')->GetKerning('B'), 0.0f);
}
