/*
 * Encrypts through AESUtil first and hands the form the resulting text, so the form never receives
 * the plain value.
 */
#include "online/crypto/FormFieldAES.h"

#include "online/crypto/AESKey.h"
#include "online/crypto/AESUtil.h"

namespace VelaPlugin::Security {

void FormFieldAES::AddFieldAES(Http::WWWForm& form, std::string_view field,
                               std::string_view value) {
    form.AddField(field, AESUtil::DefaultEncrypt(value));
}

void FormFieldAES::AddFieldAESAll(Http::WWWForm& form, std::string_view field,
                                  std::string_view value) {
    // One record serves both calls, so name and value are sure to share a key and IV.
    KeyRecord record = AESKey::Record();
    form.AddField(AESUtil::Encrypt(field, record.Key(), record.IV()),
                  AESUtil::Encrypt(value, record.Key(), record.IV()));
}

}  // namespace VelaPlugin::Security
