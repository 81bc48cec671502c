#pragma once

namespace Varnel5 {

/// Registers every type name the game's data builds through the object factory: the
/// game's own classes and the engine classes that only data names. The static
/// registrations would do the same, but only as long as the linker keeps every object
/// file; this call keeps them in the program whatever the link. Registering again
/// changes nothing.
void RegisterFactoryTypes();

} // namespace Varnel5
