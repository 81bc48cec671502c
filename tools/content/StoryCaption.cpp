/*
 * Copies a caption's text to its output and puts the last container's words wherever the reference
 * to it stands, refusing other braces.
 */
#include "tools/content/StoryCaption.h"

namespace Varnel5Content {

namespace {

char const LAST_CONTAINER[] = "{last container}";

} // namespace

bool FillCaption(std::string const& text, std::vector<AtticContainer> const& containers, std::string& caption,
                 std::string& error)
{
    caption.clear();
    for (std::size_t at = 0; at < text.size();) {
        std::size_t const brace = text.find('{', at);
        caption += text.substr(at, brace == std::string::npos ? std::string::npos : brace - at);
        if (brace == std::string::npos)
            break;
        if (text.compare(brace, sizeof LAST_CONTAINER - 1, LAST_CONTAINER) != 0 || containers.empty()) {
            error = "\"" + text.substr(brace, text.find('}', brace) - brace + 1) + "\" names no container";
            return false;
        }
        caption += containers.back().words;
        at = brace + sizeof LAST_CONTAINER - 1;
    }
    // The loop skips references whole, so a '}' found here came from the plain text or from a
    // container's words. On failure the caption keeps what was filled in so far.
    if (caption.find('}') != std::string::npos) {
        error = "a '}' closes no container's name";
        return false;
    }
    return true;
}

} // namespace Varnel5Content
