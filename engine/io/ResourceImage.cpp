/*
 * Turns a picture file, with an optional mask or XML description, into named images held in one
 * map. Load runs the steps in a fixed order: read the description, test that the file exists,
 * decode it with the first fitting loader, cut it into images, then write the mask into their
 * alpha. The steps report through the resource's error code, and an empty map after decoding means
 * that the load failed. Decoded data stays with the loaders until the end of a load. Images whose
 * pixels were altered block both loading again and freeing.
 */
#include "engine/io/ResourceImage.h"

#include "engine/core/Platform.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/Mask.h"
#include "engine/graphics/MaskData.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/AbstractProperty.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ImageLoaderJPG.h"
#include "engine/io/ImageLoaderPNG.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("Image", &ResourceImage::OnData);

constexpr unsigned int COLOR_BITS = 0x00FFFFFFu;

// Without a data archive in force, data files are loose and plain whatever the
// resource says; the existence test must look where the read will.
BitFlags_t<eArchiveType> ReadType(BitFlags_t<eArchiveType> const& own)
{
    return FileArchive::g_CurrentArchiveType != 0 ? own : BitFlags_t<eArchiveType>(ARCHIVETYPE_CURRENT);
}

// Counts from data may multiply past the int range; such counts are refused at load.
int ClampCount(std::int64_t count)
{
    // The clamp comes before the cast, so 3,000,000,000 becomes INT_MAX and doesn't wrap to a
    // negative count.
    return static_cast<int>(std::clamp<std::int64_t>(count, INT_MIN, INT_MAX));
}

// The padding column repeats the row's last mask value.
void ReplaceAlpha(unsigned int* target, unsigned char const* alphas, int width, bool extraColumn)
{
    // Alpha is the top byte of a pixel: 0xFF102030 with mask value 0x80 becomes 0x80102030. Width
    // must be at least 1 when there is a padding column, as that column reads alphas[width - 1].
    for (int x = 0; x < width; ++x)
        target[x] = (target[x] & COLOR_BITS) | static_cast<unsigned int>(alphas[x]) << 24;
    if (extraColumn)
        target[width] = (target[width] & COLOR_BITS) | static_cast<unsigned int>(alphas[width - 1]) << 24;
}

bool FitsTexture(int width, int height)
{
    // Without a renderer to ask, the fixed limit decides, so the test also works before one
    // exists.
    if (Renderer const* const renderer = Renderer::g_Instance)
        return renderer->CheckMaxTextureSize(width, height, false);
    return width >= 0 && height >= 0 && width <= Renderer::MAX_TEXTURE_SIZE &&
           height <= Renderer::MAX_TEXTURE_SIZE;
}

} // namespace

ResourceImage::ResourceImage(AbstractProperty* node) : ResourceObject(node)
{
    // The properties come from the node's own keys, while the base constructor has already taken
    // its share. Init follows because it looks at the file name.
    if (node)
        SetProperties(node->ToNode());
    ResourceImage::Init();
}

ResourceImage::ResourceImage(std::string const& file, std::string const& maskFile, int frameCount,
                             int columnCount, bool padding)
    : ResourceObject(file), m_MaskFileName(maskFile), m_FrameCount(frameCount), m_ColumnCount(columnCount),
      m_Padding(padding)
{
    ResourceImage::Init();
}

BaseObject* ResourceImage::OnData(AbstractProperty* node)
{
    return new ResourceImage(node);
}

void ResourceImage::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (node->HasProperty(PROP_MASK))
        m_MaskFileName = node->GetPropString(PROP_MASK);
    if (node->HasProperty(PROP_PADDING))
        m_Padding = node->GetValue(PROP_PADDING)->ToBoolean();
    if (node->HasProperty(PROP_SEPARATE_FRAMES))
        m_SeparateFrames = node->GetValue(PROP_SEPARATE_FRAMES)->ToBoolean();
    // The order of these blocks matters. A column count alone means one row, so it also sets the
    // frame count, which the row and frame counts below may then replace.
    if (node->HasProperty(PROP_COLUMNCOUNT)) {
        m_ColumnCount = node->GetValue(PROP_COLUMNCOUNT)->ToInt();
        m_FrameCount = m_ColumnCount;
    }
    bool const hasRows = node->HasProperty(PROP_ROWCOUNT);
    std::int64_t const rows = hasRows ? node->GetValue(PROP_ROWCOUNT)->ToInt() : 1;
    if (node->HasProperty(PROP_FRAMECOUNT)) {
        // Given both, frames and rows decide the columns, rounded up, and override a column count
        // from the data: 10 frames in 3 rows give (3 + 10 - 1) / 3 = 4 columns.
        m_FrameCount = node->GetValue(PROP_FRAMECOUNT)->ToInt();
        // No row count can be divided by 0 or less: the layout is refused at load.
        if (hasRows)
            m_ColumnCount = rows > 0 ? ClampCount((rows + m_FrameCount - 1) / rows) : 0;
    } else if (hasRows) {
        // Without a frame count the grid is taken as full: 4 columns and 3 rows make 12 frames.
        // The product is formed in 64 bits and then clamped.
        m_FrameCount = ClampCount(std::int64_t(m_ColumnCount) * rows);
    }
    if (node->HasProperty(PROP_USEALPHACHANNEL))
        m_UseAlphaChannel = node->GetValue(PROP_USEALPHACHANNEL)->ToBoolean() ? 1 : 0;
}

void ResourceImage::Init()
{
    m_Loaders.clear();
    m_Loaders.push_back(SmartPtr<iImageLoader>(new ImageLoaderPNG));
    m_Loaders.push_back(SmartPtr<iImageLoader>(new ImageLoaderJPG));
    // The XML name moves out of the file name, which stays empty until ReadDescription puts the
    // picture's name there.
    if (GetExtension(GetFileName()) == "xml") {
        m_DescriptionFileName = GetFileName();
        SetFileName(std::string());
    }
}

void ResourceImage::Load()
{
    LoadData();
    // Set whatever the outcome, so a failed load also counts as finished and its error code tells
    // the difference.
    SetFinished();
}

void ResourceImage::LoadData()
{
    // Loading again would replace pixels that were changed in memory, so altered images stay as
    // they are.
    if (HasAlteredData())
        return;
    SmartPtr<AbstractProperty> description;
    bool described = true;
    if (!m_DescriptionFileName.empty()) {
        description = ReadDescription();
        described = !description.IsNull();
    }
    // A description that did not load keeps its own code; the file tests
    // would only report the missing picture name it failed to give.
    if (described) {
        std::string const main = GetMainFileName();
        if (main.empty())
            SetError(RESOURCEERROR_FILENAME_EMPTY);
        if (!FileArchive::DataFileExists(main, ReadType(GetArchiveType())))
            SetError(RESOURCEERROR_FILE_NOT_FOUND);
    }
    if (GetError() == RESOURCEERROR_NONE)
        DecodePicture(description);
    // The images have been cut by now, so the reference to the description's nodes can go.
    description = nullptr;
    if (m_Images.empty()) {
        FreeLoaderResources();
        // Some paths build nothing without giving a reason, such as a file extension that no
        // loader handles or an empty "images" list. They get a general code here, so a load
        // without images never ends without an error.
        if (GetError() == RESOURCEERROR_NONE)
            SetError(RESOURCEERROR_UNSPECIFIED);
        return;
    }
    // With no picture name the mask file itself was decoded as the main picture, and there is
    // nothing to apply it to.
    if (!GetFileName().empty() && !m_MaskFileName.empty())
        ApplyMask();
    FreeLoaderResources();
}

SmartPtr<AbstractProperty> ResourceImage::ReadDescription()
{
    SmartPtr<PropertyStore> const store(new PropertyStore);
    bool const loaded = store->Load(m_DescriptionFileName);
    AbstractProperty* const image = store->GetProperty(PROP_IMAGE);
    PropertyNode const* const node = image ? image->ToNode() : nullptr;
    AbstractProperty* const images = node ? node->GetProperty(PROP_IMAGES) : nullptr;
    // All the lookups above tolerate a missing node, so this one test covers a failed read, a
    // missing or wrongly typed "image", and "images" that isn't a list.
    if (!loaded || !image || !image->IsNode() || (images && !images->IsVector())) {
        Platform::OutputDebugStringFormat("The image description '%s' does not load or describes no image.\n",
                                          m_DescriptionFileName.c_str());
        SetError(RESOURCEERROR_SUBRESOURCE);
        return SmartPtr<AbstractProperty>();
    }
    std::string const folder = GetDirectoryOnly(m_DescriptionFileName);
    // Names count from the description's folder: "a.png" beside "gfx/sheet.xml" becomes
    // "gfx/a.png". An empty name stays empty, so that a missing picture isn't mistaken for the
    // path "gfx/".
    auto const relative = [&folder](std::string const& name) {
        return folder.empty() || name.empty() ? name : folder + "/" + name;
    };
    SetFileName(relative(node->GetPropString(PROP_FILE)));
    // A mask given by the resource itself stays in force unless the description names its own.
    if (node->HasProperty(PROP_MASK))
        m_MaskFileName = relative(node->GetPropString(PROP_MASK));
    // The store ends with this method; the returned reference keeps the chosen node or list alive
    // for the cutting.
    return SmartPtr<AbstractProperty>(images ? images : image);
}

void ResourceImage::DecodePicture(AbstractProperty* description)
{
    // This must come before any layout arithmetic: DecodeWith divides by the column count and by a
    // row count that is at least 1 only when both counts are positive.
    if (m_FrameCount <= 0 || m_FrameCount > Image::MAX_FRAME_COUNT || m_ColumnCount <= 0) {
        Platform::OutputDebugStringFormat("The image '%s' asks for %d frames in %d columns.\n",
                                          GetMainFileName().c_str(), m_FrameCount, m_ColumnCount);
        SetError(RESOURCEERROR_INVALID_FORMAT);
        return;
    }
    std::string const main = GetMainFileName();
    // DecodeWith gets a raw pointer into this buffer, so decoding has to be over before this
    // method returns.
    MemoryBuffer buffer;
    FileArchive::LoadFile(main, buffer, ReadType(GetArchiveType()));
    // A loader that handles the extension but can't read the dimensions returns false, and the
    // next one gets its turn.
    for (SmartPtr<iImageLoader> const& loader : m_Loaders) {
        if (loader->HandlesExtension(main) &&
            DecodeWith(*loader, buffer.GetBuffer(), buffer.GetSize(), main, description))
            break;
    }
}

// Returns false only when the loader can't read the picture's dimensions. True means that the
// search for a loader is over, even if an error was set on the way.
bool ResourceImage::DecodeWith(iImageLoader& loader, unsigned char* bytes, int size, std::string const& file,
                               AbstractProperty* description)
{
    BitFlags_t<eImageDataCreationFlag> flags;
    // An empty file name means that the mask file is being decoded as the picture, so only its
    // alpha is wanted.
    flags.SetFlag(IMAGEDATACREATION_ALPHAONLY, GetFileName().empty());
    flags.SetFlag(IMAGEDATACREATION_PADDING, m_Padding);
    loader.SetDrawSettings(bytes, size, file, flags);
    int width = -1;
    int height = -1;
    if (!loader.GetImageDimensions(width, height)) {
        SetError(RESOURCEERROR_INVALID_FORMAT);
        return false;
    }
    // Clears the code left by an earlier loader that didn't recognise the bytes.
    SetError(RESOURCEERROR_NONE);
    // Rounded up so that a part-filled last row counts: 10 frames in 4 columns need (10 + 4 - 1) /
    // 4 = 3 rows. The sum is 64-bit because the column count has no upper bound.
    int const rows = static_cast<int>((std::int64_t(m_FrameCount) + m_ColumnCount - 1) / m_ColumnCount);
    // The loader refuses empty frames only when it cuts them itself.
    if (width / m_ColumnCount <= 0 || height / rows <= 0) {
        Platform::OutputDebugStringFormat("The image '%s' (%dx%d) cannot hold %d frames in %d columns.\n",
                                          file.c_str(), width, height, m_FrameCount, m_ColumnCount);
        SetError(RESOURCEERROR_INVALID_FORMAT);
        return true;
    }
    bool separate = m_SeparateFrames;
    // A sheet too big for one texture can still be used if each frame fits, and it is then split
    // whatever the data asked for. With a limit of 2048, an 8192x1024 sheet of 4 columns and 1 row
    // splits into frames of 2048x1024.
    if (!FitsTexture(width, height)) {
        if (!FitsTexture(width / m_ColumnCount, height / rows)) {
            Platform::OutputDebugStringFormat("The image '%s' (%dx%d) is too big even frame by frame.\n",
                                              file.c_str(), width, height);
            SetError(RESOURCEERROR_TOO_BIG);
            return true;
        }
        separate = true;
    }
    // A count of 1 by 1 makes the loader treat the whole sheet as a single frame; BuildImages then
    // cuts it by the real counts.
    loader.SetFrameCount(separate ? m_FrameCount : 1);
    loader.SetColumnCount(separate ? m_ColumnCount : 1);
    if (!loader.Load()) {
        SetError(RESOURCEERROR_INVALID_FORMAT);
        return true;
    }
    // When the data doesn't say, the alpha setting made by the loader stands.
    if (m_UseAlphaChannel != ALPHA_UNSPECIFIED) {
        for (ImageData* const data : loader.GetImageDatas())
            data->SetAlpha(m_UseAlphaChannel == 1);
    }
    BuildImages(loader, description);
    return true;
}

void ResourceImage::BuildImages(iImageLoader const& loader, AbstractProperty* description)
{
    OrvVector<ImageData*> const& datas = loader.GetImageDatas();
    if (datas.empty()) {
        SetError(RESOURCEERROR_INVALID_FORMAT);
        return;
    }
    // The kind of description picks the cut. A list gives one image for each node, under its name;
    // a single node gives one image under the empty name. Without a description, one image data is
    // cut as a grid, and several become one image with the frame and column layout already split
    // by the loader.
    if (description && description->IsVector()) {
        PropertyVector const* const list = description->ToVector();
        for (int i = 0; i < list->GetCount(); ++i) {
            AbstractProperty* const element = list->GetProperty(i);
            if (!element->IsNode()) {
                Platform::OutputDebugStringFormat("The image description '%s' has an image that is no node.\n",
                                                  m_DescriptionFileName.c_str());
                continue;
            }
            std::string const name = element->ToNode()->GetPropString(PROP_NAME);
            SmartPtr<Image> const image(new Image(datas[0], element));
            // One image that can't be cut spoils only itself: the sheet's others are handed out.
            if (image->GetFrameCount() == 0) {
                Platform::OutputDebugStringFormat("The image '%s' of the description '%s' has no frames; it is "
                                                  "left out.\n",
                                                  name.c_str(), m_DescriptionFileName.c_str());
                continue;
            }
            AddImage(name, image);
            // Tested after each image, so a list that asks for too much stops at the first one
            // over the limit. Everything built so far is then dropped and the load fails as a
            // whole.
            if (!HasRoomForFrames()) {
                Platform::OutputDebugStringFormat("The image description '%s' asks for more than %d frames.\n",
                                                  m_DescriptionFileName.c_str(), Image::MAX_FRAME_COUNT);
                SetError(RESOURCEERROR_INVALID_FORMAT);
                m_Images.clear();
                return;
            }
        }
    } else if (description) {
        AddImage(std::string(), new Image(datas[0], description));
    } else if (datas.size() == 1) {
        AddImage(std::string(), new Image(datas[0], m_FrameCount, m_ColumnCount));
    } else {
        AddImage(std::string(), new Image(datas, m_ColumnCount));
    }
}

void ResourceImage::AddImage(std::string const& name, Image* image)
{
    // Taking the reference first means that an image passed in fresh from new is released on the
    // early return too.
    SmartPtr<Image> const held(image);
    if (image->GetFrameCount() == 0) {
        Platform::OutputDebugStringFormat("The image '%s' of '%s' has no frames.\n", name.c_str(),
                                          GetMainFileName().c_str());
        SetError(RESOURCEERROR_INVALID_FORMAT);
        return;
    }
    // A name used twice keeps the later image; the earlier one loses the map's reference.
    m_Images[name] = held;
}

bool ResourceImage::HasRoomForFrames() const
{
    // A short description could otherwise ask for the largest grid again and again.
    std::int64_t frames = 0;
    // Summed from the map each time, so an image replaced under the same name no longer counts.
    for (auto const& entry : m_Images)
        frames += entry.second->GetFrameCount();
    return frames <= Image::MAX_FRAME_COUNT;
}

// Needs at least one image, which LoadData has checked. On failure the images stay in the map and
// only the error code reports the mask.
void ResourceImage::ApplyMask()
{
    SmartPtr<Mask> const mask(new Mask(m_MaskFileName, MASKTYPE_ALPHA, MASK_THRESHOLD));
    // One call to Load need not finish the mask, so it is repeated until the mask is loaded or has
    // an error.
    while (!mask->IsLoaded() && mask->GetError() == RESOURCEERROR_NONE)
        mask->Load();
    MaskData const* const values = mask->GetData();
    Image const* const image = GetImage();
    // When all frames share one image data, that data is the whole sheet, and one pass over it
    // masks every frame. Otherwise each frame has its own data and takes its own cell of the mask.
    int const frames = HasOneImageData() ? 1 : image->GetFrameCount();
    // ReplaceAlpha reads one byte for each pixel, hence the demand for 8 bits. MaskCovers keeps
    // the reads below inside the mask and makes sure that each frame visited has image data.
    if (mask->GetError() != RESOURCEERROR_NONE || !values || values->GetBitsPerPixel() != 8 ||
        !MaskCovers(*values, frames)) {
        Platform::OutputDebugStringFormat("The mask '%s' does not load or does not cover the picture '%s'.\n",
                                          m_MaskFileName.c_str(), GetFileName().c_str());
        SetError(RESOURCEERROR_SUBRESOURCE);
        return;
    }
    for (int i = 0; i < frames; ++i) {
        ImageData* const data = image->GetFrame(i)->GetImageData();
        int const width = data->GetWidth();
        int const height = data->GetHeight();
        // Padding was only asked for; the texture being larger than the picture shows that there
        // is really a spare column or row to fill.
        bool const extraColumn = m_Padding && data->GetTextureWidth() > width;
        int const extraRow = m_Padding && data->GetTextureHeight() > height ? 1 : 0;
        // The rows are written in place, padding column included.
        bool const writable = data->GetBytesPerPixel() == 4 && data->GetPitch() >= data->GetTextureWidth() * 4;
        if (!writable || !data->Lock(false)) {
            Platform::OutputDebugStringFormat("The picture '%s' cannot take its mask.\n", GetFileName().c_str());
            continue;
        }
        auto* const pixels = reinterpret_cast<unsigned char*>(data->GetPixelData());
        if (pixels) {
            // The frame's cell in the mask: with 4 columns and 32x32 frames, frame 5 starts at x =
            // (5 % 4) * 32 = 32 and y = (5 / 4) * 32 = 32.
            int const originX = (i % m_ColumnCount) * width;
            int const originY = (i / m_ColumnCount) * height;
            for (int y = 0; y < height + extraRow; ++y) {
                // The padding row repeats the last mask row: at height 32, y = 32 reads row 31 of
                // the cell.
                std::size_t const maskRow = std::size_t(originY + std::min(y, height - 1));
                ReplaceAlpha(reinterpret_cast<unsigned int*>(pixels + std::ptrdiff_t(y) * data->GetPitch()),
                             values->GetPixels() + maskRow * values->GetWidth() + originX, width, extraColumn);
            }
            // Alpha goes on unless the data turned it off, so an unspecified setting counts as on
            // once there is a mask.
            data->SetAlpha(m_UseAlphaChannel != 0);
            data->SetMaskOnly(false);
        }
        // Also reached when there are no pixels, because each successful Lock has to be paired
        // with an Unlock.
        data->Unlock();
    }
}

bool ResourceImage::MaskCovers(MaskData const& mask, int frames) const
{
    Image const* const image = GetImage();
    for (int i = 0; i < frames; ++i) {
        ImageFrame const* const frame = image->GetFrame(i);
        ImageData const* const data = frame ? frame->GetImageData() : nullptr;
        if (!data || data->GetWidth() <= 0 || data->GetHeight() <= 0)
            return false;
        // The far edges of the frame's cell: with 2 columns of 16x16 frames, frame 4 ends at x =
        // (0 + 1) * 16 = 16 and y = (2 + 1) * 16 = 48. A mask larger than that passes, and the
        // excess is ignored.
        std::int64_t const right = std::int64_t(i % m_ColumnCount + 1) * data->GetWidth();
        std::int64_t const bottom = std::int64_t(i / m_ColumnCount + 1) * data->GetHeight();
        if (right > mask.GetWidth() || bottom > mask.GetHeight())
            return false;
    }
    return true;
}

void ResourceImage::FreeResource()
{
    // Comes before the base call, so that a resource keeping altered images isn't marked as freed.
    if (HasAlteredData())
        return;
    ResourceObject::FreeResource();
    m_Images.clear();
    FreeLoaderResources();
}

bool ResourceImage::Equals(ResourceObject* other)
{
    // The cast fails for another kind of resource, which then compares as unequal before its mask
    // name is looked at.
    ResourceImage const* const image = CheckCast<ResourceImage>(other);
    return image && image->m_MaskFileName == m_MaskFileName && ResourceObject::Equals(other);
}

std::string ResourceImage::ToString() const
{
    std::string text = ResourceObject::ToString();
    Image const* const image = GetImage();
    if (ImageFrame const* const frame = image ? image->GetFrame() : nullptr) {
        // Two ints of at most 11 characters, the "x" and the end mark need 24 bytes.
        char size[32];
        std::snprintf(size, sizeof size, "%dx%d", frame->GetWidth(), frame->GetHeight());
        text += size;
    }
    return text;
}

Image* ResourceImage::GetImage() const
{
    return m_Images.empty() ? nullptr : m_Images.begin()->second.Get();
}

Image* ResourceImage::GetImage(std::string const& name) const
{
    auto const found = m_Images.find(name);
    return found == m_Images.end() ? nullptr : found->second.Get();
}

bool ResourceImage::HasAlteredData() const
{
    // One altered frame in any image is enough, since the images are kept or dropped together.
    for (auto const& entry : m_Images) {
        for (int i = 0; i < entry.second->GetFrameCount(); ++i) {
            ImageData const* const data = entry.second->GetFrame(i)->GetImageData();
            if (data && data->IsAltered())
                return true;
        }
    }
    return false;
}

void ResourceImage::FreeLoaderResources()
{
    for (SmartPtr<iImageLoader> const& loader : m_Loaders)
        loader->FreeImageDatas();
}

bool ResourceImage::HasOneImageData() const
{
    ImageData const* shared = nullptr;
    for (auto const& entry : m_Images) {
        for (int i = 0; i < entry.second->GetFrameCount(); ++i) {
            ImageData const* const data = entry.second->GetFrame(i)->GetImageData();
            // The first image data found is the one that the rest are compared with. Images cut
            // from the same sheet match; frames split by the loader have their own data and end
            // the search.
            if (!shared)
                shared = data;
            else if (data != shared)
                return false;
        }
    }
    return true;
}

std::string ResourceImage::GetMainFileName() const
{
    // The mask stands in when there is no picture, which is how a resource with only a mask gets
    // decoded.
    return GetFileName().empty() ? m_MaskFileName : GetFileName();
}

} // namespace Orv2
