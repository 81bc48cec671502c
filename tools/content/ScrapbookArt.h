#pragma once
// The scrapbook's pictures (input/scrapbook.txt) and properties/scrapbook.xml: the dialog's
// description with its tabs, icons, page edges, separators and counters, and the places the
// dialog reads from the typed constants (keepsakes and stars of every location page, the
// appendix's keys, headings and page separators).

namespace Varnel5Content {

class ContentContext;
class Licences;
class ResourceIndex;

bool GenerateScrapbookArt(ContentContext const& context, ResourceIndex& resources, Licences& licences);

} // namespace Varnel5Content
