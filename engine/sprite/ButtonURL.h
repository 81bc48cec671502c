#pragma once

#include "engine/sprite/Button.h"

#include <string>

namespace Orv2 {

/// A button that opens a web address in the user's browser when it fires, then reports the
/// click like any button.
class ButtonURL : public Button {
    ORV_RTTI("ButtonURL", &Button::rtti)
public:
    /// The button keys, then "url" and "file" (a 4-frame, 1-column picture loaded at once),
    /// each when present.
    explicit ButtonURL(AbstractProperty* description);

    /// Factory function of the type name "ButtonURL".
    static BaseObject* OnData(AbstractProperty* data);

    /// Opens the address first, then calls the function when one is set.
    void ExecuteMethod(BaseObject* sender) override;

    std::string const& GetURL() const { return m_URL; }
    void SetURL(std::string const& url) { m_URL = url; }

private:
    void LoadImageFile(std::string const& file);

    std::string m_URL;
};

} // namespace Orv2
