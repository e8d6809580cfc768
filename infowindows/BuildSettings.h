#pragma once

#include <string_view>

// The four settings fixed when the program is built. The About and Help windows show them, and
// the website window opens WebsiteAddress; nothing changes them while the program runs.
namespace rotaglen {

// The maker's web site, as the absolute address that the website window shows as its caption and
// hands to the browser.
inline constexpr std::string_view WebsiteAddress = "https://www.example.org/";

// The maker's home page, shown as plain text in the About window.
inline constexpr std::string_view HomePageAddress = "www.example.org";

// Where reports and suggestions go; shown in the About and Help windows.
inline constexpr std::string_view ContactEmail = "rotaglen@example.org";

// The author's name and degree, research group, institute and postal address.
inline constexpr std::string_view AuthorDetails =
    "A. N. Author PhD, Centrifugation Group, Example Institute, 1 Example Road, Exampletown.";

// The website window passes its address to the desktop, which starts a program for it: only a
// web address of the ordinary kind may stand there, never a file, a command or another scheme.
consteval bool IsPlainWebAddress(std::string_view address)
{
    constexpr std::string_view https = "https://";
    constexpr std::string_view http = "http://";
    std::string_view rest;
    if (address.starts_with(https))
        rest = address.substr(https.size());
    else if (address.starts_with(http))
        rest = address.substr(http.size());
    else
        return false;
    const auto hostEnd = rest.find('/');
    const std::string_view host = rest.substr(0, hostEnd);
    if (host.empty())
        return false;
    for (const char c : address) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
        if (!allowed)
            return false;
    }
    return true;
}
static_assert(IsPlainWebAddress(WebsiteAddress), "WebsiteAddress must be an http or https address");

} // namespace rotaglen
