#pragma once

#include "engine/io/AbstractProperty.h"

#include <string>

namespace Orv2 {

/// A value held as text; numbers and flags are converted on every read. Also the form of
/// a comment (kind 1), whose name and text are the comment.
class PropertyValue : public AbstractProperty {
    ORV_RTTI("PropertyValue", &AbstractProperty::rtti)
public:
    /// Typed by the type given (empty: untyped); the text as the matching SetValue writes it.
    PropertyValue(std::string const& name, std::string const& type, int value);
    PropertyValue(std::string const& name, std::string const& type, long value);
    PropertyValue(std::string const& name, std::string const& type, double value);
    PropertyValue(std::string const& name, std::string const& type, float value);
    PropertyValue(std::string name, std::string type, std::string value);
    /// Keeps a literal from turning into the (name, value, untyped) form below.
    PropertyValue(std::string const& name, std::string const& type, char const* value);

    /// Untyped when untyped is true, else of type "Integer", "Double", "Float" or "String".
    /// Note that (name, "text", true) is the string form: there is no typed bool constructor.
    PropertyValue(std::string const& name, int value, bool untyped);
    PropertyValue(std::string const& name, long value, bool untyped);
    PropertyValue(std::string const& name, double value, bool untyped);
    PropertyValue(std::string const& name, float value, bool untyped);
    PropertyValue(std::string const& name, std::string const& value, bool untyped);

    /// A comment: kind 1, untyped, name and text both the comment.
    explicit PropertyValue(std::string const& comment);

    PropertyValue* Clone() const override;
    /// Copies kind, type, name and text from another value or comment.
    void CopyFrom(AbstractProperty* source) override;
    void Setup() override {}

    /// Utils::ParseInt: decimal, or hexadecimal after "#" or "0x"; 0 without digits.
    int ToInt() const;
    /// Decimal; leading white space skipped, trailing text ignored; 0 when unreadable.
    long ToLong() const;
    float ToFloat() const;
    double ToDouble() const;
    /// True unless the text is empty or exactly "false".
    bool ToBoolean() const;
    /// A copy of the text.
    std::string ToString() const override;
    /// True for an untyped value (an XML attribute).
    bool IsAttribute() const { return m_Type.empty(); }

    // Every setter is ignored on dummyPropertyValue().
    void SetValue(int value);
    void SetValue(long value);
    /// Six decimals, trailing zeros and a bare decimal point removed: 2.0 gives "2".
    void SetValue(double value);
    void SetValue(std::string const& value);
    void SetBoolValue(bool value);

private:
    friend PropertyValue* dummyPropertyValue();

    std::string m_Text;
};

/// The shared, read-only empty value "DUMMY_VALUE" that failed lookups hand out.
/// Never destroyed; safe to use from any thread.
PropertyValue* dummyPropertyValue();

} // namespace Orv2
