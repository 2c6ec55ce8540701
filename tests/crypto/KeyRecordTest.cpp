// The key records of the game data and their lookup through Resources.

#include <gtest/gtest.h>

#include <functional>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "online/crypto/AESKey.h"
#include "online/crypto/AESUtil.h"
#include "online/crypto/CryptoException.h"
#include "online/crypto/DESKey.h"
#include "online/crypto/DESUtil.h"
#include "tests/crypto/CryptoTestSupport.h"

namespace VelaPlugin::Security {
namespace {

using cryptotest::kAesIv;
using cryptotest::kAesKey;
using cryptotest::kDesIv;
using cryptotest::kDesKey;
using cryptotest::Record;

TEST(ResourcesTest, ReadsBelowTheRootAndRefusesEscapes) {
    testing_support::ScratchDir dir;
    // The asset source is shared by the whole process, so it is kept here and put back at the end;
    // later tests would otherwise read from this scratch folder.
    auto previous = engine::Resources::Assets();
    // The root is a subfolder so that outside.txt is a real file next to it. An empty result below
    // then shows a refusal, not just a file that does not exist.
    engine::Resources::SetAssetsRoot(dir.Path() / "assets");
    testing_support::WriteFile(dir.Path() / "assets/a/b.txt", "inside");
    testing_support::WriteFile(dir.Path() / "outside.txt", "outside");
    EXPECT_EQ(engine::Resources::ReadText("a/b.txt"), "inside");
    EXPECT_EQ(engine::Resources::ReadText("a/missing.txt"), std::nullopt);
    EXPECT_EQ(engine::Resources::ReadText("a"), std::nullopt);  // a folder

    engine::LogCapture log;
    std::string absolute = (dir.Path() / "outside.txt").string();
    // The cases are an absolute path, which would replace the root if simply joined to it, a
    // direct climb, a climb that first enters the existing folder a, and an empty path.
    for (std::string_view path : {std::string_view(absolute), std::string_view("../outside.txt"),
                                  std::string_view("a/../../outside.txt"), std::string_view("")})
        EXPECT_EQ(engine::Resources::ReadText(path), std::nullopt) << path;
    EXPECT_TRUE(log.Contains("refused the path \"../outside.txt\""));
    engine::Resources::SetAssets(previous);
}

TEST(KeyRecordTest, RecordsAreLookedUpByName) {
    cryptotest::ScratchAssets assets;
    EXPECT_EQ(DESKey::DefaultKey(), kDesKey);
    EXPECT_EQ(DESKey::DefaultIV(), kDesIv);
    EXPECT_EQ(AESKey::DefaultKey(), kAesKey);
    EXPECT_EQ(AESKey::DefaultIV(), kAesIv);

    // A name is the file name below keys/ without its extension, so further records work like the
    // default ones.
    assets.WriteRecord("PatchKey", Record("12345678", "abcdefgh"));
    EXPECT_EQ(DESKey::Key("PatchKey"), "12345678");
    EXPECT_EQ(DESKey::IV("PatchKey"), "abcdefgh");

    // Not cached: a changed record is seen by the next call.
    assets.WriteRecord("PatchKey", Record("87654321", "abcdefgh"));
    EXPECT_EQ(DESKey::Key("PatchKey"), "87654321");

    // The Default forms must give the same result as passing the record's key and IV by hand.
    EXPECT_EQ(DESUtil::DefaultEncrypt("Config"), DESUtil::Encrypt("Config", kDesKey, kDesIv));
    EXPECT_EQ(DESUtil::DefaultDecrypt("H/UKJJYnpqM="), "Config");
    EXPECT_EQ(AESUtil::DefaultEncrypt("True"), "yv+NVxn1BQXaqYNnC03KkA==");
    EXPECT_EQ(AESUtil::DefaultDecrypt("yv+NVxn1BQXaqYNnC03KkA=="), "True");
}

TEST(KeyRecordTest, FaultsNameTheRecordAndAreLogged) {
    cryptotest::ScratchAssets assets;
    assets.WriteRecord("ShortKey", Record("1234567", "abcdefgh"));
    assets.WriteRecord("LongIv", Record("12345678", "abcdefghi"));
    assets.WriteRecord("AesShort", Record("0123456789abcdefghij", kAesIv));
    assets.WriteRecord("AesIv", Record(kAesKey, "0eBU0n1ifqQJUqx"));
    assets.WriteRecord("NotJson", "key=12345678");
    // This record and the next hold a usable key, yet asking for the key alone must fail: the IV
    // has to be present and a string whichever field is wanted.
    assets.WriteRecord("NoIv", "{\"key\": \"12345678\"}");
    assets.WriteRecord("NumberIv", "{\"key\": \"12345678\", \"iv\": 12345678}");

    // Each case pairs a lookup with the record name and the part of the message that describes the
    // problem.
    struct Case {
        std::function<void()> lookup;
        const char* record;
        const char* problem;
    } cases[] = {
        {[] { DESKey::Key("Missing"); }, "Missing", "is missing (keys/Missing.json"},
        {[] { DESKey::Key("ShortKey"); }, "ShortKey", "key of 7 bytes; it must be 8 bytes long"},
        {[] { DESKey::IV("LongIv"); }, "LongIv", "IV of 9 bytes; it must be 8 bytes long"},
        {[] { AESKey::Key("AesShort"); }, "AesShort", "key of 20 bytes; it must be 16, 24 or 32"},
        {[] { AESKey::IV("AesIv"); }, "AesIv", "IV of 15 bytes; it must be 16 bytes long"},
        {[] { DESKey::Key("NotJson"); }, "NotJson", "is not a JSON object"},
        {[] { DESKey::Key("NoIv"); }, "NoIv", "is not a JSON object"},
        {[] { DESKey::Key("NumberIv"); }, "NumberIv", "is not a JSON object"},
        {[] { DESKey::Key("../keys/DESKey"); }, "../keys/DESKey", "has an invalid name"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps an earlier case's log lines from satisfying this one.
        engine::LogCapture log;
        // Stays empty if nothing is thrown, and the prefix check below then fails.
        std::string message;
        try {
            c.lookup();
        } catch (const CryptoException& e) {
            message = e.what();
        }
        std::string named = "key record \"" + std::string(c.record) + "\" ";
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test.
        EXPECT_EQ(message.rfind(named, 0), 0u) << message;
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        EXPECT_TRUE(log.Contains(message)) << c.record;
        // These digits are the whole key of ShortKey and also occur in LongIv, AesShort, NotJson,
        // NoIv and NumberIv, so one search covers the key text of all six.
        EXPECT_EQ(message.find("1234567"), std::string::npos) << "key material in: " << message;
    }

    // The default lookups fail the same way when the record is gone.
    std::filesystem::remove(assets.Path() / "keys/DESKey.json");
    // Records are read again on each call, so the removal takes effect at once.
    EXPECT_THROW(DESUtil::DefaultEncrypt("x"), CryptoException);
}

TEST(KeyRecordTest, ShippedRecordsAreWellFormed) {
    auto previous = engine::Resources::Assets();
    // The build has to define WC_ASSETS_DIR. Only lengths and round trips are checked, so the real
    // keys can change without touching this test.
    engine::Resources::SetAssetsRoot(WC_ASSETS_DIR);
    EXPECT_EQ(DESKey::DefaultKey().size(), 8u);
    EXPECT_EQ(DESKey::DefaultIV().size(), 8u);
    // The AES key may have any of three lengths, so its size is not pinned here; the AES round
    // trip below would throw on a wrong one.
    EXPECT_EQ(AESKey::DefaultIV().size(), 16u);
    EXPECT_EQ(DESUtil::DefaultDecrypt(DESUtil::DefaultEncrypt("round trip")), "round trip");
    EXPECT_EQ(AESUtil::DefaultDecrypt(AESUtil::DefaultEncrypt("round trip")), "round trip");
    engine::Resources::SetAssets(previous);
}

}  // namespace
}  // namespace VelaPlugin::Security
