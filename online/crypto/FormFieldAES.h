#pragma once
// Form fields encrypted with AESUtil under the default "AESKey" record: the
// value alone, or both the field name and the value.

#include <string_view>

#include "online/http/WWWForm.h"

namespace VelaPlugin::Security {

class FormFieldAES {
public:
    FormFieldAES() = delete;

    static void AddFieldAES(Http::WWWForm& form, std::string_view field, std::string_view value);
    static void AddFieldAESAll(Http::WWWForm& form, std::string_view field, std::string_view value);
};

}  // namespace VelaPlugin::Security
