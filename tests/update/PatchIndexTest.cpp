// PatchIndex: reading indexes, the stored encrypted form, the filter and
// verification by MD5; the plain-name rule for patch names.

#include "online/update/PatchIndex.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "json/Json.h"
#include "online/crypto/DESUtil.h"
#include "online/crypto/MD5Util.h"
#include "online/update/PatchName.h"
#include "tests/support/Harness.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Update::Patch;
using VelaPlugin::Update::PatchIndex;
using VelaPlugin::Update::PatchList;
using VelaPlugin::Update::PatchName;

// `def` is the build version used when the text has no "Version" member. The parse result is
// dereferenced unchecked, so `json` must be a valid object.
PatchIndex FromText(const std::string& json, int32_t def = 13) {
    return PatchIndex(*JObject::Parse(json), def);
}

// The text has no "Version", so the 13 comes from the default argument of FromText. Patch "a" has
// a size but no MD5, which makes it a deletion: the total is 1.5, not 3.5.
TEST(PatchIndexTest, ReadsReplyMembersWithDefaults) {
    PatchIndex i = FromText(R"({"PatchVersion":4,"Info":"news","URL":"http://h/{0}-{1}",
        "Patches":{"b":{"Version":2,"Size":1.5,"MD5":"AB"},"a":{"Size":2},"c":{}}})");
    EXPECT_EQ(i.Version, 13);
    EXPECT_EQ(i.PatchVersion, 4);
    EXPECT_EQ(i.PatchInfo, "news");
    EXPECT_EQ(i.PatchBaseURL, "http://h/{0}-{1}");
    ASSERT_EQ(i.Patches.size(), 3u);
    EXPECT_EQ(i.Patches[0], (std::pair<std::string, Patch>{"b", {2, 1.5f, "AB"}}));  // member order
    EXPECT_TRUE(i.Patches[1].second.NeedDelete());
    EXPECT_FLOAT_EQ(i.TotalPatchSize, 1.5f);  // deletions do not count

    // An empty object still parses: the patch version falls to 0, and the two optional texts stay
    // unset rather than taking the values a default-constructed index starts with.
    PatchIndex bare = FromText("{}");
    EXPECT_EQ(bare.PatchVersion, 0);
    EXPECT_FALSE(bare.PatchInfo);
    EXPECT_FALSE(bare.PatchBaseURL);

    PatchIndex empty;
    EXPECT_EQ(empty.Version, -1);
    EXPECT_EQ(empty.PatchInfo, "默认补丁包更新公告");
    EXPECT_TRUE(empty.PatchBaseURL->ends_with("/PatchDownload/{0}-{1}"));
}

TEST(PatchIndexTest, StoredFormIsEncryptedCompactJsonAndReadsBack) {
    testing_support::UseProjectAssets();
    PatchIndex i;
    i.Version = 13;
    i.PatchVersion = 2;
    i.PatchBaseURL = "http://h/{0}-{1}";
    // Patches are stored in the order they were added, so the expected text below lists the shop
    // patch before the deleted one.
    i.UpdatePatch("UI_!_Shop", {2, 10, "abc"});
    i.UpdatePatch("gone", {1, 0, ""});
    // The whole string is compared, so member order and number format count: the size 10 is
    // written as 10.0. The info text that a default index carries is not among the stored members.
    EXPECT_EQ(
        i.ToStoredJson(),
        R"({"Version":13,"PatchVersion":2,"PatchBaseURL":"http://h/{0}-{1}","Patches":)"
        R"({"UI_!_Shop":{"Version":2,"Size":10.0,"MD5":"abc"},"gone":{"Version":1,"Size":0.0,"MD5":""}}})");
    const testing_support::ScratchDir scratch("wc-patchindex");
    const fs::path file = scratch / "index";
    ASSERT_TRUE(i.WriteToFile(file));
    // The file is read as raw text and decrypted separately, which ties the bytes on disk to the
    // exact output of ToStoredJson instead of only checking that the class can read itself.
    std::string text = testing_support::ReadFile(file);
    std::string plain = VelaPlugin::Security::DESUtil::DefaultDecrypt(text);
    EXPECT_EQ(plain, i.ToStoredJson());
    // The default of 99 differs from the stored 13 on purpose: getting 13 back shows that the
    // "Version" member was read and wins over the default.
    PatchIndex back = FromText(plain, 99);
    EXPECT_EQ(back.Version, 13);
    EXPECT_EQ(back.Patches, i.Patches);
    EXPECT_FALSE(back.PatchBaseURL);  // stored under another member name
}

TEST(PatchIndexTest, FilterPicksNewNewerAndDeletions) {
    PatchIndex local =
        FromText(R"({"Patches":{"a":{"Version":3,"MD5":"x"},"b":{"Version":1,"MD5":"x"},
        "d":{"Version":5,"MD5":"x"}}})");
    // Patch "a" has another MD5 here but the same version 3, so a differing hash alone does not
    // select a patch. Patch "b" has the same version 1 on both sides and is still selected,
    // because its missing MD5 makes it a deletion.
    PatchIndex server =
        FromText(R"({"Patches":{"a":{"Version":3,"MD5":"y"},"n":{"Version":1,"MD5":"y"},
        "b":{"Version":1},"c":{"Version":1},"d":{"Version":6,"MD5":"y"},"e":{"Version":4,"MD5":"y"}}})");
    PatchList out = PatchIndex::FilterUpdatePatch(local, server);
    // The names are collected in result order, which follows the server's member order with "a"
    // left out, so the comparison also pins that order.
    std::vector<std::string> names;
    for (const auto& [n, p] : out)
        names.push_back(n);
    // a same version: skipped; n new; b deletion of ours; c deletion not ours;
    // d newer; e new.
    EXPECT_EQ(names, (std::vector<std::string>{"n", "b", "c", "d", "e"}));

    // Version 4 against the local 3 selects "a". The size of 1 also shows that "b" and "d", which
    // only the local index has, add nothing to the result.
    PatchIndex newer = FromText(R"({"Patches":{"a":{"Version":4,"MD5":"y"}}})");
    EXPECT_EQ(PatchIndex::FilterUpdatePatch(local, newer).size(), 1u);
}

TEST(PatchIndexTest, VerifyFindsMissingChangedAndUndeletedFiles) {
    const testing_support::ScratchDir dir("wc-verify");
    dir.Write("good", "good bytes");
    dir.Write("bad", "changed bytes");
    dir.Write("undeleted", "still here");
    std::string md5 = VelaPlugin::Security::MD5Util::GetMD5(std::string("good bytes"));
    // Upper-casing the digest makes the "good" entry pass only if the comparison ignores case. The
    // cast to unsigned char is needed because toupper is undefined for negative char values.
    for (auto& ch : md5)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    PatchIndex i;
    i.UpdatePatch("good", {1, 1, md5});  // case does not matter
    // This entry carries the digest of "good bytes" while the file holds other content, so it has
    // to be reported as changed.
    i.UpdatePatch("bad", {1, 1, md5});
    i.UpdatePatch("missing", {1, 1, md5});
    // An empty MD5 marks a deletion, which turns the check round: the entry is reported while its
    // file still exists, and "deleted", which was never written, passes.
    i.UpdatePatch("undeleted", {1, 0, ""});
    i.UpdatePatch("deleted", {1, 0, ""});
    std::vector<std::string> names;
    for (const auto& [n, p] : i.VerifyPatches(dir.Path()))
        names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"bad", "missing", "undeleted"}));
}

// The last case passes an explicit length of 3, since a string built from the bare literal would
// stop at the null and test just "a". The 256-character name is one past the 255 that common file
// systems allow.
TEST(PatchNameTest, OnlyPlainFileNames) {
    const std::pair<std::string, bool> cases[] = {
        {"UI_!_Shop", true},
        {"Config", true},
        {"a b-1.zip", true},
        {"", false},
        {"/etc/passwd", false},
        {"../x", false},
        {"..", false},
        {".", false},
        {"a/b", false},
        {"a\\b", false},
        {"C:x", false},
        {".patchIndex", false},
        {".part-a", false},
        {"a\nb", false},
        {std::string(256, 'a'), false},
        {std::string("a\0b", 3), false},
    };
    // The name is streamed into the failure message so that a failing row can be told from the
    // others.
    for (const auto& [name, ok] : cases)
        EXPECT_EQ(PatchName::IsPlain(name), ok) << name;
}

}  // namespace
