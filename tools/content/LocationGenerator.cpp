#include "tools/content/LocationGenerator.h"

#include "tools/content/Catalogue.h"
#include "tools/content/ClutterPainter.h"
#include "tools/content/HidingMeasure.h"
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
#include <cstdint>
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

/// Pictures of things nobody asks for, placed among the findable items: this many for each
/// of them, of so many different things, some of which hang; none larger than this, as
/// larger things find too little room among the items.
constexpr double CLUTTER_PER_FINDABLE = 1.25;
constexpr std::size_t CLUTTER_PICTURES = 32;
constexpr std::size_t HANGING_CLUTTER = 6;
constexpr double LARGEST_CLUTTER_CENTIMETRES = 50;
/// How far the colourfulness of a thing of the clutter may lie from the median of the
/// room's groups.
constexpr double CLUTTER_COLOURFULNESS_SPREAD = 0.12;
/// Pixels count as a picture's own where it is at least this opaque.
constexpr int SOLID_ALPHA = HidingMeasure::SOLID_ALPHA;
/// Clutter placed at the least, for each findable item: a margin over the least the
/// measures ask; and how many small things in a row may find no room before the room
/// counts as full.
constexpr double LEAST_CLUTTER_PER_FINDABLE = HidingMeasure::LEAST_CLUTTER_PER_FINDABLE + 0.12;
constexpr int FILLER_FAILURES = 6;
/// How many times the findable items that touch too few pictures get clutter beside them,
/// of how many small things tried each time.
constexpr int LONELY_ROUNDS = 4;
constexpr std::size_t FILLERS_TRIED = 4;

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

/// What the room's clutter is chosen from: things that no group shows, those of its themes
/// first, in a random order.
std::vector<CatalogueEntry const*> ClutterPool(Catalogue const& catalogue, LocationRecipe const& recipe,
                                               std::vector<CatalogueEntry const*> const& groups, Rng& rng)
{
    std::vector<CatalogueEntry const*> themed, others;
    for (auto const& entry : catalogue.Entries()) {
        if (IsFindable(entry) && entry.centimetres <= LARGEST_CLUTTER_CENTIMETRES &&
            std::find(groups.begin(), groups.end(), &entry) == groups.end())
            (FitsThemes(entry, recipe) ? themed : others).push_back(&entry);
    }
    Shuffle(themed, rng);
    Shuffle(others, rng);
    themed.insert(themed.end(), others.begin(), others.end());
    return themed;
}

/// How colourful a picture is: the mean chroma (0..1) of its solid pixels.
double Colourfulness(Picture const& picture)
{
    cairo_surface_t* const surface = picture.Surface();
    cairo_surface_flush(surface);
    unsigned char const* const data = cairo_image_surface_get_data(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    int const width = picture.Width(), height = picture.Height();
    double sum = 0;
    int count = 0;
    for (int y = 0; y < height; ++y) {
        auto const* const row = reinterpret_cast<std::uint32_t const*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t const p = row[x];
            int const alpha = static_cast<int>(p >> 24);
            if (alpha < SOLID_ALPHA)
                continue;
            int const r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            sum += static_cast<double>(std::max({r, g, b}) - std::min({r, g, b})) / alpha;
            ++count;
        }
    }
    return count ? sum / count : 0.0;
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
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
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
            ItemPlacer::Item item = Thing(entry, "item_" + std::to_string(number++), ItemPlacer::TYPE_REQUESTED);
            item.group = static_cast<int>(group);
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
    // With them what nobody asks for: the covers and the clutter, as many pictures of it as
    // there are findable items and more. The findable items first, as each must find a spot,
    // then the clutter, which is left out where it finds none; the large ones first, while
    // the room still has space for them.
    std::vector<CatalogueEntry const*> covers = m_Catalogue.WithRole("cover");
    Shuffle(covers, m_Rng);
    int const findables = static_cast<int>(items.size());
    for (int i = 0; i < m_Recipe.covers && !covers.empty(); ++i)
        items.push_back(Thing(*covers[static_cast<std::size_t>(i) % covers.size()], "cover_" + std::to_string(i + 1),
                              ItemPlacer::TYPE_CLUTTER));
    int const wanted = static_cast<int>(std::ceil(CLUTTER_PER_FINDABLE * findables));
    int made = 0;
    for (std::size_t i = 0; static_cast<int>(items.size()) - findables < wanted && !m_Clutter.empty(); ++i)
        items.push_back(Thing(*m_Clutter[i % m_Clutter.size()], "clutter_" + std::to_string(++made), ItemPlacer::TYPE_CLUTTER));
    auto const size = [](ItemPlacer::Item const& item) {
        return item.centimetres > 0 ? RoomLayout::LongSide(item.centimetres, 1) : item.backSize;
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](ItemPlacer::Item const& a, ItemPlacer::Item const& b) { return size(a) > size(b); });
    std::stable_partition(items.begin(), items.end(), [](ItemPlacer::Item const& item) { return item.IsFindable(); });
    for (auto& item : items) {
        if (!placer.Place(item) && item.IsFindable()) {
            m_Log << "locations: " << m_Recipe.id << ": no room left for " << item.name << '\n';
            return false;
        }
    }
    std::vector<CatalogueEntry const*> fillers = m_Clutter;
    std::stable_sort(fillers.begin(), fillers.end(),
                     [](CatalogueEntry const* a, CatalogueEntry const* b) { return a->centimetres < b->centimetres; });
    // However full the room, its clutter outnumbers its findable items: the smaller things
    // where larger ones found no room, until the room takes no more.
    auto const clutterPlaced = [&placer] {
        return std::count_if(placer.Items().begin(), placer.Items().end(),
                             [](ItemPlacer::Item const& item) { return item.IsClutter(); });
    };
    int const least = static_cast<int>(std::ceil(LEAST_CLUTTER_PER_FINDABLE * findables));
    std::size_t const smallest = (fillers.size() + 1) / 2;
    for (int failures = 0, i = 0; clutterPlaced() < least && failures < FILLER_FAILURES && smallest > 0; ++i) {
        ItemPlacer::Item filler = Thing(*fillers[static_cast<std::size_t>(i) % smallest],
                                        "clutter_" + std::to_string(made + 1), ItemPlacer::TYPE_CLUTTER);
        failures = placer.Place(filler) ? 0 : failures + 1;
        made += failures == 0;
    }
    // Every findable item lies against other things: more clutter beside those that don't,
    // the smallest things first, which fit best; or else the item moves to where it does;
    // at the last, any thing of the clutter that fits beside it.
    for (int round = 0; round <= LONELY_ROUNDS; ++round) {
        std::size_t const tried = round < LONELY_ROUNDS ? std::min(fillers.size(), FILLERS_TRIED) : fillers.size();
        for (std::string const& lonely : placer.Lonely()) {
            bool helped = false;
            for (std::size_t i = 0; !helped && i < tried; ++i) {
                helped = placer.Place(Thing(*fillers[i], "clutter_" + std::to_string(made + 1), ItemPlacer::TYPE_CLUTTER),
                                      lonely);
                made += helped;
            }
            if (!helped && round < LONELY_ROUNDS)
                placer.Replace(lonely);
        }
    }
    return true;
}

bool LocationGenerator::ChooseClutter(std::vector<CatalogueEntry const*> const& groups)
{
    // Things about as colourful as the findable items the room shows, each copy and each
    // special item counted, so that the eye has to search among them; some of them hang
    // beside what hangs from the room's pegs.
    std::vector<double> colourfulness;
    for (Group const& group : m_Groups)
        colourfulness.insert(colourfulness.end(), static_cast<std::size_t>(group.copies),
                             Colourfulness(*m_Pictures.at(group.entry->id)));
    for (auto const& special : SPECIALS)
        colourfulness.insert(colourfulness.end(), static_cast<std::size_t>(special.count),
                             Colourfulness(*m_Pictures.at(m_Catalogue.WithRole(special.role).front()->id)));
    std::nth_element(colourfulness.begin(), colourfulness.begin() + static_cast<std::ptrdiff_t>(colourfulness.size() / 2),
                     colourfulness.end());
    double const typical = colourfulness.empty() ? 0.0 : colourfulness[colourfulness.size() / 2];
    std::size_t hanging = 0;
    for (CatalogueEntry const* entry : ClutterPool(m_Catalogue, m_Recipe, groups, m_Rng)) {
        if (m_Clutter.size() >= CLUTTER_PICTURES)
            break;
        bool const hangs = entry->HasRole(ROLE_HANGS);
        std::size_t const keptForHanging = HANGING_CLUTTER - std::min(hanging, HANGING_CLUTTER);
        if (!hangs && m_Clutter.size() + keptForHanging >= CLUTTER_PICTURES)
            continue;
        Picture const* const picture =
            Render(*entry, static_cast<int>(std::ceil(RoomLayout::LongSide(entry->centimetres, RoomLayout::NEAREST_DEPTH))));
        if (!picture)
            continue;
        if ((hangs && hanging < HANGING_CLUTTER) || std::abs(Colourfulness(*picture) - typical) <= CLUTTER_COLOURFULNESS_SPREAD) {
            m_Clutter.push_back(entry);
            hanging += hangs;
        } else {
            m_Pictures.erase(entry->id);
        }
    }
    Shuffle(m_Clutter, m_Rng);
    for (CatalogueEntry const* cover : m_Catalogue.WithRole("cover")) {
        if (!Render(*cover, static_cast<int>(std::ceil(RoomLayout::LongSide(cover->centimetres, RoomLayout::NEAREST_DEPTH)))))
            return false;
    }
    return true;
}

ItemPlacer::Item LocationGenerator::Thing(CatalogueEntry const& entry, std::string const& name, int type) const
{
    ItemPlacer::Item item;
    item.name = name;
    item.picture = m_Pictures.at(entry.id).get();
    item.type = type;
    item.centimetres = entry.centimetres;
    item.hangs = entry.HasRole(ROLE_HANGS);
    return item;
}

bool LocationGenerator::KeepPictures(SheetPacker& packer, Picture const& room, ItemPlacer const& placer)
{
    // Only the pictures the scene shows: a thing of the clutter may have found no room.
    for (auto const& named : m_Pictures) {
        Picture const* const picture = named.second.get();
        auto const shows = [picture](ItemPlacer::Item const& item) { return item.picture == picture; };
        if (std::any_of(placer.Items().begin(), placer.Items().end(), shows))
            packer.Add(named.first, *picture);
    }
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
    if (!ChooseClutter(chosen))
        return false;
    Rng roomRng = m_Context.RngFor("room_" + m_Recipe.id);
    // The things of the clutter also stand about the room's background.
    std::vector<ClutterPainter::Prop> props;
    for (CatalogueEntry const* entry : m_Clutter)
        props.push_back({m_Pictures.at(entry->id).get(), entry->centimetres, entry->HasRole(ROLE_HANGS)});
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
    for (auto const& item : placer.Items()) {
        if (item.IsFindable() && item.touching < HidingMeasure::LEAST_TOUCHED)
            m_Log << "locations: " << m_Recipe.id << ": " << item.name << " touches too few pictures\n";
    }
    SheetPacker packer;
    if (!KeepPictures(packer, room, placer))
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
                    << packer.Sheets().front().width << "x" << packer.Sheets().front().height << '\n'
          << HidingMeasure::Line(m_Recipe.id, placer.Hiding()) << '\n';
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
