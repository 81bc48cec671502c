#pragma once
// A story page's caption, as input/trophyvignette.txt writes it, names the attic's containers
// by reference, so that a page says a container's name as input/containers.txt gives it and
// never a second copy of it: "{last container}" is the name of the last container, the one
// the story ends with.

#include "tools/content/AtticContainerTable.h"

#include <string>
#include <vector>

namespace Varnel5Content {

/// The caption with the containers it names filled in; false, with the reason, when it holds
/// a reference to none of them or a brace that opens no reference.
bool FillCaption(std::string const& text, std::vector<AtticContainer> const& containers, std::string& caption,
                 std::string& error);

} // namespace Varnel5Content
