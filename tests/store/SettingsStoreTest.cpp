/*
 * Checks the settings store from its typed values down to the bytes on disk. The fixture tests
 * save through one store and load through a second one, so that only the file links the two, and
 * they block or damage paths in a scratch folder to provoke failures. The format tests work on
 * strings alone, sealing hand-written bodies with a checksum computed here, independently of the
 * store. Log output is captured where a failure has to be reported.
 */
#include "engine/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <locale>
#include <sstream>
#include <vector>

#include "engine/Log.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;
using Entries = std::map<std::string, SettingsStore::Value>;

// Plain bitwise CRC-32, independent of the store's table-driven one.
uint32_t ReferenceCrc32(std::string_view data) {
    // Starting from all ones and inverting at the end are both part of the standard CRC-32. For
    // empty input the two cancel out and the result is 0.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) {
        c ^= b;
        // Handles one bit per turn, lowest first. 0u - (c & 1u) is all ones when the low bit is
        // set and 0 otherwise, so the polynomial is applied only when a 1 is shifted out, without
        // a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Appends the end line to a hand-written file body.
std::string Seal(const std::string& body, size_t count) {
    // Eight hex digits and the terminating null. The %08x below keeps leading zeros, so the field
    // has a fixed width.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", ReferenceCrc32(body));
    // The checksum covers the body but not the end line. The count comes from the caller and is
    // not worked out here, so a test can seal a file with a wrong one.
    return body + "end " + std::to_string(count) + " " + crc + "\n";
}

// Lists direct entries only, directories included. They are sorted because directory iteration has
// no defined order.
std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Floats compare by bits so -0 and NaN are checked exactly.
bool SameEntries(const Entries& a, const Entries& b) {
    // With equal sizes the loop can walk both maps in step and test only one iterator for the end.
    // Maps are ordered by key, so equal maps line up entry by entry.
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
        // Operator == would call a NaN different from itself and -0 equal to 0, so the bit
        // patterns are compared instead.
        if (auto* f = std::get_if<float>(&ia->second)) {
            if (std::bit_cast<uint32_t>(*f) != std::bit_cast<uint32_t>(std::get<float>(ib->second)))
                return false;
        } else if (ia->second != ib->second) {
            return false;
        }
    }
    return true;
}

// Fixture for tests that use real files. GoogleTest builds a new fixture object for each test, so
// each one gets its own ScratchDir.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.Path().empty());
        // Many of these tests provoke errors on purpose, which would clutter the output. The
        // setting is global, so TearDown turns it back on.
        Log::SetStderr(false);
    }
    void TearDown() override { Log::SetStderr(true); }

    fs::path File() const { return dir_.Path() / "settings.txt"; }

    // A store with a few entries saved at File(); returns the file's bytes.
    std::string SaveSample() {
        SettingsStore s(File());
        s.SetInt("coins", 250);
        s.SetFloat("volume", 0.75f);
        s.SetString("pan_word_indexes_v2_1_1_3", "2|0|1");
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(s.Save());
        return ReadFile(File());
    }

    ScratchDir dir_;
};

// --- Values and keys ------------------------------------------------------

TEST_F(StoreTest, AwkwardKeysAndValuesRoundTripExactly) {
    // The explicit length of 8 keeps the null byte; without it the string would end after "nul".
    const std::string nul("nul\0byte", 8);
    // Besides control characters and invalid UTF-8, these include texts that look like the
    // format's own lines and escapes, which must come back as plain data.
    const std::vector<std::string> texts = {"",
                                            " ",
                                            "a b",
                                            "line\nbreak\r\n",
                                            nul,
                                            "%",
                                            "%41",
                                            "%%20",
                                            "|",
                                            "2|0|1",
                                            "tab\there",
                                            "\x7f\x01",
                                            "ünïcødé 日本語",
                                            "\xff\xfe not utf-8",
                                            "wcsettings 1",
                                            "end 0 00000000",
                                            "s k v",
                                            std::string(100000, 'x')};
    SettingsStore s(File());
    int n = 0;
    // Each text is tried both as a key and as a value. `n` keeps counting through all three loops,
    // which keeps the numbered keys distinct.
    for (const auto& t : texts) {
        s.SetString(t, t + "!");
        s.SetString("text " + std::to_string(n++), t);
    }
    const int32_t ints[] = {0, -1, 1, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
    for (int32_t v : ints)
        s.SetInt("int " + std::to_string(n++), v);
    // Covers the extremes and values that are easily lost in text. 16777217 is 2^24 + 1, which a
    // float cannot hold, so the entry is really 16777216.
    const float floats[] = {0.0f,
                            -0.0f,
                            0.1f,
                            1.0f / 3.0f,
                            16777217.0f,
                            -2.5e-38f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN()};
    for (float v : floats)
        s.SetFloat("float " + std::to_string(n++), v);
    // Keys that differ only in case must stay separate entries.
    s.SetInt("Key", 1);
    s.SetInt("key", 2);
    ASSERT_TRUE(s.Save());

    // Escaping keeps every entry on its own line.
    std::string bytes = ReadFile(File());
    // One line for each entry plus the header and the end line. An unescaped line break in a key
    // or value would raise the count.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
              static_cast<long>(s.Entries().size()) + 2);

    SettingsStore back(File());
    ASSERT_TRUE(back.Load());
    EXPECT_TRUE(SameEntries(back.Entries(), s.Entries()));
    EXPECT_FALSE(back.Dirty());
    EXPECT_EQ(back.GetInt("Key"), 1);
    EXPECT_EQ(back.GetInt("key"), 2);
}

TEST_F(StoreTest, GettersReturnTheDefaultWhenAbsentOrOfAnotherType) {
    SettingsStore s;
    s.SetInt("i", 7);
    s.SetFloat("f", 1.5f);
    s.SetString("s", "text");
    EXPECT_EQ(s.GetInt("i", -9), 7);
    EXPECT_EQ(s.GetFloat("f", -9), 1.5f);
    EXPECT_EQ(s.GetString("s", "d"), "text");
    // The type must match exactly: an int is not converted to a float or the reverse. The default
    // of -9 differs from every stored value, so a wrong hit would show.
    for (const char* key : {"absent", "f", "s"})
        EXPECT_EQ(s.GetInt(key, -9), -9) << key;
    for (const char* key : {"absent", "i", "s"})
        EXPECT_EQ(s.GetFloat(key, -9), -9) << key;
    for (const char* key : {"absent", "i", "f"})
        EXPECT_EQ(s.GetString(key, "d"), "d") << key;
    EXPECT_TRUE(s.HasKey("f"));
    EXPECT_FALSE(s.HasKey("F"));

    // Setting another type replaces the entry.
    s.SetString("i", "now text");
    EXPECT_EQ(s.GetInt("i", -9), -9);
    EXPECT_EQ(s.GetString("i"), "now text");
}

TEST_F(StoreTest, DeletionsPersist) {
    SaveSample();
    SettingsStore s(File());
    ASSERT_TRUE(s.Load());
    // Deleting a key that is not there changes nothing, so the store stays clean.
    s.DeleteKey("absent");
    EXPECT_FALSE(s.Dirty());
    s.DeleteKey("coins");
    EXPECT_TRUE(s.Dirty());
    ASSERT_TRUE(s.Save());
    {
        SettingsStore back(File());
        ASSERT_TRUE(back.Load());
        EXPECT_FALSE(back.HasKey("coins"));
        // SaveSample writes three entries and one of them was deleted.
        EXPECT_EQ(back.Entries().size(), 2u);
    }
    s.DeleteAll();
    EXPECT_TRUE(s.Entries().empty());
    ASSERT_TRUE(s.Save());
    // Loads the emptied file through a new store, so the result cannot come from entries still in
    // memory.
    SettingsStore back(File());
    ASSERT_TRUE(back.Load());
    EXPECT_TRUE(back.Entries().empty());
}

TEST_F(StoreTest, OnlyRealChangesMakeTheStoreDirty) {
    SettingsStore s(File());
    s.SetFloat("f", 0.0f);
    s.SetInt("i", 1);
    ASSERT_TRUE(s.Save());
    // Setting the value a key already has is not a change, so it must not cause another write.
    s.SetInt("i", 1);
    s.SetFloat("f", 0.0f);
    EXPECT_FALSE(s.Dirty());
    // -0 is a different value from 0.
    s.SetFloat("f", -0.0f);
    EXPECT_TRUE(s.Dirty());
    // Uses signbit because -0 == 0 is true and an equality check would pass for either value.
    EXPECT_TRUE(std::signbit(s.GetFloat("f")));
}

TEST_F(StoreTest, FloatsAreWrittenTheSameUnderACommaDecimalLocale) {
    // Copied into a string, since later setlocale calls may overwrite the text the pointer refers
    // to.
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    const std::locale oldCpp;
    const char* found = nullptr;
    // Locale names and installed locales differ between systems, so several are tried and the
    // first that works is used.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            found = name;
            break;
        }
    }
    if (found == nullptr) GTEST_SKIP() << "no comma-decimal locale installed";
    // Also sets the C++ global locale, which new streams pick up, so formatting through streams is
    // covered as well as through the C library.
    std::locale::global(std::locale(found));
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    SettingsStore s(File());
    s.SetFloat("f", 0.5f);
    s.SetFloat("g", 1234.5678f);
    // The results are kept and checked only after the old locale is back. A failed ASSERT leaves
    // the test at once and would pass the comma locale on to later tests.
    const bool saved = s.Save();
    SettingsStore back(File());
    const bool loaded = back.Load();

    std::locale::global(oldCpp);
    std::setlocale(LC_ALL, oldC.c_str());
    ASSERT_TRUE(saved);
    ASSERT_TRUE(loaded);
    EXPECT_NE(ReadFile(File()).find("f f 0.5\n"), std::string::npos);
    EXPECT_EQ(back.GetFloat("g"), 1234.5678f);
}

// --- File format ----------------------------------------------------------

TEST(StoreFormat, ReadsTheDocumentedLayout) {
    // Each line is a type tag, an escaped key and a value. Here %20 is a key of a single space,
    // %0A a line break and %25 a percent sign, while the bar and the UTF-8 bytes stand unescaped.
    // Lines are sorted by the unescaped key: space, then "a", then "c".
    std::string body =
        "wcsettings 1\n"
        "f %20 -0.25\n"
        "s a%0Ab x%25y%20z|\xc3\xbc\n"
        "i coins 250\n";
    Entries values;
    std::string error;
    ASSERT_TRUE(SettingsStore::Parse(Seal(body, 3), values, error)) << error;
    EXPECT_TRUE(SameEntries(
        values,
        Entries{{" ", -0.25f}, {"coins", int32_t{250}}, {"a\nb", std::string("x%y z|\xc3\xbc")}}));
    // Writing the parsed values must give back the same bytes, so each set of entries has exactly
    // one file form.
    EXPECT_EQ(SettingsStore::Serialize(values), Seal(body, 3));
    EXPECT_EQ(SettingsStore::Serialize({}), Seal("wcsettings 1\n", 0));

    // The checksum is the standard CRC-32 for bodies of every length.
    for (size_t len = 0; len < 40; ++len) {
        const std::string text = SettingsStore::Serialize({{"k", std::string(len, 'v')}});
        // The search starts before the final newline and so finds the one that ends the body.
        // Everything up to and including it is kept, which cuts off the end line for Seal to
        // rebuild.
        const std::string sealedBody = text.substr(0, text.rfind('\n', text.size() - 2) + 1);
        EXPECT_EQ(text, Seal(sealedBody, 1)) << len;
    }
}

// Well-sealed files whose content is still not something the store writes.
TEST(StoreFormat, RejectsNonCanonicalContentEvenWithAValidChecksum) {
    // `count` is the number of entries the end line claims, which differs from the body in the two
    // count cases.
    struct Case {
        const char* what;
        std::string body;
        size_t count;
    };
    const std::string h = "wcsettings 1\n";
    // Each body gets a correct checksum, so only the content rules can refuse it. Some values
    // would be readable but are not the one accepted form: 007 for 7, 1.50 for 1.5, or %41 for a
    // letter that needs no escape. 2147483648 is one more than the largest int32_t.
    const Case cases[] = {
        {"future version", "wcsettings 2\n", 0},
        {"duplicate key", h + "i a 1\ni a 2\n", 2},
        {"same key, two types", h + "i a 1\ns a x\n", 2},
        {"keys out of order", h + "i b 1\ni a 1\n", 2},
        {"count too high", h + "i a 1\n", 2},
        {"count too low", h + "i a 1\ni b 1\n", 1},
        {"unknown tag", h + "x a 1\n", 1},
        {"long tag", h + "ii a 1\n", 1},
        {"missing value", h + "i a\n", 1},
        {"extra field", h + "i a 1 2\n", 1},
        {"empty line", h + "\n", 0},
        {"leading zero", h + "i a 007\n", 1},
        {"plus sign", h + "i a +5\n", 1},
        {"int overflow", h + "i a 2147483648\n", 1},
        {"int as float", h + "i a 1.5\n", 1},
        {"float not shortest", h + "f a 1.50\n", 1},
        {"float with comma", h + "f a 1,5\n", 1},
        {"float hex", h + "f a 0x1p0\n", 1},
        {"nan payload", h + "f a nan(1)\n", 1},
        {"lower case escape", h + "s a %0a\n", 1},
        {"needless escape", h + "s a %41\n", 1},
        {"short escape", h + "s a %2\n", 1},
        {"raw tab", h + "s a x\ty\n", 1},
        {"raw carriage return", h + "s a x\r\n", 1},
    };
    for (const auto& c : cases) {
        Entries values;
        std::string error;
        EXPECT_FALSE(SettingsStore::Parse(Seal(c.body, c.count), values, error)) << c.what;
        // A refused file must not leave the entries read before the bad line behind. The "keys out
        // of order" case, for example, has a valid first line.
        EXPECT_TRUE(values.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(StoreFormat, DetectsEveryTruncationAndEverySingleBitFlip) {
    SettingsStore s;
    s.SetInt("coins", -250);
    s.SetFloat("volume", 0.75f);
    s.SetString("name", "Ada |\n");
    const std::string good = SettingsStore::Serialize(s.Entries());
    Entries values;
    std::string error;
    ASSERT_TRUE(SettingsStore::Parse(good, values, error));

    // Covers each proper prefix, from no bytes at all to the file without its last newline.
    for (size_t len = 0; len < good.size(); ++len) {
        EXPECT_FALSE(SettingsStore::Parse(good.substr(0, len), values, error)) << len;
    }
    // Nothing may follow the end line, not even an empty line or a second valid file.
    EXPECT_FALSE(SettingsStore::Parse(good + "\n", values, error));
    EXPECT_FALSE(SettingsStore::Parse(good + good, values, error));
    // The flips also hit the end line, which its checksum does not cover, so its syntax must be
    // strict. For instance, flipping bit 5 turns a hex digit "a" into "A", the same number in
    // another form, and that must be refused too.
    for (size_t i = 0; i < good.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string bad = good;
            bad[i] = static_cast<char>(bad[i] ^ (1 << bit));
            EXPECT_FALSE(SettingsStore::Parse(bad, values, error))
                << "byte " << i << " bit " << bit;
        }
    }
}

// --- Loading --------------------------------------------------------------

TEST_F(StoreTest, MissingFileIsAnEmptyStore) {
    SettingsStore s(dir_.Path() / "no" / "such" / "settings.txt");
    // Load has to replace what is in memory, so this entry must be gone afterwards even though
    // there is no file to read.
    s.SetInt("stale", 1);
    // A missing file counts as success, unlike a damaged one, for which Load returns false.
    EXPECT_TRUE(s.Load());
    EXPECT_TRUE(s.Entries().empty());
    EXPECT_FALSE(s.Dirty());
    // Saving creates the missing directories.
    s.SetInt("coins", 3);
    ASSERT_TRUE(s.Save());
    SettingsStore back(s.File());
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.GetInt("coins"), 3);
}

TEST_F(StoreTest, UnusableFileIsMovedAsideUnchangedAndLogged) {
    const std::string good = SaveSample();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cases with bytes from `good` start from a valid file. In "byte changed" 250 becomes 950,
    // still a proper number, so only the checksum can tell. The garbage has an explicit length
    // because it contains null bytes.
    const Case cases[] = {
        {"empty", ""},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11)},
        {"truncated", good.substr(0, good.size() / 2)},
        {"last line lost", good.substr(0, good.rfind('\n', good.size() - 2) + 1)},
        {"byte changed", std::string(good).replace(good.find("250"), 1, "9")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, since the check below expects exactly one file.
        fs::remove_all(dir_.Path());
        fs::create_directory(dir_.Path());
        WriteFile(File(), c.bytes);

        LogCapture log;
        SettingsStore s(File());
        s.SetInt("stale", 1);
        EXPECT_FALSE(s.Load());
        EXPECT_TRUE(s.Entries().empty());

        auto files = FilesIn(dir_.Path());
        // Exactly one entry means the file was moved and not copied, and no temporary file was
        // left.
        ASSERT_EQ(files.size(), 1u);
        const std::string aside = files[0].string();
        // rfind with position 0 tests whether the name starts with this prefix; what follows the
        // prefix is left open.
        EXPECT_EQ(aside.rfind(File().string() + ".corrupt-", 0), 0u) << aside;
        EXPECT_EQ(ReadFile(aside), c.bytes);
        // The space after the path matters: the moved file's name begins with the same path, so
        // without it a message naming only that file would match.
        EXPECT_TRUE(log.Contains(File().string() + " ")) << log.Text();
        EXPECT_TRUE(log.Contains(aside)) << log.Text();

        // The next save starts a fresh file and leaves the moved one alone.
        s.SetInt("coins", 1);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(ReadFile(aside), c.bytes);
        SettingsStore back(File());
        EXPECT_TRUE(back.Load());
        EXPECT_EQ(back.GetInt("coins"), 1);
    }
}

TEST_F(StoreTest, RepeatedCorruptionKeepsEveryMovedFile) {
    // The three failures follow each other within moments, so the names of the moved files must
    // differ even then, or one would replace another.
    for (const char* bytes : {"first", "second", "third"}) {
        WriteFile(File(), bytes);
        SettingsStore s(File());
        EXPECT_FALSE(s.Load());
    }
    std::vector<std::string> kept;
    for (const auto& p : FilesIn(dir_.Path()))
        kept.push_back(ReadFile(p));
    // The order of the names need not follow the order of the moves, so the contents are compared
    // sorted.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(StoreTest, UnreadableFileIsMovedAside) {
    // A directory in the file's place opens but cannot be read.
    fs::create_directories(File() / "inside");
    LogCapture log;
    SettingsStore s(File());
    EXPECT_FALSE(s.Load());
    EXPECT_FALSE(fs::exists(File()));
    auto files = FilesIn(dir_.Path());
    ASSERT_EQ(files.size(), 1u);
    // The directory is moved whole, with what it contains.
    EXPECT_TRUE(fs::exists(files[0] / "inside"));
    EXPECT_TRUE(log.Contains(files[0].string())) << log.Text();
}

TEST_F(StoreTest, LeftoverTemporaryFileIsIgnoredAndRemoved) {
    SaveSample();
    const fs::path tmp = File().string() + ".tmp";
    // An unfinished save with another value: if Load ever took it into account, coins would be 9
    // and not 250.
    WriteFile(tmp, "wcsettings 1\ni coins 9");
    SettingsStore s(File());
    EXPECT_TRUE(s.Load());
    EXPECT_EQ(s.GetInt("coins"), 250);
    EXPECT_FALSE(fs::exists(tmp));
}

// --- Saving ---------------------------------------------------------------

TEST_F(StoreTest, FailedSaveKeepsTheOldFileAndStaysDirty) {
    // `block` makes the next save fail and `unblock` takes the obstacle away, so that the same
    // store can try again.
    struct Case {
        const char* what;
        std::function<bool(const fs::path& file)> block;  // false: cannot set up here
        std::function<void(const fs::path& file)> unblock;
    };
    // The directory in the first case is not empty, so a plain remove of the temporary path cannot
    // clear it.
    const Case cases[] = {
        {"temporary path taken by a directory",
         [](const fs::path& f) { return fs::create_directories(f.string() + ".tmp/x"); },
         [](const fs::path& f) { fs::remove_all(f.string() + ".tmp"); }},
        {"disk full",
         [](const fs::path& f) {
             if (!fs::exists("/dev/full")) return false;
             // Writes to /dev/full fail as on a full disk. The matching unblock does nothing, so
             // the second save succeeds only if the store gets rid of this link itself.
             fs::create_symlink("/dev/full", f.string() + ".tmp");
             return true;
         },
         [](const fs::path&) {}},
        {"read-only directory",
         [](const fs::path& f) {
             if (::geteuid() == 0) return false;  // root writes anyway
             // Mode 0500 still allows listing and reading the folder but not creating files in it.
             // The unblock step restores 0700, without which the next case could not clear the
             // folder.
             return ::chmod(f.parent_path().c_str(), 0500) == 0;
         },
         [](const fs::path& f) { ::chmod(f.parent_path().c_str(), 0700); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_.Path());
        fs::create_directory(dir_.Path());
        const std::string old = SaveSample();
        SettingsStore s(File());
        ASSERT_TRUE(s.Load());
        s.SetInt("coins", 999);
        // Blocking comes after Load, because Load removes a leftover temporary file and could
        // clear the obstacle.
        if (!c.block(File())) continue;

        LogCapture log;
        EXPECT_FALSE(s.Save());
        EXPECT_TRUE(log.Contains(File().string())) << log.Text();
        EXPECT_TRUE(s.Dirty());
        c.unblock(File());
        // A failed save must leave the previous file byte for byte as it was, since it is still
        // the only good copy.
        EXPECT_EQ(ReadFile(File()), old);

        // The change was kept in memory, so saving again needs no new call to SetInt.
        EXPECT_TRUE(s.Save()) << log.Text();
        EXPECT_FALSE(s.Dirty());
        SettingsStore back(File());
        ASSERT_TRUE(back.Load());
        EXPECT_EQ(back.GetInt("coins"), 999);
    }
}

TEST_F(StoreTest, DirectoryThatCannotBeCreatedFailsTheSave) {
    // A regular file stands where the parent directory should be, so the directory cannot be
    // created.
    WriteFile(dir_.Path() / "plain", "a file, not a directory");
    const fs::path file = dir_.Path() / "plain" / "settings.txt";
    LogCapture log;
    SettingsStore s(file);
    s.SetInt("coins", 1);
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(s.Dirty());
    EXPECT_TRUE(log.Contains(file.string())) << log.Text();
}

TEST_F(StoreTest, TickSavesOnceTheFirstChangeIsOldEnough) {
    // Taken from the store, so the test still holds when the delay is changed.
    const double d = SettingsStore::kAutoSaveDelay;
    SettingsStore s(File());
    // A tick on an unchanged store neither writes nor starts a delay.
    s.Tick(100);
    EXPECT_FALSE(fs::exists(File()));

    s.SetInt("coins", 1);
    s.Tick(200);  // the delay starts here
    s.SetInt("coins", 2);
    s.Tick(200 + d - 0.01);  // later changes do not push the save back
    EXPECT_FALSE(fs::exists(File()));
    // Exactly the delay after the tick at 200 is enough. The file then holds 2, the latest value,
    // not the one that started the wait.
    s.Tick(200 + d);
    EXPECT_FALSE(s.Dirty());
    SettingsStore back(File());
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.GetInt("coins"), 2);

    // A clean store is not rewritten, and the next change starts a new delay.
    fs::remove(File());
    s.Tick(300);
    EXPECT_FALSE(fs::exists(File()));
    s.SetInt("coins", 3);
    // SetInt knows no time, so the wait runs from the first tick after the change: from 400, not
    // from the tick at 300.
    s.Tick(400);
    s.Tick(400 + d - 0.01);
    EXPECT_FALSE(fs::exists(File()));
    s.Tick(400 + d);
    EXPECT_TRUE(fs::exists(File()));
}

TEST_F(StoreTest, FailedAutosaveIsRetriedAfterAnotherDelay) {
    const double d = SettingsStore::kAutoSaveDelay;
    // The directory at the temporary path makes each save fail until it is removed.
    const fs::path blocker = File().string() + ".tmp/x";
    fs::create_directories(blocker);
    SettingsStore s(File());
    LogCapture log;
    s.SetInt("coins", 1);
    // The first tick starts the delay and the second, one delay later, makes the attempt that
    // fails.
    s.Tick(0);
    s.Tick(d);
    const std::string once = log.Text();
    EXPECT_FALSE(once.empty());
    // Ticks through the second delay in small steps and stops just short of 2 * d, when the retry
    // is due.
    for (double t = d; t < 2 * d - 0.01; t += 0.25)
        s.Tick(t);
    // A failed save writes to the log, so unchanged text means there was no further attempt.
    EXPECT_EQ(log.Text(), once);  // no retry on every frame

    fs::remove_all(blocker.parent_path());
    // The retry comes without a new change, since the failed save left the store dirty.
    s.Tick(2 * d);
    EXPECT_FALSE(s.Dirty());
    EXPECT_TRUE(fs::exists(File()));
}

TEST_F(StoreTest, UnbackedStoreWorksInMemoryAndWritesNothing) {
    const fs::path cwd = fs::current_path();
    // Moves into the scratch folder, so a file written under a relative name would show up in the
    // listing at the end.
    fs::current_path(dir_.Path());
    SettingsStore s;
    s.SetInt("coins", 5);
    EXPECT_TRUE(s.Save());
    // With no file behind it, Load succeeds and keeps the entries, unlike for a named file that is
    // missing; the value 5 is still there below.
    EXPECT_TRUE(s.Load());
    s.Tick(0);
    s.Tick(100);
    // Restored before the checks, because the working directory belongs to the whole process.
    fs::current_path(cwd);
    EXPECT_EQ(s.GetInt("coins"), 5);
    EXPECT_TRUE(FilesIn(dir_.Path()).empty());
}

}  // namespace
}  // namespace engine
