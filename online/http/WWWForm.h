#pragma once
// A form-encoded web request body: named text fields in the order they were
// added (a name may repeat), encoded as application/x-www-form-urlencoded.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VelaPlugin::Http {

class WWWForm {
public:
    static constexpr const char* CONTENT_TYPE = "application/x-www-form-urlencoded";

    void AddField(std::string_view name, std::string_view value);

    const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }

    // "name=value" pairs joined by "&". Letters, digits and "*-._" stay as
    // they are, a space becomes "+", every other byte of the UTF-8 text
    // becomes "%XX" with upper-case hexadecimal digits.
    std::string EncodeUrl() const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace VelaPlugin::Http
