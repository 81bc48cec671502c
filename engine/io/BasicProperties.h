#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/iInstance.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyVector.h"

#include <map>
#include <string>

namespace Orv2 {

class AbstractProperty;

/// The program-wide table of named constants read from data: texts, numbers, flags and
/// the nodes and vectors (among them the "setup" templates). Filled by the factory
/// functions of the seven value types; the value parsed last wins.
class BasicProperties : public BaseObject, public iInstance<BasicProperties> {
    ORV_RTTI("BasicProperties", &BaseObject::rtti)
public:
    // Factory functions; each stores its value under the property's name and builds
    // nothing (answers null). Without a table they store nothing.
    static BaseObject* OnInteger(AbstractProperty* property);
    static BaseObject* OnDouble(AbstractProperty* property);
    static BaseObject* OnFloat(AbstractProperty* property);
    static BaseObject* OnBoolean(AbstractProperty* property);
    static BaseObject* OnString(AbstractProperty* property);
    static BaseObject* OnNode(AbstractProperty* property);
    static BaseObject* OnVector(AbstractProperty* property);

    /// The text of key, else of key + "_" + the platform identifier; a text missing under
    /// both reads empty (and is stored empty under the suffixed key).
    static std::string const& GetString(std::string const& key);
    /// Whether key itself, without the platform suffix, has a text.
    static bool HasString(std::string const& key);
    /// 0 when missing.
    static int GetInteger(std::string const& key);
    /// 0.0 when missing.
    static float GetFloat(std::string const& key);
    /// The node stored under key, or null.
    static PropertyNode* GetNode(std::string const& key);

private:
    friend class iInstance<BasicProperties>;
    BasicProperties() = default;

    std::map<std::string, int> m_Integers;
    std::map<std::string, double> m_Doubles;
    std::map<std::string, float> m_Floats;
    std::map<std::string, bool> m_Booleans;
    std::map<std::string, std::string> m_Strings;
    std::map<std::string, SmartPtr<PropertyNode>> m_Nodes;
    std::map<std::string, SmartPtr<PropertyVector>> m_Vectors;
};

} // namespace Orv2

namespace Utils {

/// The text of key, with "_" read as an en space (U+2002).
std::string GetDigitGroupingSymbol(std::string const& key);

} // namespace Utils
