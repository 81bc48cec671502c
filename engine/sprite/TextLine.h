#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/sprite/Label.h"

namespace Orv2 {

/// The word labels of one line of a styled label, in the order they were placed.
class TextLine : public BaseObject, public OrvVector<SmartPtr<Label> > {
    ORV_RTTI("TextLine", &BaseObject::rtti)
public:
    TextLine() = default;
    TextLine(TextLine const&) = delete;
    TextLine& operator=(TextLine const&) = delete;
    ~TextLine() override;
};

} // namespace Orv2
