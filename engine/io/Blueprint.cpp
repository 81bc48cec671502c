/*
 * Routes elements of the blueprint type to the data manager, which builds the described object; no
 * Blueprint is made on the way.
 */
#include "engine/io/Blueprint.h"

#include "engine/core/Platform.h"
#include "engine/io/AbstractProperty.h"
#include "engine/io/DataManager.h"
#include "engine/io/PropertyKeywords.h"

namespace Orv2 {

ObjectInitializer Blueprint::m_ObjectInitializer(XML_BLUEPRINT, &Blueprint::OnData);

Blueprint::Blueprint(AbstractProperty*) {}

BaseObject* Blueprint::OnData(AbstractProperty* data)
{
    if (!data)
        return nullptr;
    if (!DataManager::g_Instance) {
        Platform::OutputDebugStringFormat("Blueprint '%s' can't be built without the data manager.\n",
                                          data->GetName().c_str());
        return nullptr;
    }
    // Only the name is passed on, so two elements with the same name give two separate objects.
    return DataManager::g_Instance->ConstructBlueprintObject(data->GetName());
}

} // namespace Orv2
