#pragma once
// Pictures of the real game's window kept in docs/ for the README, read back at a moment a
// run through the game reaches.

#include "tests/io/PictureFiles.h"
#include "tests/main/GameJourney.h"

#include <fstream>
#include <iterator>
#include <string>

namespace GameTest {

/// The path of a picture kept beside the README.
inline std::string DocsPicture(char const* name)
{
    return std::string(ORV_SOURCE_DIR) + "/docs/" + name;
}

/// Keeps the screen's pixels (as ReadScreen reads them) as a PNG at the path, rewritten only
/// when the screen looks different, so that a run that sees the same game leaves the checkout
/// untouched. The game's clock runs a whole frame per frame and the runs read settled screens
/// back, so the same game draws the same bytes however loaded the machine: the files are
/// compared whole, without a tolerance that would let a small real change go unkept.
inline void KeepPicture(std::string const& path, PictureFiles::Bytes const& pixels)
{
    PictureFiles::Bytes const file = PictureFiles::EncodePng(
        PictureFiles::MakePng(SCREEN_WIDTH, SCREEN_HEIGHT, PNG_COLOR_TYPE_RGB, 8, pixels));
    std::ifstream old(path, std::ios::binary);
    PictureFiles::Bytes const kept{std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()};
    if (kept != file)
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(file.data()),
                                                    static_cast<std::streamsize>(file.size()));
}

} // namespace GameTest
