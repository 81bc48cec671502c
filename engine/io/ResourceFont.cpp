#include "engine/io/ResourceFont.h"

#include "engine/core/Platform.h"
#include "engine/graphics/FontLayer.h"
#include "engine/graphics/Image.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceImage.h"

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("Font", &ResourceFont::OnData);

/// A layer file named by the description, within the description's folder: a
/// leading "/" in the data does not make the name absolute, and a description
/// at the top of the data finds its layers beside it.
std::string LayerPath(std::string const& folder, std::string name)
{
    name = MakeValidPath(name);
    while (!name.empty() && name.front() == '/')
        name.erase(0, 1);
    if (name.empty() || folder.empty())
        return name;
    return folder + "/" + name;
}

/// The data keyword of an archive type; null for the current type.
char const* ArchiveKeyword(BitFlags_t<eArchiveType> type)
{
    switch (type.GetValue()) {
    case 0:
        return PROP_VAL_ARCHIVE_FILE;
    case ARCHIVETYPE_ZIP:
        return PROP_VAL_ARCHIVE_ZIP;
    case ARCHIVETYPE_ENCRYPT:
        return PROP_VAL_ARCHIVE_FILEENCRYPT;
    case ARCHIVETYPE_ZIP | ARCHIVETYPE_ENCRYPT:
        return PROP_VAL_ARCHIVE_ZIPENCRYPT;
    default:
        return nullptr;
    }
}

/// The type the font's files are read with. Without a data archive in force,
/// data files are loose and plain whatever the resource says, as they are for
/// the layer images, so that a font is read from one place.
BitFlags_t<eArchiveType> ReadType(BitFlags_t<eArchiveType> own)
{
    if (FileArchive::g_CurrentArchiveType == 0)
        return BitFlags_t<eArchiveType>(0u);
    FileArchive::GetCurrentArchiveType(own);
    return own;
}

/// An image resource of one frame without padding for a layer. It is described
/// as a section node would describe it: the archive type of a resource is only
/// ever read from data.
ResourceImage* MakeLayerImage(std::string const& image, std::string const& mask,
                              BitFlags_t<eArchiveType> archiveType)
{
    SmartPtr<PropertyNode> const node(new PropertyNode(std::string(), std::string()));
    node->InsertProperty(new PropertyValue(PROP_FILE, image, true));
    if (!mask.empty())
        node->InsertProperty(new PropertyValue(PROP_MASK, mask, true));
    if (char const* const keyword = ArchiveKeyword(archiveType))
        node->InsertProperty(new PropertyValue(PROP_ARCHIVE, std::string(keyword), true));
    return new ResourceImage(node.Get());
}

} // namespace

ResourceFont::ResourceFont(AbstractProperty* node) : ResourceObject(node) {}

ResourceFont::ResourceFont(std::string const& file) : ResourceObject(file) {}

BaseObject* ResourceFont::OnData(AbstractProperty* node)
{
    return new ResourceFont(node);
}

void ResourceFont::Load()
{
    // A second attempt starts afresh, without the last attempt's error.
    m_Font = nullptr;
    if (IsLoaded())
        ResourceObject::FreeResource();

    std::string const& file = GetFileName();
    BitFlags_t<eArchiveType> const type = ReadType(GetArchiveType());
    SmartPtr<PropertyStore> const store(new PropertyStore());
    store->SetArchiveType(type);
    // A loose file that is missing would load as an empty store: look first.
    bool const read = !file.empty() && FileArchive::DataFileExists(file, type) && store->Load(file);
    AbstractProperty const* const fontProperty = read ? store->GetProperty(PROP_FONT) : nullptr;
    if (!fontProperty || !fontProperty->IsNode()) {
        Platform::OutputDebugStringFormat(
            "ResourceFont: the font description \"%s\" is missing, unreadable or has no \"font\" node.\n",
            file.c_str());
        SetError(RESOURCEERROR_SUBRESOURCE);
        SetFinished();
        return;
    }

    PropertyNode* const fontNode = store->GetNode(PROP_FONT);
    SmartPtr<FontBitmap> const font(new FontBitmap(fontNode));
    AbstractProperty* const layers = fontNode->GetProperty(PROP_LAYERS);
    if (!layers || AddLayers(font, layers))
        m_Font = font;
    SetFinished();
}

bool ResourceFont::AddLayers(FontBitmap* font, AbstractProperty* layers)
{
    if (!layers->IsVector()) {
        Platform::OutputDebugStringFormat("ResourceFont: \"layers\" of \"%s\" is not a list.\n",
                                          GetFileName().c_str());
        SetError(RESOURCEERROR_SUBRESOURCE);
        return false;
    }
    std::string const folder = GetDirectoryOnly(GetFileName());
    bool complete = true;
    for (auto const& element : layers->ToVector()->GetElements()) {
        PropertyNode const* const layerNode = element->ToNode();
        std::string const image = LayerPath(folder, layerNode->GetPropString(PROP_IMAGE));
        std::string const mask = LayerPath(folder, layerNode->GetPropString(PROP_MASK));
        SmartPtr<ResourceImage> const resource(MakeLayerImage(image, mask, GetArchiveType()));
        resource->Load();
        Image* const picture = resource->GetError() == RESOURCEERROR_NONE ? resource->GetImage() : nullptr;
        if (!picture) {
            // Later layers are still read: the error reported is the last one's.
            eResourceError const error = resource->GetError() == RESOURCEERROR_NONE
                                             ? RESOURCEERROR_SUBRESOURCE
                                             : resource->GetError();
            Platform::OutputDebugStringFormat("ResourceFont: a layer of \"%s\" did not load: %s\n",
                                              GetFileName().c_str(),
                                              resource->ToStringForResource().c_str());
            SetError(error);
            complete = false;
            continue;
        }
        SmartPtr<FontLayer> const layer(new FontLayer(layerNode->GetValue(PROP_PADDING)->ToFloat(),
                                                      Color(layerNode->GetValue(PROP_COLOR)->ToInt())));
        layer->SetImage(picture);
        font->AddLayer(layer);
    }
    return complete;
}

void ResourceFont::FreeResource()
{
    ResourceObject::FreeResource();
    m_Font = nullptr;
}

bool ResourceFont::Equals(ResourceObject* other)
{
    return CheckCast<ResourceFont>(other) && ResourceObject::Equals(other);
}

std::string ResourceFont::ToString() const
{
    return ResourceObject::ToString() + "Object: " + (m_Font.IsNull() ? "NULL" : "not 0") + "; ";
}

} // namespace Orv2
