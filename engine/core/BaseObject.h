#pragma once

#include "engine/core/RTTI.h"
#include "engine/core/RefCount.h"

#include <string>

namespace Orv2 {

class Interface;

/// The root of every engine and game object: reference count, type record,
/// interface query and text forms for debugging.
class BaseObject : public IRefCountImpl<BaseObject> {
public:
    static constexpr RTTI const* rttis[] = {nullptr};
    static constexpr RTTI rtti{"BaseObject", rttis};

    BaseObject() = default;
    ~BaseObject() override = default;

    virtual RTTI const& GetRTTI() const { return rtti; }
    /// The part of this object that implements the interface of record, or null.
    virtual Interface* QueryInterface(RTTI const& record);
    /// "Name: 0xADDRESS; "
    virtual std::string ToString() const;
    /// "Name: 0xADDRESS"
    virtual std::string ToStringShort() const;
};

/// The object as T when it is not null and its class derives from T; else null.
template <class T>
T* CheckCast(BaseObject* object)
{
    if (object && object->GetRTTI().DerivesFrom(T::rtti))
        return static_cast<T*>(object);
    return nullptr;
}

} // namespace Orv2
