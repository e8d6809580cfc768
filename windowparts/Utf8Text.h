#pragma once

#include <QString>

#include <string_view>

namespace rotaglen {

// The program's texts, the catalogue's and the build settings', are UTF-8.
inline QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace rotaglen
