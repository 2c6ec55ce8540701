#pragma once
// Html: the few helpers the service's small web pages need.

#include <string>
#include <string_view>

namespace wcserver {

class Html {
public:
    Html() = delete;
    // Text with &, <, >, " and ' replaced by character references.
    static std::string Escape(std::string_view text);
    // A complete UTF-8 page with `title` (escaped here) and `body` (markup).
    static std::string Page(std::string_view title, std::string_view body);
};

}  // namespace wcserver
