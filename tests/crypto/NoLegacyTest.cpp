// Runs with OPENSSL_MODULES pointing at an empty place, so that the legacy
// provider cannot load: DES must fail with a message saying why, while AES
// and MD5 (default provider) keep working.

#include <gtest/gtest.h>

#include "online/crypto/AESUtil.h"
#include "online/crypto/CryptoException.h"
#include "online/crypto/DESUtil.h"
#include "online/crypto/MD5Util.h"
#include "tests/crypto/CryptoTestSupport.h"

namespace VelaPlugin::Security {
namespace {

TEST(NoLegacyProviderTest, DesFailsClearlyAndAesStillWorks) {
    std::string message;
    try {
        DESUtil::Encrypt("Config", cryptotest::kDesKey, cryptotest::kDesIv);
    } catch (const CryptoException& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("OpenSSL legacy provider could not be loaded"), std::string::npos)
        << message;
    EXPECT_EQ(AESUtil::Encrypt("True", cryptotest::kAesKey, cryptotest::kAesIv),
              "yv+NVxn1BQXaqYNnC03KkA==");
    EXPECT_EQ(MD5Util::GetMD5(std::string_view("abc")), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace VelaPlugin::Security
