#pragma once
// A contact sheet for choosing and reviewing pictures: every generated interface picture
// and font sheet, scaled into a cell, with its file name under it.

#include <filesystem>

namespace Varnel5Content {

class ContentContext;

/// Writes the sheet as a PNG file; false when a picture or the sheet can't be made.
bool WriteContactSheet(ContentContext const& context, std::filesystem::path const& file);

} // namespace Varnel5Content
