#include "engine/io/BufferDataWriter.h"

#include <climits>

namespace Orv2 {

BufferDataWriter::BufferDataWriter(int capacity) : OrvVector<char>(0, capacity) {}

void BufferDataWriter::WriteData(char* bytes, unsigned long length)
{
    // The vector counts in int; a connection caps its answers far below that.
    if (!bytes || length == 0 || length > static_cast<unsigned long>(INT_MAX - size()))
        return;
    insert(end(), bytes, bytes + length);
}

} // namespace Orv2
