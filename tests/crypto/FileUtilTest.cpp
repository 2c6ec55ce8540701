/*
 * Checks the file forms of the DES and AES helpers: which bytes land on disk, that reading gets
 * the data back, and which failures surface as filesystem errors or as CryptoException. The
 * fixture gives each test a fresh assets root, which holds the key records used by the Default
 * calls and also serves as the folder for the test files.
 */
#include <gtest/gtest.h>

#include "online/crypto/AESFileUtil.h"
#include "online/crypto/AESUtil.h"
#include "online/crypto/CryptoException.h"
#include "online/crypto/DESFileUtil.h"
#include "online/crypto/DESUtil.h"
#include "tests/crypto/CryptoTestSupport.h"

namespace VelaPlugin::Security {
namespace {

namespace fs = std::filesystem;
using cryptotest::kAesIv;
using cryptotest::kAesKey;
using cryptotest::kDesIv;
using cryptotest::kDesKey;
using testing_support::ReadFile;
using testing_support::WriteFile;

class FileUtilTest : public ::testing::Test {
protected:
    fs::path File(const char* name) const { return assets_.Path() / name; }
    // Counts direct entries only, so keys/ is one entry however many records it holds.
    std::size_t FileCount() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(assets_.Path()), fs::directory_iterator()));
    }
    cryptotest::ScratchAssets assets_;
};

TEST_F(FileUtilTest, TextFilesHoldTheBase64Ciphertext) {
    const std::string text = "{\"VersionCode\":3}";
    DESFileUtil::DefaultWrite(File("Config.json"), text);
    EXPECT_EQ(ReadFile(File("Config.json")), "zSmTZrgBTBlYDXXJwmxn+8D3LcWeVLLw");  // no mark
    EXPECT_EQ(DESFileUtil::DefaultRead(File("Config.json")), text);
    EXPECT_EQ(DESFileUtil::ReadAllText(File("Config.json"), kDesKey, kDesIv), text);

    AESFileUtil::WriteAllText(File("index"), "True", kAesKey, kAesIv);
    EXPECT_EQ(ReadFile(File("index")), "yv+NVxn1BQXaqYNnC03KkA==");
    EXPECT_EQ(AESFileUtil::ReadAllText(File("index"), kAesKey, kAesIv), "True");
    EXPECT_EQ(FileCount(), 3u);  // keys/ and the two files: no temporary left
}

TEST_F(FileUtilTest, ReadingDetectsByteOrderMarks) {
    const std::string cipher = "H/UKJJYnpqM=";
    std::string utf16le = "\xFF\xFE";
    std::string utf16be = "\xFE\xFF";
    for (char c : cipher) {
        // The braces append two characters, zero included; 'H' becomes 48 00 here and 00 48 in the
        // big-endian copy. Widening this way works because Base64 text is ASCII.
        utf16le += {c, '\0'};
        utf16be += {'\0', c};
    }
    for (const std::string& bytes : {"\xEF\xBB\xBF" + cipher, utf16le, utf16be}) {
        WriteFile(File("marked"), bytes);
        EXPECT_EQ(DESFileUtil::ReadAllText(File("marked"), kDesKey, kDesIv), "Config");
    }
}

TEST_F(FileUtilTest, DefaultEncryptAndDecryptConvertWholeFiles) {
    WriteFile(File("plain.json"), "{\"a\": \"\xC3\xBC\"}");
    DESFileUtil::DefaultEncrypt(File("plain.json"), File("secret"));
    EXPECT_EQ(ReadFile(File("secret")), DESUtil::DefaultEncrypt("{\"a\": \"\xC3\xBC\"}"));
    DESFileUtil::DefaultDecrypt(File("secret"), File("back.json"));
    EXPECT_EQ(ReadFile(File("back.json")), ReadFile(File("plain.json")));
}

TEST_F(FileUtilTest, ByteForms) {
    // Zeros at both ends tell the two paddings apart. DES padding records its own length, three
    // bytes here, so all five bytes return; AES zero padding looks the same as data at the end.
    // The leading zero must survive in both.
    Bytes data = {0, 1, 2, 250, 0};
    DESFileUtil::WriteAllBytes(File("des.bin"), data, kDesKey, kDesIv);
    EXPECT_EQ(ReadFile(File("des.bin")).size(), 8u);  // raw ciphertext, one block
    EXPECT_EQ(DESFileUtil::ReadAllBytes(File("des.bin"), kDesKey, kDesIv), data);

    AESFileUtil::WriteAllBytes(File("aes.bin"), data, kAesKey, kAesIv);
    EXPECT_EQ(ReadFile(File("aes.bin")).size(), 24u);  // Base64 text of one block
    Bytes back = AESFileUtil::ReadAllBytes(File("aes.bin"), kAesKey, kAesIv);
    EXPECT_EQ(back, Bytes(data.begin(), data.end() - 1));  // the trailing zero is lost
}

TEST_F(FileUtilTest, Failures) {
    EXPECT_THROW(DESFileUtil::DefaultRead(File("missing")), fs::filesystem_error);
    EXPECT_THROW(AESFileUtil::ReadAllBytes(File("missing"), kAesKey, kAesIv), fs::filesystem_error);
    // Writing does not create missing parent folders.
    EXPECT_THROW(DESFileUtil::WriteAllText(File("no/such/dir/file"), "x", kDesKey, kDesIv),
                 fs::filesystem_error);
    // The file can be read but its content is bad, so the error type differs from that of a
    // missing file.
    WriteFile(File("garbage"), "not base64");
    EXPECT_THROW(DESFileUtil::DefaultRead(File("garbage")), CryptoException);

    // A failed encryption leaves the target as it was.
    WriteFile(File("target"), "old");
    // A key of five bytes instead of eight makes the encryption itself fail, which must happen
    // before the old content is touched.
    EXPECT_THROW(DESFileUtil::WriteAllText(File("target"), "x", "short", kDesIv), CryptoException);
    EXPECT_EQ(ReadFile(File("target")), "old");
}

}  // namespace
}  // namespace VelaPlugin::Security
