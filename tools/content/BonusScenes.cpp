/*
 * Turns the rows of the bonus input table into complete bonus scenes: pictures on disk, scene
 * components, image sections and item texts. The rows are first gathered into one recipe per
 * scene, then a builder per scene, run as a separate task, draws the background and goes through
 * the recipe's play modes. For each mode it makes the paired halves and fixed pictures, finds
 * places for the loose halves, adds the prize and writes the packed sheets with their items. The
 * steps of a mode must keep that order, because writing uses the positions and pictures collected
 * before it. The tasks fill separate elements, which are joined in recipe order, so the stores
 * don't depend on which task ends first.
 */
#include "tools/content/BonusScenes.h"

#include "tools/content/BonusPictures.h"
#include "tools/content/CaptionFont.h"
#include "tools/content/Catalogue.h"
#include "tools/content/ContentContext.h"
#include "tools/content/InputTable.h"
#include "tools/content/ItemRenderer.h"
#include "tools/content/Locations.h"
#include "tools/content/RoundInterface.h"
#include "tools/content/SheetPacker.h"
#include "tools/content/TaskPool.h"
#include "tools/content/XmlElement.h"

#include <algorithm>
#include <memory>

namespace Varnel5Content {

namespace {

using namespace BonusPictures;
using Kit::Rgba;

char const INPUT[] = "bonus.txt";
char const INTERFACE_INPUT[] = "bonus_interface.txt";
// Used for the room backgrounds only. The other pictures are written as PNG, which keeps the
// transparency that JPEG has no room for.
constexpr int JPEG_QUALITY = 88;

/// The play modes by number, as the round finds them in the pictures' names.
char const* const MODE_NAMES[] = {"", "BUILD", "MATCH", "COMBINE", "MOVE"};
// These numbers index `MODE_NAMES` and `MODE_COLOURS`, and the check on a "modes" row takes BUILD
// to MOVE as an unbroken range, so a new mode has to extend the arrays and that range together.
constexpr int BUILD = 1, MATCH = 2, COMBINE = 3, MOVE = 4;
/// The pockets' picture names hold these words.
char const PRIZE[] = "prize", SCREEN[] = "screen", FINAL_IMAGE[] = "final image";
/// Item kinds of the round: the pairs' halves are requested items; the pockets take no part.
constexpr int TYPE_REQUESTED = 2, TYPE_IGNORED = 5;
/// The difficulty written after each name; the bonus round does not read it.
char const DIFFICULTY[] = "@1";

/// BUILD: the picture in five columns and two rows of pieces, on an easel that slides down
/// over the cabinet; the finished picture is framed around the pieces' places.
constexpr int EASEL_X = 220, EASEL_Y = 46, EASEL_W = 360, EASEL_H = 290;
// The picture is 5 x 62 = 310 wide, so the offset of 25 leaves an equal 25 on the right of the 360
// wide easel. Its corner lies at (245, 96) on the screen.
constexpr int PICTURE_X = EASEL_X + 25, PICTURE_Y = EASEL_Y + 50;
constexpr int COLUMNS = 5, ROWS = 2, CELL_W = 62, CELL_H = 100, FRAME = 10;
// Needs one word per column, as `ROW_NAMES` needs one per row. Together they name a piece and its
// spot, for example "bottom far left".
char const* const COLUMN_NAMES[] = {"far left", "left", "middle", "right", "far right"};
char const* const ROW_NAMES[] = {"top", "bottom"};

/// COMBINE: the board over the cabinet; the round sends the halves to x 91 and 157 of row r
/// at y 33 + 60 r and writes the row's label from x 200.
constexpr int BOARD_X = 180, BOARD_Y = 46, BOARD_W = 440, BOARD_H = 318;
// Measured from the board's own corner, not the screen's. The last of the five rows lies at 33 +
// 60 x 4 = 273, inside the board's height of 318.
constexpr int BOARD_A_X = 91, BOARD_B_X = 157, BOARD_ROW_Y = 33, BOARD_ROW_STEP = 60, BOARD_LABEL_X = 200;
constexpr int COMBINE_ROWS = 5;

/// The sizes things are drawn at: whole for MATCH (then halved), MOVE and COMBINE.
constexpr int MATCH_SIDE = 104, MOVE_SIDE = 64, COMBINE_SIDE = 76, DECOR_SIDE = 96, SUBJECT_SIDE = 200;

/// The prize waits in the bottom right corner, whatever scale its round gives it.
constexpr int PRIZE_W = 160, PRIZE_H = 190, PRIZE_X = 632, PRIZE_Y = 406;
// Indexed by mode number. The first entry is blank because the modes count from 1.
Rgba const MODE_COLOURS[] = {{}, {0.2, 0.45, 0.85, 1}, {0.85, 0.22, 0.25, 1}, {0.2, 0.62, 0.3, 1},
                             {0.55, 0.3, 0.75, 1}};

/// Items keep inside the screen below the round's bar.
constexpr int PLAY_TOP = 42, EDGE = 6, GAP = 6;

// A screen rectangle in pixels, with its corner at the top left.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Overlaps(Rect const& o, int gap) const
    {
        // Two rectangles count as overlapping when less than `gap` pixels lie between them on both
        // axes. With a gap of 6, a rectangle from x 0 to 10 collides with one starting at 15 but
        // not with one starting at 16.
        return x < o.x + o.w + gap && o.x < x + w + gap && y < o.y + o.h + gap && o.y < y + h + gap;
    }
};

// One COMBINE pair: two different catalogue things, `a` and `b`, that share the label as the base
// of their item names.
struct Combine {
    std::string label;
    std::string a, b;
};

// What the input says about one scene, collected from several rows that repeat its id. A list
// whose row is absent stays empty.
struct SceneRecipe {
    std::string id;
    // Goes into the section name and the text keys, seeds the jigsaw and selects what the round
    // interface appends.
    int number = 0;
    std::string name;
    Look look;
    std::vector<std::string> decor;
    Rgba skyTop, skyBottom, ground;
    std::vector<std::string> subjects;
    std::string prize;
    std::vector<std::string> match, move;
    std::vector<Combine> combine;
    // Play modes in the order they are built. The order matters for the output: item numbers and
    // the random stream run on from one mode to the next.
    std::vector<int> modes;
};

Rgba Colour(std::string const& text, bool& ok)
{
    unsigned argb = 0;
    // The conversion comes before `&& ok`, so it runs even after an earlier failure, and `ok`
    // never turns true again. One flag can thus serve several colours in a row.
    ok = InputTable::ToColor(text, argb) && ok;
    return Kit::FromArgb(argb);
}

// The pointer leads into the vector, so it is good only until the next recipe is added. Null means
// the id is not known yet.
SceneRecipe* Find(std::vector<SceneRecipe>& recipes, std::string const& id)
{
    for (auto& recipe : recipes) {
        if (recipe.id == id)
            return &recipe;
    }
    return nullptr;
}

// Adds one input row to the recipes. A "scene" row opens a recipe and the other kinds fill in one
// that exists, so a scene's own row has to come before its details. False means the row is
// refused, which ends the loading.
bool ParseRow(InputTable::Row const& row, std::vector<SceneRecipe>& recipes)
{
    auto const& f = row.fields;
    if (f.size() < 3)
        return false;
    std::string const& kind = f[0];
    if (kind == "scene") {
        SceneRecipe recipe;
        bool ok = f.size() == 8 && InputTable::ToInt(f[2], recipe.number) && !Find(recipes, f[1]);
        recipe.id = f[1];
        recipe.look = {Colour(f[3], ok), Colour(f[4], ok), Colour(f[5], ok), Colour(f[6], ok)};
        recipe.name = f[7];
        recipes.push_back(recipe);
        return ok;
    }
    SceneRecipe* const recipe = Find(recipes, f[1]);
    if (!recipe)
        return false;
    std::vector<std::string> const rest(f.begin() + 2, f.end());
    bool ok = true;
    if (kind == "decor") {
        // A repeated "decor", "match" or "move" row replaces the earlier list, while "combine" and
        // "modes" rows add to theirs.
        recipe->decor = rest;
    } else if (kind == "picture" && rest.size() >= 4) {
        recipe->skyTop = Colour(rest[0], ok);
        recipe->skyBottom = Colour(rest[1], ok);
        recipe->ground = Colour(rest[2], ok);
        recipe->subjects.assign(rest.begin() + 3, rest.end());
    } else if (kind == "prize" && rest.size() == 1) {
        recipe->prize = rest[0];
    } else if (kind == "match") {
        recipe->match = rest;
    } else if (kind == "move") {
        recipe->move = rest;
    } else if (kind == "combine" && rest.size() == 3) {
        recipe->combine.push_back({rest[0], rest[1], rest[2]});
    } else if (kind == "modes") {
        for (std::string const& mode : rest) {
            int value = 0;
            // The range check protects the later lookups by mode number, which have no check of
            // their own. `&& ok` keeps an earlier bad value in the row from being forgotten.
            ok = InputTable::ToInt(mode, value) && value >= BUILD && value <= MOVE && ok;
            recipe->modes.push_back(value);
        }
    } else {
        return false;
    }
    return ok;
}

/// Finds free places for pictures in the play area, each new one clear of the others and of
/// the areas kept free, in an order fixed by the seed.
class Scatter {
public:
    explicit Scatter(Rng& rng) : m_Rng(rng) {}
    void Keep(Rect const& area) { m_Taken.push_back(area); }
    /// Anywhere free, found at random; `packed`: the first free place from the top left, so
    /// that many large pictures still find room.
    bool Place(int w, int h, Rect& placed, bool packed)
    {
        // `packed` selects one of the two loops, as it stands in both conditions. The random one
        // gives up after 400 tries, which doesn't prove that no free place is left.
        for (int attempt = 0; !packed && attempt < RANDOM_ATTEMPTS; ++attempt) {
            // Braces evaluate their values from left to right, so x is drawn before y with every
            // compiler and a seed gives the same layout everywhere.
            if (Take({m_Rng.Int(EDGE, SCREEN_WIDTH - w - EDGE), m_Rng.Int(PLAY_TOP, SCREEN_HEIGHT - h - EDGE), w, h},
                     placed))
                return true;
        }
        // Scans row by row from (6, 42) in steps of 2. If the picture is too large for the play
        // area, the loops have nothing to try and the result is false.
        for (int y = PLAY_TOP; packed && y + h + EDGE <= SCREEN_HEIGHT; y += PACK_STEP) {
            for (int x = EDGE; x + w + EDGE <= SCREEN_WIDTH; x += PACK_STEP) {
                if (Take({x, y, w, h}, placed))
                    return true;
            }
        }
        return false;
    }

private:
    static constexpr int RANDOM_ATTEMPTS = 400, PACK_STEP = 2;

    // Claims the candidate if it is clear of what is taken. A refused candidate leaves both the
    // list and `placed` as they were.
    bool Take(Rect const& candidate, Rect& placed)
    {
        bool const clear = std::none_of(m_Taken.begin(), m_Taken.end(),
                                        [&](Rect const& taken) { return candidate.Overlaps(taken, GAP); });
        if (clear) {
            m_Taken.push_back(candidate);
            placed = candidate;
        }
        return clear;
    }

    Rng& m_Rng;
    std::vector<Rect> m_Taken;
};

/// One bonus scene under construction.
class BonusScene {
public:
    BonusScene(ContentContext const& context, Catalogue const& catalogue, ItemRenderer const& renderer,
               SceneRecipe const& recipe)
        : m_Context(context), m_Catalogue(catalogue), m_Renderer(renderer), m_Recipe(recipe),
          m_Section(GetSection()), m_Folder("bonus/" + LocationFileName(recipe.id) + "/"),
          m_Rng(context.RngFor("bonus_" + recipe.id))
    {
    }

    // Builds the scene into the three elements given. The element pointers are set first because
    // the later steps write through them. On false the elements may be half filled, so the caller
    // has to drop them.
    bool Make(cairo_font_face_t* titleFont, RoundInterface const& interface, XmlElement& scenes,
              XmlElement& sections, XmlElement& texts)
    {
        m_Scene = &scenes.Add(XmlElement("SceneGameBonus", m_Recipe.id));
        m_Components = &m_Scene->Add(XmlElement("Vector", "scenecomponents"));
        m_SectionElement = &sections.Add(XmlElement("Section").Set("name", m_Section));
        m_Texts = &texts;
        if (!Background(titleFont))
            return false;
        for (int mode : m_Recipe.modes) {
            // The sheets, pictures and items start afresh for each mode, while the item, pocket
            // and group counters run on, so their numbers stay unique within the scene.
            m_Packer = std::make_unique<SheetPacker>();
            m_Pictures.clear();
            m_Items.clear();
            bool const made = mode == BUILD ? MakeBuild() : mode == MATCH ? MakeMatch()
                              : mode == COMBINE ? MakeCombine() : MakeMove();
            // The board and the prize join the components before the items do, so the items come
            // after them in the scene.
            if (!made || !Prize(mode) || !WriteItems(mode))
                return false;
        }
        return interface.AppendTo(*m_Scene, m_Recipe.number);
    }

private:
    // One half of a pair. The last letter of its name, 'a' or 'b', tells the movable half from its
    // partner, and the writing order relies on it.
    struct Item {
        std::string name;
        std::string sheetId;
        // The size is that of the picture from the start. For a loose item the corner means
        // nothing until `LayOut` has set it.
        Rect place;
        /// Still to be strewn about the room.
        bool loose;
    };

    /// Layouts tried at random before the loose pictures are packed from the top left.
    static constexpr int LAYOUTS = 100;

    std::string GetSection() const
    {
        return std::string("scenegamebonus_") + std::to_string(m_Recipe.number) + "_" + m_Recipe.id;
    }

    // Gives the scene's id, the mode's name and the purpose joined by underscores, so that the
    // same purpose in two modes gets two ids.
    std::string ImageId(int mode, std::string const& what) const
    {
        return m_Recipe.id + "_" + MODE_NAMES[mode] + "_" + what;
    }

    void Fail(std::string const& why) const { m_Context.Log() << "bonus: " << m_Recipe.id << ": " << why << '\n'; }

    // Draws a catalogue entry and keeps the picture for as long as the builder lives. Null means a
    // failure that is already logged, so callers just return false.
    Picture const* Thing(std::string const& id, int longSide)
    {
        CatalogueEntry const* const entry = m_Catalogue.Find(id);
        if (!entry) {
            Fail("no picture '" + id + "' in the catalogue");
            return nullptr;
        }
        auto picture = std::make_unique<Picture>(m_Renderer.Render(*entry, longSide));
        if (picture->IsEmpty()) {
            Fail("'" + id + "' renders nothing");
            return nullptr;
        }
        // Callers collect several of these pointers before using them. Holding each picture by
        // `unique_ptr` keeps its address the same when the vector grows.
        m_Things.push_back(std::move(picture));
        return m_Things.back().get();
    }

    std::string SingularOf(std::string const& id) const
    {
        CatalogueEntry const* const entry = m_Catalogue.Find(id);
        return entry ? entry->singular : id;
    }

    bool WriteFile(std::string const& path, std::string const& bytes)
    {
        // An encoder's empty result is taken as its failure, so no empty file is written.
        if (bytes.empty()) {
            Fail("can't encode " + path);
            return false;
        }
        return m_Context.WriteFile(path, bytes);
    }

    // Lists the file in the scene's section under the id that components refer to, then writes it.
    // The listing uses the same folder and name as the file.
    bool AddImage(std::string const& id, std::string const& file, std::string const& bytes)
    {
        m_SectionElement->Add(XmlElement("Image", id)).Set("file", m_Folder + file);
        return WriteFile(m_Folder + file, bytes);
    }

    bool Background(cairo_font_face_t* titleFont)
    {
        std::vector<Picture const*> decor;
        for (std::string const& id : m_Recipe.decor) {
            Picture const* const picture = Thing(id, DECOR_SIDE);
            if (!picture)
                return false;
            decor.push_back(picture);
        }
        Picture const room = Room(m_Recipe.look, m_Recipe.name, titleFont, decor);
        std::string const image = m_Recipe.id + "_BACKGROUND";
        m_Components->Add(XmlElement("Sprite")).Set("name", "BACKGROUND").Set("image", image).Set("section", m_Section);
        return AddImage(image, "background.jpg", room.EncodeJpeg(JPEG_QUALITY));
    }

    /// A pair's half: its picture goes into the mode's sheet, its name into the texts.
    void Half(std::string const& base, char half, Picture picture, Rect const& place, bool loose = false)
    {
        std::string const name = base + " " + half;
        std::string sheetId = LocationFileName(base) + "_" + half;
        std::replace(sheetId.begin(), sheetId.end(), ' ', '_');
        // The packer is handed a reference, so the picture is first moved to a heap address that
        // stays put as more halves are added. It is kept until the next mode begins.
        m_Pictures.push_back(std::make_unique<Picture>(std::move(picture)));
        m_Packer->Add(sheetId, *m_Pictures.back());
        // Only the corner of `place` is used and the size comes from the picture, which is why
        // callers leave width and height at 0.
        m_Items.push_back({name, sheetId, {place.x, place.y, m_Pictures.back()->Width(), m_Pictures.back()->Height()},
                           loose});
    }

    /// Strews the loose pictures about the room, clear of each other, of the prize and of
    /// the area kept for the mode's board or cabinet.
    bool LayOut(Rect const& keep)
    {
        for (int layout = 0; layout <= LAYOUTS; ++layout) {
            // Each attempt starts with nothing taken but goes on with the same random stream, so
            // it tries new places instead of repeating the failed ones.
            Scatter scatter(m_Rng);
            scatter.Keep({PRIZE_X, PRIZE_Y, PRIZE_W, PRIZE_H});
            // An empty rectangle means that the mode has no board to keep clear, as in MATCH.
            if (keep.w > 0)
                scatter.Keep(keep);
            bool const placed = std::all_of(m_Items.begin(), m_Items.end(), [&](Item& item) {
                // Fixed items pass untouched and are not entered as taken; the kept area stands
                // for them. Attempts 0 to 99 are random and attempt 100 packs. A failed attempt
                // may have moved some items already, but the next one sets their corners again.
                return !item.loose || scatter.Place(item.place.w, item.place.h, item.place, layout == LAYOUTS);
            });
            if (placed)
                return true;
        }
        Fail("no room for the loose pictures");
        return false;
    }

    // Adds a picture that takes no part in the pairing, with an image file of its own instead of a
    // place in the sheet. The image id keeps the words of `what` unchanged, and only the file name
    // has its spaces replaced.
    bool Pocket(int mode, std::string const& what, Picture const& picture, int x, int y)
    {
        std::string const image = ImageId(mode, what);
        std::string file = LocationFileName(std::string(MODE_NAMES[mode]) + "_" + what) + ".png";
        std::replace(file.begin(), file.end(), ' ', '_');
        m_Components->Add(XmlElement("FindableItem"))
            .Set("name", "pocket_" + std::to_string(m_Pockets++))
            .Set("x", x)
            .Set("y", y)
            .Set("image", image)
            .Set("section", m_Section)
            .Set("findableItemType", TYPE_IGNORED);
        return AddImage(image, file, picture.EncodePng());
    }

    bool Prize(int mode)
    {
        Picture const* const emblem = Thing(m_Recipe.prize, 120);
        // The rosette is drawn anew for each mode because its colour differs. `&&` stops before
        // the emblem is used if it could not be drawn.
        return emblem && Pocket(mode, PRIZE, Rosette(PRIZE_W, PRIZE_H, *emblem, MODE_COLOURS[mode]), PRIZE_X, PRIZE_Y);
    }

    bool MakeBuild()
    {
        std::vector<Picture const*> subjects;
        for (std::string const& id : m_Recipe.subjects) {
            Picture const* const picture = Thing(id, SUBJECT_SIDE);
            if (!picture)
                return false;
            subjects.push_back(picture);
        }
        Picture const scenery =
            Scenery(COLUMNS * CELL_W, ROWS * CELL_H, m_Recipe.skyTop, m_Recipe.skyBottom, m_Recipe.ground, subjects);
        // The frame's corner lies 10 pixels up and left of the picture's, at (235, 86), so the
        // picture inside it covers exactly the place where the pieces come together.
        if (!Pocket(BUILD, SCREEN, Easel(EASEL_W, EASEL_H, m_Recipe.look.accent), EASEL_X, EASEL_Y) ||
            !Pocket(BUILD, FINAL_IMAGE, Framed(scenery, FRAME, m_Recipe.look.accent), PICTURE_X - FRAME,
                    PICTURE_Y - FRAME))
            return false;
        // One jigsaw cuts both the pieces and their spots, so the knobs agree. It is seeded with
        // the scene's number and takes nothing from the stream used for the layout.
        Jigsaw const jigsaw(COLUMNS, ROWS, CELL_W, CELL_H, static_cast<unsigned>(m_Recipe.number));
        for (int row = 0; row < ROWS; ++row) {
            for (int column = 0; column < COLUMNS; ++column) {
                std::string const base = std::string(ROW_NAMES[row]) + " " + COLUMN_NAMES[column];
                Half(base, 'a', jigsaw.Piece(scenery, column, row), {}, true);
                // The piece's own corner less the rim, so adding (2, 2) to the spot gives the
                // piece's exact place. In column 1 the spot's x is 245 + 62 - margin - 2.
                Rect const spot{PICTURE_X + jigsaw.PieceX(column) - SPOT_RIM,
                                PICTURE_Y + jigsaw.PieceY(row) - SPOT_RIM, 0, 0};
                Half(base, 'b', jigsaw.Spot(column, row), spot);
            }
        }
        return LayOut({EASEL_X, EASEL_Y, EASEL_W, EASEL_H});
    }

    bool MakeMatch()
    {
        for (std::string const& id : m_Recipe.match) {
            Picture const* const thing = Thing(id, MATCH_SIDE);
            if (!thing)
                return false;
            // Both halves are loose and share the thing's singular name, so only the final letter
            // tells them apart.
            Half(SingularOf(id), 'a', LeftHalf(*thing), {}, true);
            Half(SingularOf(id), 'b', RightHalf(*thing), {}, true);
        }
        return LayOut({});
    }

    bool MakeCombine()
    {
        if (!Pocket(COMBINE, SCREEN,
                    Chalkboard(BOARD_W, BOARD_H, COMBINE_ROWS, BOARD_A_X, BOARD_B_X, BOARD_ROW_Y, BOARD_ROW_STEP,
                               BOARD_LABEL_X),
                    BOARD_X, BOARD_Y))
            return false;
        for (Combine const& row : m_Recipe.combine) {
            for (char half : {'a', 'b'}) {
                // Unlike MATCH, the halves are two whole things, drawn from separate catalogue
                // entries.
                Picture const* const thing = Thing(half == 'a' ? row.a : row.b, COMBINE_SIDE);
                if (!thing)
                    return false;
                Half(row.label, half, thing->Cropped(), {}, true);
            }
        }
        return LayOut({BOARD_X, BOARD_Y, BOARD_W, BOARD_H});
    }

    bool MakeMove()
    {
        // Half the things, rounded up, go on the upper shelf. Seven things give 4 slots: 0 to 3
        // stand above and 4 to 6 below. The shelf index thus never exceeds 1, which `SHELF_TOPS`
        // relies on.
        int const slots = static_cast<int>(m_Recipe.move.size() + 1) / 2;
        // The cabinet's inside is 430 - 24 = 406 wide, so 4 slots are 101.5 each and the first
        // centre is 185 + 12 + 50.75 = 247.75. The minimum of 1 avoids dividing by zero when the
        // list is empty.
        double const slotWidth = (CABINET_W - 24.0) / std::max(slots, 1);
        for (std::size_t i = 0; i < m_Recipe.move.size(); ++i) {
            Picture const* const thing = Thing(m_Recipe.move[i], MOVE_SIDE);
            if (!thing)
                return false;
            std::string const base = SingularOf(m_Recipe.move[i]);
            Half(base, 'a', thing->Cropped(), {}, true);
            Picture outline = Silhouette(*thing);
            int const slot = static_cast<int>(i) % slots, shelf = static_cast<int>(i) / slots;
            double const centre = CABINET_X + 12 + slotWidth * (slot + 0.5);
            // The outline reaches 2 pixels below the shelf's top, so that the thing without its
            // rim stands on the shelf. An outline 68 high on the upper shelf starts at 205 - 68 +
            // 2 = 139.
            Rect const spot{static_cast<int>(centre - outline.Width() / 2.0),
                            SHELF_TOPS[shelf] - outline.Height() + SPOT_RIM, 0, 0};
            Half(base, 'b', std::move(outline), spot);
        }
        return LayOut({CABINET_X, CABINET_Y, CABINET_W, CABINET_H});
    }

    // Packs the mode's halves, writes the sheets and adds an item and a text for each half. It has
    // to follow `LayOut`, since the corners are written as they stand.
    bool WriteItems(int mode)
    {
        if (!m_Packer->Pack()) {
            Fail("a picture is larger than a sheet");
            return false;
        }
        bool ok = true;
        std::string const folderMode = LocationFileName(MODE_NAMES[mode]);
        for (int sheet = 0; sheet < static_cast<int>(m_Packer->Sheets().size()); ++sheet) {
            // The first sheet has no number and the second ends in "_2". The items below build
            // their image id by the same rule, and the two must stay in step.
            std::string const suffix = sheet ? "_" + std::to_string(sheet + 1) : std::string();
            std::string const base = folderMode + "_items" + suffix;
            ok = WriteFile(m_Folder + base + ".png", m_Packer->ComposeSheet(sheet).EncodePng()) && ok;
            // The section lists the sheet's XML description, which is given the PNG's name; the
            // PNG itself gets no entry. With `&& ok` last, the remaining sheets are still written
            // after a failure.
            ok = AddImage(ImageId(mode, "ITEMS" + suffix), base + ".xml", m_Packer->Describe(sheet, base + ".png")) &&
                 ok;
        }
        // The spots and places first: the pieces and things lie over them.
        std::stable_sort(m_Items.begin(), m_Items.end(), [](Item const& a, Item const& b) {
            return a.name.back() == 'b' && b.name.back() == 'a';
        });
        for (Item const& item : m_Items) {
            // Numbered after the sorting, so spots get the lower numbers. If BUILD comes first,
            // its ten spots are groups 0 to 9 and its ten pieces 10 to 19, and the next mode
            // starts at 20.
            int const group = m_Groups++;
            // The result is used without a check because `Half` added every item's id to this
            // packer and the packing has succeeded.
            int const sheet = m_Packer->Find(item.sheetId)->sheet;
            m_Components->Add(XmlElement("FindableItem"))
                .Set("name", "item_" + std::to_string(m_ItemCount++))
                .Set("x", item.place.x)
                .Set("y", item.place.y)
                .Set("image", ImageId(mode, "ITEMS" + (sheet ? "_" + std::to_string(sheet + 1) : std::string())))
                .Set("sheetid", item.sheetId)
                .Set("section", m_Section)
                .Set("findableItemType", TYPE_REQUESTED)
                .Set("groupIDnum", group);
            // The key joins the scene's number and the item's group, for example "ITEMNAME_3_12",
            // and so ties the text to the item above.
            m_Texts->Add(XmlElement("String", "ITEMNAME_" + std::to_string(m_Recipe.number) + "_" +
                                                  std::to_string(group))
                             .SetText(item.name + DIFFICULTY));
        }
        return ok;
    }

    ContentContext const& m_Context;
    Catalogue const& m_Catalogue;
    ItemRenderer const& m_Renderer;
    SceneRecipe const& m_Recipe;
    // Built by a method that reads `m_Recipe`, so it has to stay declared after it: members are
    // initialised in the order of their declaration.
    std::string const m_Section;
    std::string const m_Folder;
    // One stream for the whole scene, so a change to an early mode's layout also shifts the places
    // found in the later modes.
    Rng m_Rng;
    XmlElement* m_Scene = nullptr;
    XmlElement* m_Components = nullptr;
    XmlElement* m_SectionElement = nullptr;
    XmlElement* m_Texts = nullptr;
    std::vector<std::unique_ptr<Picture>> m_Things;
    std::vector<std::unique_ptr<Picture>> m_Pictures;
    std::unique_ptr<SheetPacker> m_Packer;
    std::vector<Item> m_Items;
    int m_ItemCount = 0, m_Pockets = 0, m_Groups = 0;
};

// Stops at the first refused row and logs its line, so a true result means that every row was
// taken in.
bool LoadRecipes(ContentContext const& context, std::vector<SceneRecipe>& recipes)
{
    InputTable table;
    if (!table.Load(context, INPUT))
        return false;
    for (auto const& row : table.Rows()) {
        if (!ParseRow(row, recipes)) {
            context.Log() << "content: " << INPUT << ", line " << row.line << ": not a row of a known scene\n";
            return false;
        }
    }
    return true;
}

} // namespace

// Loads the inputs, makes the scenes in parallel and writes the two stores. A false result can
// leave picture files behind, because the tasks write those as they go.
bool GenerateBonusScenes(ContentContext const& context)
{
    std::vector<SceneRecipe> recipes;
    Catalogue catalogue;
    RoundInterface interface;
    if (!LoadRecipes(context, recipes) || !catalogue.Load(context) || !interface.Load(context, INTERFACE_INPUT))
        return false;
    CaptionFont const titleFont(CaptionFont::TITLE_SOURCE);
    // Tried once here so that missing fonts give a single message before any scene is started.
    if (!ItemRenderer().IsReady() || !titleFont.Face()) {
        context.Log() << "bonus: can't open the fonts the scenes are drawn with\n";
        return false;
    }
    // Each scene is made as a task of its own, with its own random stream and its own face of
    // the emoji font (FreeType's faces are for one thread at a time), into elements of its
    // own that go into the store in the recipes' order.
    struct Made {
        XmlElement scenes{"Node", "scenes"};
        XmlElement texts{"Node", "properties"};
        XmlElement sections{"Vector", "Sections"};
        bool ok = false;
    };
    // Sized before the tasks start, so the elements don't move and each task writes to its own
    // entry without a lock.
    std::vector<Made> made(recipes.size());
    context.Tasks().ForEach(recipes.size(), [&](std::size_t i) {
        ItemRenderer const renderer;
        BonusScene scene(context, catalogue, renderer, recipes[i]);
        made[i].ok = renderer.IsReady() &&
                     scene.Make(titleFont.Face(), interface, made[i].scenes, made[i].sections, made[i].texts);
        // A scene's failure is kept in its `ok` flag and judged after the loop, not reported
        // through this return value.
        return true;
    });
    XmlElement scenes("Node", "scenes");
    XmlElement texts("Node", "properties");
    XmlElement sections("Vector", "Sections");
    for (Made& scene : made) {
        // One failed scene holds back both stores, so neither is written with a scene left out.
        if (!scene.ok)
            return false;
        scenes.AddChildrenOf(std::move(scene.scenes));
        texts.AddChildrenOf(std::move(scene.texts));
        sections.AddChildrenOf(std::move(scene.sections));
    }
    // The scenes and their texts share one store and the sections go into the other, which is not
    // written if the first write fails.
    return context.WriteFile(BONUS_STORE, XmlElement::Document({scenes, texts})) &&
           context.WriteFile(BONUS_SECTIONS, XmlElement::Document({sections}));
}

} // namespace Varnel5Content
