/*
 * Constructing an object enters its type name, factory function and class in the object factory.
 */
#include "engine/io/ObjectInitializer.h"

namespace Orv2 {

ObjectInitializer::ObjectInitializer(std::string const& type, ObjectFactory::FactoryFunction function,
                                     RTTI const* builds)
{
    ObjectFactory::Instance()->AddFactoryFunction(type, function, builds);
}

} // namespace Orv2
