#pragma once

#include "engine/core/OrvVector.h"
#include "engine/io/iDataWriter.h"

namespace Orv2 {

/// Collects the received bytes in memory, in arrival order.
class BufferDataWriter : public iDataWriter, public OrvVector<char> {
public:
    explicit BufferDataWriter(int capacity);

    void WriteData(char* bytes, unsigned long length) override;
};

} // namespace Orv2
