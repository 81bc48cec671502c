/*
 * Splits an address text into protocol, host and page, and joins these with a port and a parameter
 * list into the address to request. The splitting functions each search the whole address afresh
 * and agree on where the host begins because they all ask HostStart. Parameters live in a property
 * node that every constructor creates first, so the other methods use it without a null check.
 * Composing runs the other way: ComposeURL takes the stored parts as they are and has only the
 * parameters percent-encoded.
 */
#include "engine/io/URL.h"

#include "engine/io/PropertyValue.h"

namespace Orv2 {

namespace {

char const DEFAULT_PROTOCOL[] = "http://";
char const PROTOCOL_MARK[] = "://";

bool IsKeptByte(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.';
}

// Turns the -1 of FindProtocolEnd into 0, so an address without "://" is read as starting with its
// host: "example.org/a" gives an empty protocol, host "example.org" and page "a".
std::string::size_type HostStart(std::string const& address)
{
    int const end = URL::FindProtocolEnd(address);
    return end < 0 ? 0 : static_cast<std::string::size_type>(end);
}

} // namespace

URL::URL() : m_Parameters(new PropertyNode(std::string(), std::string())) {}

URL::URL(std::string const& address) : URL()
{
    SetURL(address);
}

URL::URL(std::string const& host, std::string const& page, std::string const& protocol, int port)
    : URL()
{
    m_Port = port;
    m_Host = host;
    m_Page = page;
    m_Protocol = protocol;
}

// Delegating to the default constructor gives this address its own parameter node, which the
// assignment then fills.
URL::URL(URL const& other) : URL()
{
    *this = other;
}

URL& URL::operator=(URL const& other)
{
    if (this == &other)
        return *this;
    m_Port = other.m_Port;
    m_Host = other.m_Host;
    m_Page = other.m_Page;
    m_Protocol = other.m_Protocol;
    // Hands over the children, not the node: each address keeps its own list, so a parameter added
    // to one doesn't appear in the other.
    SetParameters(*other.m_Parameters);
    return *this;
}

void URL::SetURL(std::string const& address)
{
    m_Protocol = ExtractProtocol(address);
    m_Host = ExtractHost(address);
    m_Page = ExtractPage(address);
}

void URL::SetParameter(std::string const& name, std::string const& value)
{
    // Children are shared between copies of an address: a new value replaces the old
    // child instead of changing it, and takes its place in the query.
    PropertyNode::ChildList const& order = m_Parameters->GetChildren();
    AbstractProperty* const old = m_Parameters->GetProperty(name);
    // The sibling after the old child marks the place to keep: with a, b, c stored, setting a
    // finds b and inserts before it. It stays null when the name is new or its child is the last
    // one, and appending is then right in both cases. It must be found before inserting, while the
    // old child is still in the list.
    AbstractProperty* next = nullptr;
    for (int i = 0; old && i < order.size(); ++i) {
        if (order[i].Get() == old) {
            next = i + 1 < order.size() ? order[i + 1].Get() : nullptr;
            break;
        }
    }
    auto* const parameter = new PropertyValue(name, value, true);
    if (next)
        m_Parameters->InsertPropertyBefore(next, parameter);
    else
        m_Parameters->InsertProperty(parameter);
}

void URL::SetParameter(std::string const& name, int value)
{
    SetParameter(name, std::to_string(value));
}

void URL::SetParameters(PropertyNode const& parameters)
{
    // GetParameters hands out this very node; without the check, Clear would empty the source
    // before it is read.
    if (&parameters == m_Parameters.Get())
        return;
    m_Parameters->Clear();
    for (auto const& child : parameters.GetChildren())
        m_Parameters->InsertProperty(child);
}

std::string URL::GetProtocol() const
{
    return m_Protocol.empty() ? std::string(DEFAULT_PROTOCOL) : m_Protocol;
}

std::string URL::GetPort() const
{
    return std::to_string(m_Port);
}

std::string URL::Encode(std::string const& text)
{
    static char const digits[] = "0123456789ABCDEF";
    std::string encoded;
    // Room for the worst case, in which every byte becomes three characters.
    encoded.reserve(text.size() * 3);
    for (char const byte : text) {
        // Unsigned, so that bytes above 0x7F give table indexes from 8 to 15 instead of negative
        // ones: 0xE9 becomes digits[14] and digits[9], "%E9".
        auto const c = static_cast<unsigned char>(byte);
        if (IsKeptByte(c)) {
            encoded += byte;
        } else {
            encoded += '%';
            encoded += digits[c >> 4];
            encoded += digits[c & 0xF];
        }
    }
    return encoded;
}

std::string URL::ComposeEncodedParameters() const
{
    std::string query;
    for (auto const& child : m_Parameters->GetChildren()) {
        if (!child->IsValue())
            continue;
        // Tests the text built so far, not the child's index, so a skipped child leaves no stray
        // "&". Even a pair with empty name and value adds "=", which keeps the test right.
        if (!query.empty())
            query += '&';
        query += Encode(child->GetName()) + "=" + Encode(child->ToValue()->ToString());
    }
    return query;
}

std::string URL::ComposeURL() const
{
    std::string address = GetProtocol() + m_Host;
    if (m_Port > 0)
        address += ":" + GetPort();
    address += "/" + m_Page;
    if (!m_Parameters->GetChildren().empty())
        address += "?" + ComposeEncodedParameters();
    return address;
}

int URL::FindProtocolEnd(std::string const& address)
{
    std::string::size_type position = address.find(PROTOCOL_MARK);
    if (position == std::string::npos)
        return -1;
    position += sizeof PROTOCOL_MARK - 1;
    while (position < address.size() && address[position] == '/')
        ++position;
    return static_cast<int>(position);
}

std::string URL::ExtractProtocol(std::string const& address)
{
    return address.substr(0, HostStart(address));
}

std::string URL::ExtractHost(std::string const& address)
{
    std::string::size_type const start = HostStart(address);
    std::string::size_type const slash = address.find('/', start);
    return address.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
}

std::string URL::ExtractPage(std::string const& address)
{
    std::string::size_type const slash = address.find('/', HostStart(address));
    return slash == std::string::npos ? std::string() : address.substr(slash + 1);
}

} // namespace Orv2
