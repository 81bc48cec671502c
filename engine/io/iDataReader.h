#pragma once

namespace Orv2 {

/// Gives the bytes a connection sends; the engine's requests send none.
class iDataReader {
public:
    virtual ~iDataReader() = default;
    /// Fills at most length bytes of buffer; the number filled, 0 at the end.
    virtual unsigned long ReadData(char* buffer, unsigned long length) = 0;
};

} // namespace Orv2
