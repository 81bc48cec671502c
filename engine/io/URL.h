#pragma once

#include "engine/io/PropertyNode.h"

#include <string>

namespace Orv2 {

/// An HTTP address: protocol, host, optional port, page and an ordered list of query
/// parameters, composed into the percent-encoded address a request is sent to.
/// A plain value; one thread uses a URL at a time.
class URL {
public:
    URL();
    /// Host, page and protocol split from the address as SetURL does; port 0.
    explicit URL(std::string const& address);
    URL(std::string const& host, std::string const& page, std::string const& protocol, int port);
    /// The parameters are shared with other, not copied; setting one never changes
    /// the other address, since a set value always replaces its child.
    URL(URL const& other);
    URL& operator=(URL const& other);

    /// Replaces host, page and protocol; port and parameters stay.
    void SetURL(std::string const& address);
    /// A name already present keeps its position in the query.
    void SetParameter(std::string const& name, std::string const& value);
    void SetParameter(std::string const& name, int value);
    /// Replaces every parameter by the children of parameters, in their order.
    void SetParameters(PropertyNode const& parameters);
    PropertyNode const& GetParameters() const { return *m_Parameters; }

    /// "http://" when the address had no protocol.
    std::string GetProtocol() const;
    /// The port as decimal text.
    std::string GetPort() const;
    std::string const& GetHost() const { return m_Host; }
    std::string const& GetPage() const { return m_Page; }

    /// Digits, ASCII letters, "_" and "." stay; every other byte becomes "%XX".
    static std::string Encode(std::string const& text);
    /// name=value pairs joined by "&", both encoded.
    std::string ComposeEncodedParameters() const;
    /// Protocol, host, ":port" when the port is above 0, "/", page and "?query" when
    /// there are parameters.
    std::string ComposeURL() const;

    /// The position just past the first "://" and the "/" that follow it; -1 without "://".
    static int FindProtocolEnd(std::string const& address);
    static std::string ExtractProtocol(std::string const& address);
    /// From the protocol's end to the next "/"; a port stays part of the host.
    static std::string ExtractHost(std::string const& address);
    /// Everything after the "/" that ends the host; a query stays part of the page.
    static std::string ExtractPage(std::string const& address);

private:
    int m_Port = 0;
    std::string m_Host;
    std::string m_Page;
    std::string m_Protocol;
    SmartPtr<PropertyNode> m_Parameters;
};

} // namespace Orv2
