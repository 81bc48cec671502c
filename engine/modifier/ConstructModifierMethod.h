#pragma once

#include "engine/modifier/ModifierMethod.h"
#include "engine/modifier/ModifierMethodParam.h"
#include "engine/modifier/ModifierMethodParamRef.h"

#include <string>

namespace Orv2 {

// Each makes the matching method modifier with a reference count of zero.

template <class T>
ModifierMethod<T>* ConstructModifierMethod(T* target, void (T::*method)())
{
    return new ModifierMethod<T>(target, method);
}

template <class T, class A>
ModifierMethodParam<T, A>* ConstructModifierMethod(T* target, void (T::*method)(A), A value)
{
    return new ModifierMethodParam<T, A>(target, method, value);
}

/// Keeps the reference: the referenced object must outlive the modifier.
template <class T, class A>
ModifierMethodParam<T, A&>* ConstructModifierMethod(T* target, void (T::*method)(A&), A& value)
{
    return new ModifierMethodParam<T, A&>(target, method, value);
}

/// Holds its own copy of the text.
template <class T>
ModifierMethodParamRef<T, std::string>* ConstructModifierMethod(T* target, void (T::*method)(std::string const&),
                                                                char const* text)
{
    return new ModifierMethodParamRef<T, std::string>(target, method, std::string(text ? text : ""));
}

} // namespace Orv2
