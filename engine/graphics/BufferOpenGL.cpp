/*
 * Returns a newly allocated Graphics bound to this back buffer on each call.
 */
#include "engine/graphics/BufferOpenGL.h"

#include "engine/graphics/Graphics.h"

namespace Orv2 {

Graphics* BufferOpenGL::CreateGraphics()
{
    return new Graphics(this);
}

} // namespace Orv2
