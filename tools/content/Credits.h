#pragma once
// The credits' list of free sources: each package whose licence ships with the data, with
// the licences its copyright file names for the files it ships (its packaging left out),
// written as a text of the string table from the very list the licences folder holds.

#include <string>
#include <vector>

namespace Varnel5Content {

class ContentContext;

/// The string-table key of the list.
inline constexpr char CREDITS_SOURCES_KEY[] = "CREDITS_SOURCES";
/// The store that holds it, relative to the data folder.
inline constexpr char CREDITS_FILE[] = "properties/credits.xml";

/// The short names of the licences of a machine-readable copyright file's stanzas, in
/// order and once each, leaving out the stanzas of the Debian packaging alone; empty for
/// a file in another form.
std::vector<std::string> LicenceNames(std::string const& copyright);

/// Reads licences/sources.txt and the licence files beside it; after the licences are written.
bool WriteCredits(ContentContext const& context);

} // namespace Varnel5Content
