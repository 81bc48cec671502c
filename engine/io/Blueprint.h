#pragma once

#include "engine/core/BaseObject.h"
#include "engine/io/ObjectInitializer.h"

namespace Orv2 {

class AbstractProperty;

/// The factory hook of the type "Blueprint": an element of that type, wherever the
/// factory meets it, becomes a new object built from the data manager's blueprint named
/// by the element's id. The element's other keys are not read.
class Blueprint : public BaseObject {
    ORV_RTTI("Blueprint", &BaseObject::rtti)
public:
    /// An empty object; the factory never makes one.
    explicit Blueprint(AbstractProperty* data);

    /// The object of whatever class the named blueprint describes, with count 0, or null.
    static BaseObject* OnData(AbstractProperty* data);

    static ObjectInitializer m_ObjectInitializer;
};

} // namespace Orv2
