#pragma once

#include "engine/core/RTTI.h"

namespace Orv2 {

class BaseObject;

/// Root of the engine's mix-in interfaces; hands back the object that owns it.
class Interface {
public:
    static constexpr RTTI const* rttis[] = {nullptr};
    static constexpr RTTI rtti{"Interface", rttis};

    virtual RTTI const& GetRTTI() const { return rtti; }
    virtual ~Interface() = default;
    /// The owning object; null here, overridden by implementing classes.
    virtual BaseObject* QueryBaseObject() { return nullptr; }
};

} // namespace Orv2
