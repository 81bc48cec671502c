#pragma once

namespace Orv2 {

/// Takes the bytes a connection receives, in arrival order.
class iDataWriter {
public:
    virtual ~iDataWriter() = default;
    virtual void WriteData(char* bytes, unsigned long length) = 0;
};

} // namespace Orv2
