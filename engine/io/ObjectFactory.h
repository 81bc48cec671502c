#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"
#include "engine/core/iInstance.h"

#include <map>
#include <string>

namespace Orv2 {

class AbstractProperty;

/// Builds objects from data by type name (the XML element name). Every data-built class
/// registers a factory function before main runs, through a static ObjectInitializer.
class ObjectFactory : public BaseObject, public iInstance<ObjectFactory> {
    ORV_RTTI("ObjectFactory", &BaseObject::rtti)
public:
    /// Builds the object a description describes, with count 0, or answers null.
    using FactoryFunction = BaseObject* (*)(AbstractProperty* description);

    /// The factory; made at the first call, which may come from any static initialiser,
    /// and kept until the program ends.
    static ObjectFactory* Instance();

    /// A second registration of the same type replaces the first. builds names the class
    /// the function builds; only a type registered with it can come from a file the user
    /// owns (CreateObject of a kind).
    void AddFactoryFunction(std::string const& type, FactoryFunction function, RTTI const* builds = nullptr);
    /// The registered function's result, or null after a "Type not found" message box.
    BaseObject* CreateObject(std::string const& type, AbstractProperty* description);
    /// By the description's own type; null for a null description.
    BaseObject* CreateObject(AbstractProperty* description);
    /// For files the user owns: builds the description only when its type was registered
    /// as building kind or a class derived from it, which is checked before any
    /// constructor runs. Any other type, an unknown one too, gives null and a diagnostic,
    /// never a box.
    BaseObject* CreateObject(AbstractProperty* description, RTTI const& kind);
    /// Every registered type name, byte-wise sorted.
    OrvVector<std::string> GetListOfObjectTypes() const;

private:
    friend class iInstance<ObjectFactory>;
    ObjectFactory() = default;

    struct Registration {
        FactoryFunction function = nullptr;
        RTTI const* builds = nullptr;
    };
    std::map<std::string, Registration> m_Functions;
};

} // namespace Orv2
