#include "engine/io/ObjectFactory.h"

#include "engine/core/Platform.h"
#include "engine/io/AbstractProperty.h"

namespace Orv2 {

ObjectFactory* ObjectFactory::Instance()
{
    // A function-local static, so that the first registration from any translation
    // unit's static initialisation makes the factory. The extra reference keeps it alive
    // to the end even if someone removes the singleton.
    static ObjectFactory* const s_Factory = [] {
        ObjectFactory* factory = g_Instance ? g_Instance : CreateInstance();
        factory->AddRef();
        return factory;
    }();
    return s_Factory;
}

void ObjectFactory::AddFactoryFunction(std::string const& type, FactoryFunction function, RTTI const* builds)
{
    m_Functions[type] = Registration{function, builds};
}

BaseObject* ObjectFactory::CreateObject(std::string const& type, AbstractProperty* description)
{
    auto const found = m_Functions.find(type);
    if (found != m_Functions.end() && found->second.function)
        return found->second.function(description);
    std::string const name = description ? description->GetName() : std::string();
    std::string const checkType = description ? description->GetType() : std::string();
    Platform::OrvMessageBox("Type not found: " + type + " in " + name + " (Check: " + checkType + ")\n",
                            std::string(), MESSAGESTYLE_OK, nullptr);
    return nullptr;
}

BaseObject* ObjectFactory::CreateObject(AbstractProperty* description)
{
    if (!description)
        return nullptr;
    return CreateObject(description->GetType(), description);
}

BaseObject* ObjectFactory::CreateObject(AbstractProperty* description, RTTI const& kind)
{
    if (!description)
        return nullptr;
    std::string const& type = description->GetType();
    auto const found = m_Functions.find(type);
    Registration const registration = found == m_Functions.end() ? Registration() : found->second;
    if (registration.function && registration.builds && registration.builds->DerivesFrom(kind))
        return registration.function(description);
    // The user's own file at every start: a box would stop the game for each entry.
    Platform::OutputDebugStringFormat("The type '%s' of '%s' is no %s; the entry is skipped.\n", type.c_str(),
                                      description->GetName().c_str(), kind.GetName());
    return nullptr;
}

OrvVector<std::string> ObjectFactory::GetListOfObjectTypes() const
{
    OrvVector<std::string> types;
    for (auto const& entry : m_Functions)
        types.push_back(entry.first);
    return types;
}

} // namespace Orv2
