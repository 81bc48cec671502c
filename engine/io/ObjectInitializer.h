#pragma once

#include "engine/io/ObjectFactory.h"

#include <string>

namespace Orv2 {

/// Registers one type with the object factory when constructed; each data-built class
/// keeps one as its static g_ObjectInitializer. A class that files the user owns may
/// hold (players, score entries) names itself as builds.
class ObjectInitializer {
public:
    ObjectInitializer(std::string const& type, ObjectFactory::FactoryFunction function,
                      RTTI const* builds = nullptr);
};

} // namespace Orv2
