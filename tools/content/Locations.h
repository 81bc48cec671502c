#pragma once
// The twelve story locations: for each, its room picture, its item sheets, its scene
// description with every findable item, its resource section and its item names.

#include <string>

namespace Varnel5Content {

class ContentContext;

/// The story locations in the game's order; location number = position + 1.
constexpr char const* STORY_LOCATIONS[] = {"LEM", "BIK", "ICE", "REC", "LOC", "NEW",
                                           "DRI", "DOR", "SUM", "CUR", "BAR", "CUB"};
constexpr int STORY_LOCATION_COUNT = 12;

/// The store of the scenes and item texts, and the file of their resource sections.
constexpr char const* LOCATION_STORE = "properties/locations.xml";
constexpr char const* LOCATION_SECTIONS = "resources/locations.xml";

/// The identifier as the location's files are named: in lower case, since the engine
/// reads every resource file name in lower case.
std::string LocationFileName(std::string id);

/// The resource section of story location `number` (1..12) and identifier `id`.
std::string LocationSection(int number, std::string const& id);

/// Generates every story location from input/catalogue.txt and input/locations/;
/// false, with the reason logged, when one of them can't be made. With a preview folder,
/// which must exist, each location as a round shows it goes there too, as <id>.png, for
/// reviewing by eye; a preview that can't be written fails the run as well.
bool GenerateLocations(ContentContext& context, std::string const& previewFolder = std::string());

} // namespace Varnel5Content
