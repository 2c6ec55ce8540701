/*
 * Builds large JSON texts in memory for benchmarks to work on. DocumentText picks a builder by
 * document kind and caches the result by kind and minimum size. Three builders draw their content
 * from a random generator seeded by kind; the fourth joins level records read from disk. Each
 * appends whole elements until the text reaches the minimum, then closes the brackets, so the
 * result is complete JSON that usually runs somewhat past the size asked for.
 */
#include "bench/json/BenchDocuments.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

namespace JsonBench {

namespace {

// Rows of 16 numbers. Of ten equally likely kinds, four are small integers, one a large integer,
// four short decimals (one of these negative) and one an exponent form.
std::string Numbers(std::size_t minimumBytes, std::mt19937& random) {
    std::uniform_int_distribution<int> smallInt(-1000, 100000);
    // Starts above the signed 32-bit limit of 2,147,483,647, so a reader needs a wider type, yet
    // stays below 2^53, where a double is still exact.
    std::uniform_int_distribution<long long> bigInt(3000000000LL, 9000000000000LL);
    std::uniform_int_distribution<int> decimalDigits(1, 999999);
    std::uniform_int_distribution<int> scale(0, 4);
    std::uniform_int_distribution<int> kind(0, 9);
    std::string text = "[";
    while (text.size() < minimumBytes) {
        // A length of 1 means just the opening bracket, so the first row gets no comma.
        if (text.size() > 1) text += ',';
        text += '[';
        for (int i = 0; i < 16; ++i) {
            if (i > 0) text += ',';
            const int k = kind(random);
            if (k < 4) {
                text += std::to_string(smallInt(random));
            } else if (k < 5) {
                text += std::to_string(bigInt(random));
            } else if (k < 9) {
                // Short decimals such as 12.345 or -0.5.
                std::string digits = std::to_string(decimalDigits(random));
                // The remainder keeps at least one digit before the point, as JSON demands: "345"
                // with scale 2 becomes 3.45, while "7" with scale 4 gives 4 % 1 = 0, so no point
                // is inserted and it becomes 7.5 below.
                const auto point = static_cast<std::size_t>(scale(random)) % digits.size();
                digits.insert(digits.size() - point, point == 0 ? "" : ".");
                if (point == 0) digits += ".5";
                if (k == 8) digits = "-" + digits;
                text += digits;
            } else {
                // The exponent runs from -1 to -5, as in 123e-2.
                text += std::to_string(decimalDigits(random)) + "e-" +
                        std::to_string(scale(random) + 1);
            }
        }
        text += ']';
    }
    return text + "]";
}

std::string Strings(std::size_t minimumBytes, std::mt19937& random) {
    static const std::array<const char*, 16> pieces = {
        "Hello",
        "world",
        "caf\xC3\xA9",
        "na\xC3\xAFve",
        "\xE6\xBC\xA2\xE5\xAD\x97",
        "\xF0\x9F\x98\x80",
        "\\n",
        "\\t",
        "\\\"quoted\\\"",
        "back\\\\slash",
        "\\u00e9t\\u00e9",
        "\\ud83c\\udf89",
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
        "level",
        "bonus",
        "a/b"};
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> words(4, 24);
    std::string text = "[";
    int id = 0;
    while (text.size() < minimumBytes) {
        if (text.size() > 1) text += ',';
        text += "{\"id\":" + std::to_string(id++) + ",\"title\":\"";
        for (int w = words(random); w > 0; --w) {
            text += pieces[piece(random)];
            text += ' ';
        }
        text += "\",\"body\":\"";
        // One draw times four, so a body has 16 to 96 pieces, against 4 to 24 in a title.
        for (int w = words(random) * 4; w > 0; --w) {
            text += pieces[piece(random)];
            text += ' ';
        }
        text += "\",\"tags\":[\"";
        text += pieces[piece(random)];
        text += "\",\"";
        text += pieces[piece(random)];
        text += "\"]}";
    }
    return text + "]";
}

// An array of deeply nested server-like replies. The running number appears both as seq and in the
// player's name, so no two replies are equal.
std::string Replies(std::size_t minimumBytes, std::mt19937& random) {
    std::uniform_int_distribution<int> count(1, 5);
    std::uniform_int_distribution<int> value(0, 100000);
    std::string text = "[";
    int sequence = 0;
    while (text.size() < minimumBytes) {
        if (text.size() > 1) text += ',';
        const std::string n = std::to_string(sequence++);
        text += R"({"code":0,"msg":"ok","seq":)" + n + R"(,"ts":1718000000123,"data":{"user":{)";
        text += R"("id":)" + std::to_string(value(random)) + R"(,"name":"player)" + n + R"(",)";
        text += R"("profile":{"level":)" + std::to_string(value(random) % 900);
        text += R"(,"stars":)" + std::to_string(value(random)) + R"(,"vip":false,)";
        text += R"("progress":{"world":3,"sub":2,"level":4,"unlocked":{"world":5,"sub":0,)";
        // The four braces close stamp, unlocked, progress and profile but not user, so items is a
        // member of user.
        text += R"("level":1,"stamp":{"at":1718000000,"zone":"UTC+8"}}}},"items":[)";
        for (int i = count(random); i > 0; --i) {
            text += R"({"id":)" + std::to_string(value(random)) + R"(,"count":)" +
                    std::to_string(value(random) % 99) +
                    R"(,"meta":{"kind":"hint","price":{"stars":5,"discount":0.25}}})";
            // Counting down makes 1 the last item: with a count of 3, commas follow items 3 and 2.
            if (i > 1) text += ',';
        }
        // Closes items and user, which puts config inside data; the four braces at the end close
        // shop, config, data and the reply.
        text += R"(]},"config":{"ads":{"interval":120,"first":60},"shop":{"enabled":true}}}})";
    }
    return text + "]";
}

// The game's own level records (assets/levels/World_w/SubWorld_s/
// Level_l.json), grouped by world and sub-world as a downloadable level
// pack, once per edition until the text is long enough.
std::string LevelPack(std::size_t minimumBytes) {
    const std::filesystem::path levels = std::filesystem::path(WC_ASSETS_DIR) / "levels";
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // Throwing stops the benchmark instead of letting it measure a pack with an empty record.
        if (!in) throw std::runtime_error("bench_json: cannot read " + path.string());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    static const char* const editions[] = {"en",    "en-GB", "en-US", "en-AU", "en-CA",
                                           "en-IN", "en-NZ", "en-ZA", "en-IE", "en-SG"};
    std::string text = R"({"format":2,"editions":[)";
    // The size is tested between editions, so even a small minimum above the opening text yields
    // one full edition.
    for (std::size_t e = 0; text.size() < minimumBytes; ++e) {
        if (e > 0) text += ',';
        // After ten editions the names repeat but the revision goes on: index 10 is "en" again,
        // with revision 27 instead of 17.
        text += R"({"edition":")" + std::string(editions[e % std::size(editions)]) +
                R"(","revision":)" + std::to_string(17 + e) + R"(,"worlds":[)";
        for (int w = 0; w < 10; ++w) {
            if (w > 0) text += ',';
            text += R"({"world":)" + std::to_string(w) + R"(,"subWorlds":[)";
            for (int s = 0; s < 5; ++s) {
                if (s > 0) text += ',';
                text += R"({"subWorld":)" + std::to_string(s) + R"(,"levels":[)";
                const std::filesystem::path folder =
                    levels / ("World_" + std::to_string(w)) / ("SubWorld_" + std::to_string(s));
                // Levels are taken from 0 up to the first missing number, so files after a gap are
                // not included, and an absent folder gives an empty list.
                for (int l = 0;; ++l) {
                    const auto file = folder / ("Level_" + std::to_string(l) + ".json");
                    if (!std::filesystem::exists(file)) break;
                    if (l > 0) text += ',';
                    std::string record = read(file);
                    // Drops the file's trailing newline and blanks so that records join directly
                    // at the comma.
                    while (!record.empty() && (record.back() == '\n' || record.back() == ' ')) {
                        record.pop_back();
                    }
                    text += record;
                }
                text += "]}";
            }
            text += "]}";
        }
        text += "]}";
    }
    return text + "]}";
}

}  // namespace

const char* DocumentName(Document document) {
    switch (document) {
        case Document::Numbers: return "numbers";
        case Document::Strings: return "strings";
        case Document::Replies: return "replies";
        case Document::LevelPack: return "levelpack";
    }
    // Reached only by a value outside the four enumerators.
    return "?";
}

// The reference stays valid for the rest of the run, because a map does not move its entries when
// others are added. The cache has no lock, so call this from one thread at a time.
const std::string& DocumentText(Document document, std::size_t minimumBytes) {
    static std::map<std::pair<Document, std::size_t>, std::string> cache;
    std::string& text = cache[{document, minimumBytes}];
    // Empty means not built yet, as a finished text holds at least its brackets. If a builder
    // throws, the entry stays empty and the next call tries again.
    if (text.empty()) {
        // A fixed seed for each kind, so repeated runs of one build measure the same text.
        std::mt19937 random(static_cast<unsigned>(document) + 17);
        switch (document) {
            case Document::Numbers: text = Numbers(minimumBytes, random); break;
            case Document::Strings: text = Strings(minimumBytes, random); break;
            case Document::Replies: text = Replies(minimumBytes, random); break;
            case Document::LevelPack: text = LevelPack(minimumBytes); break;
        }
    }
    return text;
}

}  // namespace JsonBench
