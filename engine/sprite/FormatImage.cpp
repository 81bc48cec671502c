/*
 * Turns an image tag into a sprite in the label's image list. The sprite starts at the pen;
 * placement may then replace its x, and wrap decides how the pen and the line height make room for
 * it.
 */
#include "engine/sprite/FormatImage.h"

#include "engine/graphics/Image.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/ResourceManager.h"
#include "engine/sprite/LabelStyle.h"

#include <algorithm>

namespace Orv2 {

namespace {

char const VAL_NONE[] = "none";
char const VAL_SINGLE[] = "single";

/// The four comma-separated fields of the argument; the id only when a comma follows it.
struct ImageFields {
    explicit ImageFields(std::string const& argument)
    {
        std::string* const fields[] = {&id, &section, &placement, &wrap};
        std::string::size_type from = 0;
        for (std::string* const field : fields) {
            // "a,b,left" gives id "a", section "b" and placement "left", and leaves wrap empty.
            std::string::size_type const comma = argument.find(',', from);
            if (field != &id || comma != std::string::npos)
                *field = argument.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
    }

    std::string id, section, placement, wrap;
};

} // namespace

FormatImage::FormatImage()
{
    AddCommand("image");
}

void FormatImage::DoCommand(int, std::string argument, LabelStyle* label)
{
    ImageFields const fields(argument);
    ResourceManager* const resources = ResourceManager::g_Instance;
    Image* const image = resources ? resources->GetImage(fields.id, fields.section) : nullptr;
    if (!image)
        return;
    SmartPtr<Sprite> const sprite(new Sprite(label->GetPenX(), label->GetPenY(), image));
    float const width = sprite->GetWidth();
    float const height = sprite->GetHeight();
    // An unknown or empty placement keeps the pen's x. Centring a 50 wide image in a label 200
    // wide gives 75.
    if (fields.placement == PROP_VAL_LEFT)
        sprite->SetX(0.0f);
    else if (fields.placement == PROP_VAL_CENTER)
        sprite->SetX((label->GetWidth() - width) * 0.5f);
    else if (fields.placement == PROP_VAL_RIGHT)
        sprite->SetX(label->GetWidth() - width);

    // The image gets rows of its own: a started line is ended first, then the pen moves below the
    // image.
    if (fields.wrap == VAL_NONE) {
        if (label->GetPenX() != 0.0f)
            label->NewLine();
        sprite->SetY(label->GetPenY());
        label->SetPenY(label->GetPenY() + height);
    } else if (fields.wrap == VAL_SINGLE) {
        // The image shares the current line, which becomes at least as high as the image.
        sprite->SetY(label->GetPenY());
        label->SetLineHeightCur(std::max(label->GetLineHeightCur(), height));
    }
    label->GetImages().push_back(sprite);
    if (height > label->GetHeight())
        label->SetHeight(height);
}

} // namespace Orv2
