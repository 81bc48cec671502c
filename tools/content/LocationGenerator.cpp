#include "tools/content/LocationGenerator.h"

#include "tools/content/Catalogue.h"
#include "tools/content/ClutterPainter.h"
#include "tools/content/ItemPlacer.h"
#include "tools/content/ItemRenderer.h"
#include "tools/content/LocationRecipe.h"
#include "tools/content/Locations.h"
#include "tools/content/RoomLayout.h"
#include "tools/content/RoomLight.h"
#include "tools/content/RoomPainter.h"
#include "tools/content/SheetPacker.h"
#include "tools/content/XmlElement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Varnel5Content {

namespace {

constexpr int JPEG_QUALITY = 88;

/// The special items every location hides: the names, counts and kinds the story
/// round looks for, and their size against the back wall.
struct Special {
    char const* role;
    char const* name;
    int count;
    int type;
    int size;
};
constexpr Special SPECIALS[] = {
    {"special-hint", "hint_", 4, 3, 30},         {"special-thermometer", "thermometer_", 2, 4, 40},
    {"special-camera", "camera_", 2, 6, 36},     {"special-can", "explodable_", 3, 7, 32},
    {"special-collectable", "collectable", 1, 8, 40},
};

/// Shares of the item groups at difficulty 1 to 4, easiest first. Together with at
/// least 30 groups they let every story round keep to its difficulty quotas.
constexpr double DIFFICULTY_SHARES[] = {0.28, 0.28, 0.25};

/// The collectable photo: the room in a white card, the size of the card the round
/// shows behind it.
constexpr int PHOTO_WIDTH = 239;
constexpr int PHOTO_HEIGHT = 222;
constexpr int PHOTO_BORDER = 8;

/// Pictures of things nobody asks for, drawn among the clutter of each room.
constexpr int PROPS = 26;
constexpr int PROP_SIDE = 96;

/// The catalogue's role of things that may hang from a peg.
constexpr char const* ROLE_HANGS = "hangs";

/// The node keys of how an item lies in its room and takes its light.
constexpr char const* KEY_ROTATION = "rotation";
constexpr char const* KEY_SCALE = "scale";
constexpr char const* KEY_PIVOT = "pivotpoint";
constexpr char const* KEY_COLOUR = "color";
constexpr char const* PIVOT_CENTRE = "center";

/// How many of a thing a room holds: small things come in numbers, large ones alone.
int CopiesOf(CatalogueEntry const& entry, Rng& rng)
{
    double const draw = rng.Unit();
    int const copies = draw < 0.55 ? 1 : draw < 0.78 ? 2 : draw < 0.92 ? 3 : 4;
    return std::min(copies, entry.centimetres > 55 ? 1 : entry.centimetres > 35 ? 2 : 4);
}

template <class T>
void Shuffle(std::vector<T>& list, Rng& rng)
{
    for (int i = static_cast<int>(list.size()) - 1; i > 0; --i)
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(rng.Int(0, i))]);
}

bool IsFindable(CatalogueEntry const& entry)
{
    for (auto const& role : entry.roles) {
        if (role == "cover" || role.rfind("special-", 0) == 0)
            return false;
    }
    return entry.centimetres > 0 && entry.centimetres <= LocationGenerator::LARGEST_FINDABLE_CENTIMETRES;
}

bool FitsThemes(CatalogueEntry const& entry, LocationRecipe const& recipe)
{
    return std::any_of(recipe.themes.begin(), recipe.themes.end(),
                       [&](std::string const& theme) { return entry.HasRole(theme); });
}

/// Mostly pictures of the location's themes, topped up from the rest of the
/// catalogue so that no two locations look the same.
std::vector<CatalogueEntry const*> ChooseGroups(Catalogue const& catalogue, LocationRecipe const& recipe, Rng& rng)
{
    std::vector<CatalogueEntry const*> themed, others;
    for (auto const& entry : catalogue.Entries()) {
        if (IsFindable(entry))
            (FitsThemes(entry, recipe) ? themed : others).push_back(&entry);
    }
    Shuffle(themed, rng);
    Shuffle(others, rng);
    std::size_t const wanted = static_cast<std::size_t>(recipe.groups);
    std::size_t const fromThemes = std::min(themed.size(), wanted * 7 / 10);
    std::vector<CatalogueEntry const*> chosen(themed.begin(), themed.begin() + static_cast<std::ptrdiff_t>(fromThemes));
    for (std::size_t i = 0; chosen.size() < wanted && i < others.size(); ++i)
        chosen.push_back(others[i]);
    for (std::size_t i = fromThemes; chosen.size() < wanted && i < themed.size(); ++i)
        chosen.push_back(themed[i]);
    Shuffle(chosen, rng);
    return chosen;
}

/// The room's props: things of its themes first that no group shows.
std::vector<CatalogueEntry const*> ChooseProps(Catalogue const& catalogue, LocationRecipe const& recipe,
                                               std::vector<CatalogueEntry const*> const& groups, Rng& rng)
{
    std::vector<CatalogueEntry const*> themed, others;
    for (auto const& entry : catalogue.Entries()) {
        if (!IsFindable(entry) || std::find(groups.begin(), groups.end(), &entry) != groups.end() ||
            entry.centimetres > 60)
            continue;
        (FitsThemes(entry, recipe) ? themed : others).push_back(&entry);
    }
    Shuffle(themed, rng);
    Shuffle(others, rng);
    themed.insert(themed.end(), others.begin(), others.end());
    themed.resize(std::min<std::size_t>(themed.size(), PROPS));
    return themed;
}

/// Difficulty 1 to 4 of each group, by its rank among the location's groups from the
/// easiest to the hardest to find.
std::vector<int> RankDifficulties(std::vector<double> const& hardness)
{
    int const count = static_cast<int>(hardness.size());
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return hardness[static_cast<std::size_t>(a)] < hardness[static_cast<std::size_t>(b)];
    });
    std::vector<int> difficulty(static_cast<std::size_t>(count), 4);
    int rank = 0;
    for (int level = 0; level < 3; ++level) {
        int const share = static_cast<int>(count * DIFFICULTY_SHARES[level] + 0.5);
        for (int i = 0; i < share && rank < count; ++i, ++rank)
            difficulty[static_cast<std::size_t>(order[static_cast<std::size_t>(rank)])] = level + 1;
    }
    return difficulty;
}

Picture Photo(Picture const& room)
{
    Picture photo(PHOTO_WIDTH, PHOTO_HEIGHT);
    cairo_t* const cr = cairo_create(photo.Surface());
    cairo_set_source_rgb(cr, 0.98, 0.97, 0.93);
    cairo_paint(cr);
    double const inner = PHOTO_WIDTH - 2.0 * PHOTO_BORDER;
    double const scale = inner / room.Width();
    cairo_translate(cr, PHOTO_BORDER, PHOTO_BORDER);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, room.Surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(photo.Surface());
    return photo;
}

std::string Colour(unsigned argb)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%08X", argb);
    return text;
}

} // namespace

LocationGenerator::LocationGenerator(ContentContext const& context, Catalogue const& catalogue,
                                     CaptionFont const& signFont, LocationRecipe const& recipe)
    : m_Context(context), m_Catalogue(catalogue), m_SignFont(signFont), m_Recipe(recipe),
      m_Rng(context.RngFor("location_" + recipe.id)), m_Section(LocationSection(recipe.number, recipe.id)),
      m_Folder("locations/" + LocationFileName(recipe.id) + "/")
{
}

Picture const* LocationGenerator::Render(CatalogueEntry const& entry, int longSide)
{
    auto picture = std::make_unique<Picture>(m_Renderer.Render(entry, longSide));
    if (picture->IsEmpty()) {
        m_Log << "locations: " << m_Recipe.id << ": '" << entry.id << "' renders nothing\n";
        return nullptr;
    }
    return (m_Pictures[entry.id] = std::move(picture)).get();
}

std::string LocationGenerator::SheetImageId(int sheet) const
{
    return m_Recipe.id + "_ITEMS" + (sheet ? "_" + std::to_string(sheet + 1) : std::string());
}

std::string LocationGenerator::PictureName(Picture const* picture) const
{
    for (auto const& [name, own] : m_Pictures) {
        if (own.get() == picture)
            return name;
    }
    for (auto const& [name, piece] : m_Pieces) {
        if (&piece == picture)
            return name;
    }
    return std::string();
}

bool LocationGenerator::PlaceAll(ItemPlacer& placer)
{
    std::vector<ItemPlacer::Item> items;
    int number = 0;
    for (std::size_t group = 0; group < m_Groups.size(); ++group) {
        CatalogueEntry const& entry = *m_Groups[group].entry;
        for (int copy = 0; copy < m_Groups[group].copies; ++copy) {
            ItemPlacer::Item item;
            item.name = "item_" + std::to_string(number++);
            item.picture = m_Pictures.at(entry.id).get();
            item.type = ItemPlacer::TYPE_REQUESTED;
            item.group = static_cast<int>(group);
            item.centimetres = entry.centimetres;
            item.hangs = entry.HasRole(ROLE_HANGS);
            items.push_back(item);
        }
    }
    for (auto const& special : SPECIALS) {
        Picture const* const picture = m_Pictures.at(m_Catalogue.WithRole(special.role).front()->id).get();
        for (int i = 1; i <= special.count; ++i) {
            ItemPlacer::Item item;
            item.name = special.count > 1 ? special.name + std::to_string(i) : std::string(special.name);
            item.picture = picture;
            item.type = special.type;
            item.backSize = special.size;
            items.push_back(item);
        }
    }
    // The large ones first, while the room still has space for them.
    auto const size = [](ItemPlacer::Item const& item) {
        return item.centimetres > 0 ? RoomLayout::LongSide(item.centimetres, 1) : item.backSize;
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](ItemPlacer::Item const& a, ItemPlacer::Item const& b) { return size(a) > size(b); });
    for (auto& item : items) {
        if (!placer.Place(item)) {
            m_Log << "locations: " << m_Recipe.id << ": no room left for " << item.name << '\n';
            return false;
        }
    }
    std::vector<CatalogueEntry const*> covers = m_Catalogue.WithRole("cover");
    Shuffle(covers, m_Rng);
    for (int i = 0; i < m_Recipe.covers && !covers.empty(); ++i) {
        CatalogueEntry const& entry = *covers[static_cast<std::size_t>(i) % covers.size()];
        ItemPlacer::Item cover;
        cover.name = "cover_" + std::to_string(i + 1);
        cover.picture = m_Pictures.count(entry.id)
                            ? m_Pictures.at(entry.id).get()
                            : Render(entry, static_cast<int>(RoomLayout::LongSide(entry.centimetres,
                                                                                  RoomLayout::NEAREST_DEPTH)));
        cover.type = ItemPlacer::TYPE_COVER;
        cover.centimetres = entry.centimetres;
        if (cover.picture && !placer.PlaceCover(cover))
            m_Log << "locations: " << m_Recipe.id << ": " << cover.name << " finds no item to stand by\n";
    }
    return true;
}

bool LocationGenerator::KeepPictures(SheetPacker& packer, Picture const& room)
{
    for (auto const& [name, picture] : m_Pictures)
        packer.Add(name, *picture);
    for (auto const& [name, picture] : m_Pieces)
        packer.Add(name, picture);
    if (!packer.Pack()) {
        m_Log << "locations: " << m_Recipe.id << ": a picture is larger than a sheet\n";
        return false;
    }
    m_Files.emplace_back(m_Folder + "background.jpg", room.EncodeJpeg(JPEG_QUALITY));
    m_Files.emplace_back(m_Folder + "collectable.png", Photo(room).EncodePng());
    for (int sheet = 0; sheet < static_cast<int>(packer.Sheets().size()); ++sheet) {
        std::string const base = "items" + (sheet ? "_" + std::to_string(sheet + 1) : std::string());
        m_Files.emplace_back(m_Folder + base + ".png", packer.ComposeSheet(sheet).EncodePng());
        m_Files.emplace_back(m_Folder + base + ".xml", packer.Describe(sheet, base + ".png"));
    }
    bool const encoded = std::none_of(m_Files.begin(), m_Files.end(), [](auto const& file) { return file.second.empty(); });
    if (!encoded)
        m_Log << "locations: " << m_Recipe.id << ": a picture could not be encoded\n";
    return encoded;
}

bool LocationGenerator::Generate()
{
    if (!m_Renderer.IsReady()) {
        m_Log << "locations: can't open " << Catalogue::EMOJI_FONT << '\n';
        return false;
    }
    std::vector<CatalogueEntry const*> const chosen = ChooseGroups(m_Catalogue, m_Recipe, m_Rng);
    for (CatalogueEntry const* entry : chosen) {
        int const longSide = static_cast<int>(std::ceil(RoomLayout::LongSide(entry->centimetres, RoomLayout::NEAREST_DEPTH)));
        if (!Render(*entry, longSide))
            return false;
        m_Groups.push_back({entry, CopiesOf(*entry, m_Rng)});
    }
    if (static_cast<int>(m_Groups.size()) < m_Recipe.groups) {
        m_Log << "locations: " << m_Recipe.id << ": the catalogue has too few pictures\n";
        return false;
    }
    for (auto const& special : SPECIALS) {
        std::vector<CatalogueEntry const*> const entries = m_Catalogue.WithRole(special.role);
        int const longSide = static_cast<int>(std::ceil(special.size * RoomLayout::NEAREST_DEPTH));
        if (entries.empty() || !Render(*entries.front(), longSide)) {
            m_Log << "locations: the catalogue has no picture for " << special.role << '\n';
            return false;
        }
    }
    Rng roomRng = m_Context.RngFor("room_" + m_Recipe.id);
    std::vector<CatalogueEntry const*> const propEntries = ChooseProps(m_Catalogue, m_Recipe, chosen, roomRng);
    std::vector<Picture> propPictures;
    std::vector<ClutterPainter::Prop> props;
    for (CatalogueEntry const* entry : propEntries)
        propPictures.push_back(m_Renderer.Render(*entry, PROP_SIDE));
    for (std::size_t i = 0; i < propEntries.size(); ++i) {
        if (!propPictures[i].IsEmpty())
            props.push_back({&propPictures[i], propEntries[i]->centimetres, propEntries[i]->HasRole(ROLE_HANGS)});
    }
    RoomLayout layout;
    ClutterPainter const clutter(m_Recipe, layout, props);
    Picture room = RoomPainter::Paint(m_Recipe, roomRng, layout, clutter, m_SignFont);
    std::vector<std::string> pieceNames;
    std::vector<Picture const*> piecePictures;
    for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
        std::string const name = "front_" + std::to_string(i + 1);
        pieceNames.push_back(name);
        piecePictures.push_back(&(m_Pieces[name] = std::move(layout.pieces[i].picture)));
    }
    ItemPlacer placer(layout, m_Rng);
    placer.AddPieces(pieceNames, piecePictures);
    if (!PlaceAll(placer))
        return false;
    placer.PaintSupports(room);
    RoomLight const light(m_Recipe);
    light.Apply(room);
    placer.Light(light);
    m_Preview = placer.Measure(room);
    SheetPacker packer;
    if (!KeepPictures(packer, room))
        return false;

    std::vector<double> hardness(m_Groups.size(), 0.0);
    for (auto const& item : placer.Items()) {
        if (item.type != ItemPlacer::TYPE_REQUESTED)
            continue;
        auto const group = static_cast<std::size_t>(item.group);
        hardness[group] += item.Hardness() / m_Groups[group].copies;
    }
    std::vector<int> const difficulty = RankDifficulties(hardness);
    for (std::size_t group = 0; group < m_Groups.size(); ++group) {
        CatalogueEntry const& entry = *m_Groups[group].entry;
        m_Texts.push_back(
            XmlElement("String", "ITEMNAME_" + std::to_string(m_Recipe.number) + "_" + std::to_string(group))
                .SetText(entry.singular + "!" + entry.plural + "@" + std::to_string(difficulty[group])));
    }
    m_Texts.push_back(XmlElement("String", std::to_string(m_Recipe.number) + "_LOCATION_NAME").SetText(m_Recipe.name));

    XmlElement& section = m_SectionElement;
    section.Set("name", m_Section);
    section.Add(XmlElement("Image", m_Recipe.id + "_BACKGROUND")).Set("file", m_Folder + "background.jpg");
    for (int sheet = 0; sheet < static_cast<int>(packer.Sheets().size()); ++sheet) {
        std::string const base = "items" + (sheet ? "_" + std::to_string(sheet + 1) : std::string());
        section.Add(XmlElement("Image", SheetImageId(sheet))).Set("file", m_Folder + base + ".xml");
    }

    m_Scene = XmlElement("SceneGame", m_Recipe.id);
    XmlElement& components = m_Scene.Add(XmlElement("Vector", "scenecomponents"));
    components.Add(XmlElement("Sprite"))
        .Set("name", "BACKGROUND")
        .Set("image", m_Recipe.id + "_BACKGROUND")
        .Set("section", m_Section);
    for (auto const& item : placer.Items()) {
        std::string const pictureName = PictureName(item.picture);
        XmlElement& node = components.Add(XmlElement("FindableItem"));
        node.Set("name", item.name)
            .Set("x", item.x)
            .Set("y", item.y)
            .Set("image", SheetImageId(packer.Find(pictureName)->sheet))
            .Set("sheetid", pictureName)
            .Set("section", m_Section)
            .Set("findableItemType", item.type);
        if (item.type == ItemPlacer::TYPE_REQUESTED)
            node.Set("groupIDnum", item.group);
        node.Set(KEY_COLOUR, Colour(item.colour));
        if (item.rotation != 0 || item.scale != 1) {
            node.Set(KEY_ROTATION, item.rotation).Set(KEY_SCALE, item.scale).Set(KEY_PIVOT, PIVOT_CENTRE);
        }
    }
    m_Log << "locations: " << m_Recipe.id << ": " << m_Groups.size() << " groups, "
                    << placer.Items().size() << " pictures placed, " << packer.Sheets().size() << " sheet(s) of "
                    << packer.Sheets().front().width << "x" << packer.Sheets().front().height << '\n';
    return true;
}

bool LocationGenerator::Write(XmlElement& scenes, XmlElement& sections, XmlElement& texts) const
{
    bool ok = true;
    for (auto const& [path, bytes] : m_Files)
        ok = m_Context.WriteFile(path, bytes) && ok;
    scenes.Add(m_Scene);
    sections.Add(m_SectionElement);
    for (auto const& text : m_Texts)
        texts.Add(text);
    return ok;
}

} // namespace Varnel5Content
