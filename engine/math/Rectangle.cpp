/*
 * Fills rectangles from property nodes or from corner bounds. Loading reads position and size
 * first, then lets the edge keys move the result without resizing it. The template bodies stay in
 * this source, so the instantiations at the end provide them for float and int.
 */
#include "engine/math/Rectangle.h"

#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/math/Region.h"

namespace Orv2 {

namespace {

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
    read(PROP_X, x);
    read(PROP_Y, y);
    read(PROP_WIDTH, width);
    read(PROP_HEIGHT, height);
    // The edge keys come last so that they win over "x" and "y" and can use the size.
    if (node->HasProperty(PROP_MINX))
        SetMinX(Read<T>(node->GetValue(PROP_MINX)));
    if (node->HasProperty(PROP_MINY))
        SetMinY(Read<T>(node->GetValue(PROP_MINY)));
    // The maximum is applied after the minimum and wins if both are given, since neither changes
    // the width: width 30 with maxx 100 gives x 70.
    if (node->HasProperty(PROP_MAXX))
        SetMaxX(Read<T>(node->GetValue(PROP_MAXX)));
    if (node->HasProperty(PROP_MAXY))
        SetMaxY(Read<T>(node->GetValue(PROP_MAXY)));
}

template <class T>
void Rectangle_t<T>::SetBounds(Region_t<float> const& region)
{
    // For int, position and size are truncated separately: minX 0.6 and maxX 2.4 give x 0 and
    // width 1.
    x = static_cast<T>(region.minX);
    y = static_cast<T>(region.minY);
    width = static_cast<T>(region.maxX - region.minX);
    height = static_cast<T>(region.maxY - region.minY);
}

template class Rectangle_t<float>;
template class Rectangle_t<int>;

} // namespace Orv2
