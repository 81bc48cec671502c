#include "engine/io/ObjectInitializer.h"

namespace Orv2 {

ObjectInitializer::ObjectInitializer(std::string const& type, ObjectFactory::FactoryFunction function)
{
    ObjectFactory::Instance()->AddFactoryFunction(type, function);
}

} // namespace Orv2
