/*
 * Removes a listener from the message handlers as it is destroyed.
 */
#include "engine/framework/iMessageListener.h"

#include "engine/framework/MessageHandler.h"

namespace Orv2 {

iMessageListener::~iMessageListener()
{
    MessageHandler::ForgetListenerEverywhere(this);
}

} // namespace Orv2
