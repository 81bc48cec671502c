#include "engine/io/PropertyValue.h"

#include "engine/core/Utils.h"
#include "engine/io/PropertyKeywords.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Orv2 {

namespace {

std::string TypeOrUntyped(bool untyped, char const* type)
{
    return untyped ? std::string() : std::string(type);
}

std::string FormatInt(int value)
{
    return Utils::Printf("%d", value);
}

std::string FormatLong(long value)
{
    return Utils::Printf("%ld", value);
}

// "%f", then trailing zeros off, and the point with them when nothing follows it.
// The whole "%f" text is kept: a very large number cut short would lose its magnitude.
std::string FormatDouble(double value)
{
    std::string text = Utils::Printf("%f", value);
    if (text.find('.') == std::string::npos)
        return text; // "inf", "nan"
    std::size_t end = text.size();
    while (end > 1 && text[end - 1] == '0')
        --end;
    if (end > 1 && text[end - 1] == '.')
        --end;
    text.resize(end);
    return text;
}

// The hexadecimal digits of "#..." and "0x...", or null for a decimal text.
char const* HexDigits(std::string const& text)
{
    if (!text.empty() && text[0] == '#')
        return text.c_str() + 1;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return text.c_str() + 2;
    return nullptr;
}

// Colours use all 32 bits of a hexadecimal value, so it keeps them; more digits than
// that stop at all bits set. A negative one keeps its 32-bit reading.
int ReadHex(std::string const& text, char const* digits)
{
    char const* sign = digits;
    while (std::isspace(static_cast<unsigned char>(*sign)))
        ++sign;
    unsigned long long const value = std::strtoull(digits, nullptr, 16);
    if (*sign == '-' || value <= UINT32_MAX)
        return Utils::ParseInt(text);
    return -1;
}

} // namespace

PropertyValue::PropertyValue(std::string const& name, std::string const& type, int value)
    : PropertyValue(name, type, FormatInt(value))
{
}

PropertyValue::PropertyValue(std::string const& name, std::string const& type, long value)
    : PropertyValue(name, type, FormatLong(value))
{
}

PropertyValue::PropertyValue(std::string const& name, std::string const& type, double value)
    : PropertyValue(name, type, FormatDouble(value))
{
}

PropertyValue::PropertyValue(std::string const& name, std::string const& type, float value)
    : PropertyValue(name, type, FormatDouble(static_cast<double>(value)))
{
}

PropertyValue::PropertyValue(std::string name, std::string type, std::string value)
    : AbstractProperty(std::move(name), std::move(type)), m_Text(std::move(value))
{
    m_Kind = PROPERTY_KIND_VALUE;
}

PropertyValue::PropertyValue(std::string const& name, std::string const& type, char const* value)
    : PropertyValue(name, type, std::string(value ? value : ""))
{
}

PropertyValue::PropertyValue(std::string const& name, int value, bool untyped)
    : PropertyValue(name, TypeOrUntyped(untyped, XML_INTEGER), FormatInt(value))
{
}

PropertyValue::PropertyValue(std::string const& name, long value, bool untyped)
    : PropertyValue(name, TypeOrUntyped(untyped, XML_INTEGER), FormatLong(value))
{
}

PropertyValue::PropertyValue(std::string const& name, double value, bool untyped)
    : PropertyValue(name, TypeOrUntyped(untyped, XML_DOUBLE), FormatDouble(value))
{
}

PropertyValue::PropertyValue(std::string const& name, float value, bool untyped)
    : PropertyValue(name, TypeOrUntyped(untyped, XML_FLOAT),
                    FormatDouble(static_cast<double>(value)))
{
}

PropertyValue::PropertyValue(std::string const& name, std::string const& value, bool untyped)
    : PropertyValue(name, TypeOrUntyped(untyped, XML_STRING), value)
{
}

PropertyValue::PropertyValue(std::string const& comment)
    : PropertyValue(comment, std::string(), comment)
{
    m_Kind = PROPERTY_KIND_COMMENT;
}

PropertyValue* PropertyValue::Clone() const
{
    auto* clone = new PropertyValue(m_Name, m_Type, m_Text);
    clone->m_Kind = m_Kind;
    return clone;
}

void PropertyValue::CopyFrom(AbstractProperty* source)
{
    if (!source || source == this || IsDummy())
        return;
    if (!source->IsValue() && !source->IsComment())
        return;
    AbstractProperty::CopyFrom(source);
    m_Text = static_cast<PropertyValue*>(source)->m_Text;
}

int PropertyValue::ToInt() const
{
    // Files and answers may hold any number: one past the range stops at its end
    // instead of wrapping round to a small or negative one.
    if (char const* const digits = HexDigits(m_Text))
        return ReadHex(m_Text, digits);
    long long const value = std::strtoll(m_Text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

long PropertyValue::ToLong() const
{
    // strtol reads what "%ld" reads, but clamps where sscanf would be undefined.
    return std::strtol(m_Text.c_str(), nullptr, 10);
}

float PropertyValue::ToFloat() const
{
    return std::strtof(m_Text.c_str(), nullptr);
}

double PropertyValue::ToDouble() const
{
    return std::strtod(m_Text.c_str(), nullptr);
}

bool PropertyValue::ToBoolean() const
{
    return !m_Text.empty() && m_Text != XML_FALSE;
}

std::string PropertyValue::ToString() const
{
    return m_Text;
}

void PropertyValue::SetValue(int value)
{
    SetValue(FormatInt(value));
}

void PropertyValue::SetValue(long value)
{
    SetValue(FormatLong(value));
}

void PropertyValue::SetValue(double value)
{
    SetValue(FormatDouble(value));
}

void PropertyValue::SetValue(std::string const& value)
{
    if (!IsDummy())
        m_Text = value;
}

void PropertyValue::SetBoolValue(bool value)
{
    SetValue(std::string(value ? XML_TRUE : XML_FALSE));
}

PropertyValue* dummyPropertyValue()
{
    // The reference taken here is never given back, so no holder's Release can
    // destroy the dummy.
    static PropertyValue* const s_Dummy = [] {
        auto* dummy = new PropertyValue("DUMMY_VALUE", std::string(), std::string());
        dummy->AddRef();
        dummy->MarkAsDummy();
        return dummy;
    }();
    return s_Dummy;
}

} // namespace Orv2
