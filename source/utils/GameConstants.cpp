#include "source/utils/GameConstants.h"

namespace Varnel5 {

char const* const g_LocationIdentifers[NUM_LOCATIONS] = {
    "LEM", "BIK", "ICE", "REC", "LOC", "NEW", "DRI", "DOR",
    "SUM", "CUR", "BAR", "CUB", "COR", "TOO", "JUN", "BOO",
};

int GetLocationNumber(std::string const& identifier)
{
    for (int i = 0; i < NUM_LOCATIONS; ++i)
        if (identifier == g_LocationIdentifers[i])
            return i + 1;
    return 0;
}

} // namespace Varnel5
