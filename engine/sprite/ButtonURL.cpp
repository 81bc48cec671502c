/*
 * Adds a web address to the button: the callback slot's ExecuteMethod is overridden to open it,
 * and an optional picture is loaded while the button is constructed.
 */
#include "engine/sprite/ButtonURL.h"

#include "engine/core/Platform.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/ResourceImage.h"

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("ButtonURL", &ButtonURL::OnData);

constexpr int FILE_FRAME_COUNT = 4;
constexpr int FILE_COLUMN_COUNT = 1;

} // namespace

ButtonURL::ButtonURL(AbstractProperty* description) : Button(description)
{
    PropertyNode* const node = description ? description->ToNode() : nullptr;
    if (!node)
        return;
    if (node->HasProperty(PROP_URL))
        m_URL = node->GetPropString(PROP_URL);
    if (node->HasProperty(PROP_FILE))
        LoadImageFile(node->GetPropString(PROP_FILE));
}

BaseObject* ButtonURL::OnData(AbstractProperty* data)
{
    return new ButtonURL(data);
}

void ButtonURL::LoadImageFile(std::string const& file)
{
    // The resource only serves this one load; the button keeps the image, not the resource.
    SmartPtr<ResourceImage> const resource(new ResourceImage(file, "", FILE_FRAME_COUNT, FILE_COLUMN_COUNT, false));
    resource->Load();
    // A failed load leaves the image that the sprite's own keys may have set.
    if (resource->GetError() != RESOURCEERROR_NONE)
        return;
    // SetImage also picks the frame for the state, so a button described as disabled shows frame 3
    // of the four at once.
    if (Image* const image = resource->GetImage())
        SetImage(image);
}

void ButtonURL::ExecuteMethod(BaseObject* sender)
{
    Platform::OpenInBrowser(m_URL);
    // The function is optional here, so an address alone is enough.
    if (GetMethod())
        iGuiMethod::ExecuteMethod(sender);
}

} // namespace Orv2
