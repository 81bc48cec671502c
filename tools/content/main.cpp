// orv2-content --input <dir> --out <dir> [--data <dir>] [--contact-sheet <file>] [--room-previews <dir>]
//
// Generates the game's data from the hand-written inputs and free sources into the out
// folder, mirrors the repository's hand-written data (--data, by default the data folder
// beside the tool's sources) into it, and prints what it did. Exits non-zero on any failure.

#include "tools/content/AtticArt.h"
#include "tools/content/BonusScenes.h"
#include "tools/content/ContactSheet.h"
#include "tools/content/ContentContext.h"
#include "tools/content/Credits.h"
#include "tools/content/BlitzArt.h"
#include "tools/content/DataMirror.h"
#include "tools/content/Fonts.h"
#include "tools/content/InterfaceArt.h"
#include "tools/content/Keepsakes.h"
#include "tools/content/Licences.h"
#include "tools/content/PlayerDialogArt.h"
#include "tools/content/ResourceIndex.h"
#include "tools/content/RoomPictures.h"
#include "tools/content/RoundArt.h"
#include "tools/content/ScrapbookArt.h"
#include "tools/content/SelectionArt.h"
#include "tools/content/Sounds.h"
#include "tools/content/StartScreens.h"
#include "tools/content/TrophyVignetteArt.h"

#if __has_include("tools/content/Catalogue.h")
#include "tools/content/Catalogue.h"
#define ORV_CONTENT_HAS_CATALOGUE 1
#endif
#if __has_include("tools/content/Locations.h")
#include "tools/content/Locations.h"
#define ORV_CONTENT_HAS_LOCATIONS 1
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <iostream>
#include <string>

namespace fs = std::filesystem;
using namespace Varnel5Content;

namespace {

struct Options {
    fs::path input;
    fs::path out;
    fs::path data;
    fs::path contactSheet;
    fs::path roomPreviews;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string const key = argv[i];
        fs::path const value = argv[i + 1];
        if (key == "--input") {
            options.input = value;
        } else if (key == "--out") {
            options.out = value;
        } else if (key == "--data") {
            options.data = value;
        } else if (key == "--contact-sheet") {
            options.contactSheet = value;
        } else if (key == "--room-previews") {
            options.roomPreviews = value;
        } else {
            return false;
        }
    }
    if (argc % 2 == 0 || options.input.empty() || options.out.empty()) {
        return false;
    }
    if (options.data.empty()) {
        // input is tools/content/input in the repository, whose data folder is data/.
        fs::path const content = fs::absolute(options.input).lexically_normal().parent_path();
        options.data = content.parent_path().parent_path() / "data";
    }
    return true;
}

/// The bytes of the generated files; the mirrored links count for nothing.
std::uintmax_t GeneratedSize(fs::path const& folder)
{
    std::uintmax_t total = 0;
    std::error_code error;
    fs::recursive_directory_iterator const end;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != end; it.increment(error)) {
        if (!it->is_symlink(error) && it->is_regular_file(error)) {
            total += it->file_size(error);
        }
    }
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: orv2-content --input <dir> --out <dir> [--data <dir>] [--contact-sheet <file>] "
                     "[--room-previews <dir>]\n";
        return 2;
    }
    std::error_code error;
    if (fs::is_symlink(options.out, error)) {
        std::cerr << "content: " << options.out << " is a link; the data would be written through it\n";
        return 1;
    }
    auto const start = std::chrono::steady_clock::now();
    ContentContext context(options.input, options.out, std::cerr);
    ResourceIndex resources;
    Licences licences;
    bool ok = GenerateFonts(context, resources, licences);
    ok = GenerateInterfaceArt(context, resources, licences) && ok;
    ok = GeneratePlayerDialogArt(context, resources) && ok;
    ok = GenerateSounds(context, resources) && ok;
    ok = GenerateSelectionArt(context, resources, licences) && ok;
    ok = GenerateStartScreens(context, resources, licences) && ok;
    ok = GenerateTrophyVignetteArt(context, resources, licences) && ok;
    // The attic's, the keepsakes' and the scrapbook's pictures need nothing of the locations,
    // which use neither the sections nor the licences: they are drawn while the rooms are.
    auto hub = std::async(std::launch::async, [&context, &resources, &licences] {
        bool made = GenerateAtticArt(context, resources, licences);
        made = GenerateKeepsakes(context, resources, licences) && made;
        return GenerateScrapbookArt(context, resources, licences) && made;
    });
    // The bonus scenes keep their own store and sections: they are drawn beside the rooms too.
    auto bonus = std::async(std::launch::async, [&context] { return GenerateBonusScenes(context); });
#ifdef ORV_CONTENT_HAS_LOCATIONS
    ok = GenerateLocations(context, options.roomPreviews.string()) && ok;
#endif
    ok = hub.get() && ok;
    ok = bonus.get() && ok;
    for (char const* package : BONUS_SOURCE_PACKAGES)
        licences.Use(package);
    // After the locations: the pictures that show a location are made from its room.
    RoomPictures rooms;
    bool const roomsRead = rooms.Load(context);
    ok = roomsRead && GenerateRoundArt(context, rooms, resources, licences) &&
         GenerateBlitzArt(context, rooms, resources, licences) && ok;
    ok = resources.Write(context) && ok;
    // Last: the list names every licence in the data, also those other generators copied.
    ok = licences.Write(context) && ok;
    ok = WriteCredits(context) && ok;
    DataMirror mirror(options.data, options.out, std::cerr);
    ok = mirror.Run() && ok;
    if (!options.contactSheet.empty()) {
#ifdef ORV_CONTENT_HAS_CATALOGUE
        // The catalogue's pictures are the ones chosen by eye; the interface pictures go beside them.
        ok = WriteCatalogueContactSheet(context, options.contactSheet.string()) && ok;
        fs::path interfaceSheet = options.contactSheet;
        interfaceSheet.replace_filename(options.contactSheet.stem().string() + "-interface.png");
        ok = WriteContactSheet(context, interfaceSheet) && ok;
#else
        ok = WriteContactSheet(context, options.contactSheet) && ok;
#endif
    }
    double const seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("content: %d files written, %d unchanged, %d engine-wide resources, %d new links to hand-written "
                "data; %.2f s; %.2f MB generated\n",
                context.Written(), context.Unchanged(), resources.Count(), mirror.Linked(), seconds,
                static_cast<double>(GeneratedSize(options.out)) / (1024.0 * 1024.0));
    if (!ok) {
        std::fprintf(stderr, "content: generation failed\n");
    }
    return ok ? 0 : 1;
}
