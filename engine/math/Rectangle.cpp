#include "engine/math/Rectangle.h"

#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/math/Region.h"

namespace Orv2 {

namespace {

// The data keys of a rectangle; they join the engine's key vocabulary once that exists.
char const* const KEY_X = "x";
char const* const KEY_Y = "y";
char const* const KEY_WIDTH = "width";
char const* const KEY_HEIGHT = "height";
char const* const KEY_MINX = "minx";
char const* const KEY_MINY = "miny";
char const* const KEY_MAXX = "maxx";
char const* const KEY_MAXY = "maxy";

template <class T>
T Read(PropertyValue const* value);

template <>
float Read<float>(PropertyValue const* value)
{
    return value->ToFloat();
}

template <>
int Read<int>(PropertyValue const* value)
{
    return value->ToInt();
}

} // namespace

template <class T>
Rectangle_t<T>::Rectangle_t(AbstractProperty* property)
{
    if (!property)
        return;
    PropertyNode const* node = property->ToNode();
    auto const read = [node](char const* key, T& field) {
        if (node->HasProperty(key))
            field = Read<T>(node->GetValue(key));
    };
    read(KEY_X, x);
    read(KEY_Y, y);
    read(KEY_WIDTH, width);
    read(KEY_HEIGHT, height);
    // The edge keys come last so that they win over "x" and "y" and can use the size.
    if (node->HasProperty(KEY_MINX))
        SetMinX(Read<T>(node->GetValue(KEY_MINX)));
    if (node->HasProperty(KEY_MINY))
        SetMinY(Read<T>(node->GetValue(KEY_MINY)));
    if (node->HasProperty(KEY_MAXX))
        SetMaxX(Read<T>(node->GetValue(KEY_MAXX)));
    if (node->HasProperty(KEY_MAXY))
        SetMaxY(Read<T>(node->GetValue(KEY_MAXY)));
}

template <class T>
void Rectangle_t<T>::SetBounds(Region_t<float> const& region)
{
    x = static_cast<T>(region.minX);
    y = static_cast<T>(region.minY);
    width = static_cast<T>(region.maxX - region.minX);
    height = static_cast<T>(region.maxY - region.minY);
}

template class Rectangle_t<float>;
template class Rectangle_t<int>;

} // namespace Orv2
