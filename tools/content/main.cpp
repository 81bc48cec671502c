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
#include "tools/content/TaskPool.h"
#include "tools/content/TrophyVignetteArt.h"

#if __has_include("tools/content/Catalogue.h")
#include "tools/content/Catalogue.h"
#define ORV_CONTENT_HAS_CATALOGUE 1
#endif
#if __has_include("tools/content/Locations.h")
#include "tools/content/Locations.h"
#define ORV_CONTENT_HAS_LOCATIONS 1
#endif

#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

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

/// Makes the folder and its parents as the out folder's are made; false, with the reason on
/// standard error, when it can't be made or something else is in its place.
bool MakeFolder(fs::path const& folder, char const* what)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error && fs::is_directory(folder, error))
        return true;
    std::cerr << "content: can't make the folder for the " << what << ' ' << folder << ": "
              << (error ? error.message() : std::string("something else is in its place")) << '\n';
    return false;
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
    if (!options.roomPreviews.empty() && !MakeFolder(options.roomPreviews, "room previews"))
        return 1;
    auto const start = std::chrono::steady_clock::now();
    // The generators draw text through fontconfig side by side: its configuration is loaded
    // here, once, before they start rather than by whichever of them comes first.
    if (!FcInit())
        std::cerr << "content: fontconfig has no configuration; text falls back on its defaults\n";
    ContentContext context(options.input, options.out, std::cerr);
    ResourceIndex resources;
    Licences licences;
    // No generator reads another's files or entries but for the pictures that show a location,
    // which are made from its room, and the index and the licences sort what they are given:
    // all are made side by side, the longest first so that the short ones fill the cores as
    // the long ones end.
    RoomPictures rooms;
    std::vector<std::function<bool()>> generators = {
        [&] {
            bool made = true;
#ifdef ORV_CONTENT_HAS_LOCATIONS
            made = GenerateLocations(context, options.roomPreviews.string());
#endif
            return rooms.Load(context) &&
                   context.Tasks().RunAll({[&] { return GenerateRoundArt(context, rooms, resources, licences); },
                                           [&] { return GenerateBlitzArt(context, rooms, resources, licences); }}) &&
                   made;
        },
        [&] { return GenerateSounds(context, resources); },
        [&] { return GenerateBonusScenes(context); },
        [&] { return GenerateTrophyVignetteArt(context, resources, licences); },
        [&] { return GenerateFonts(context, resources, licences); },
        [&] { return GenerateKeepsakes(context, resources, licences); },
        [&] { return GenerateAtticArt(context, resources, licences); },
        [&] { return GenerateInterfaceArt(context, resources, licences); },
        [&] { return GenerateSelectionArt(context, resources, licences); },
        [&] { return GenerateStartScreens(context, resources, licences); },
        [&] { return GenerateScrapbookArt(context, resources, licences); },
        [&] { return GeneratePlayerDialogArt(context, resources); },
    };
    bool ok = context.Tasks().RunAll(std::move(generators));
    for (char const* package : BONUS_SOURCE_PACKAGES)
        licences.Use(package);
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
