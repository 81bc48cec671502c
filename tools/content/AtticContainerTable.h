#pragma once
// The attic's sixteen containers as input/containers.txt gives them, in the order the story
// opens them. Each has a name as the story's pages say it ("wardrobe trunk"); its data name,
// which the attic's keys and pictures start with, is that name's letters in capitals
// ("WARDROBETRUNK"), so that a page can only ever name a container as the attic has it.

#include <string>
#include <vector>

namespace Varnel5Content {

class ContentContext;

struct AtticContainer {
    int number = 0;
    /// The name as the story's pages write it.
    std::string words;
    /// The data name: the words' letters in capitals.
    std::string name;
    std::string kind;
    /// The frame's top-left corner in the attic and one frame's size.
    int x = 0, y = 0, width = 0, height = 0;
    /// 0xAARRGGBB.
    unsigned argb = 0;
    std::vector<std::string> rounds;
};

/// The containers of input/containers.txt in their order; false, logged, when a row can't be
/// read or the table doesn't name all sixteen. The kinds are the painters' to check.
bool LoadAtticContainers(ContentContext const& context, std::vector<AtticContainer>& containers);

/// The data name of a container's words; empty when they hold anything but letters and blanks.
std::string DataName(std::string const& words);

} // namespace Varnel5Content
