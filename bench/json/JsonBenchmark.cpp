// Parse and write throughput of the game's JSON library next to
// nlohmann/json and RapidJSON on the benchmark documents. Throughput
// is counted in bytes of the source document for every library alike.

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <nlohmann/json.hpp>

#include "bench/json/BenchDocuments.h"
#include "json/Json.h"

namespace {

using JsonBench::Document;
using JsonBench::DocumentText;
namespace Json = VelaPlugin::Data::Json;

// Multiplies iterations by the size of the source text, so 10 passes over a 1,048,576-byte
// document count as 10,485,760 bytes. It asks for the document at the default minimum size, so
// callers must use that size too or the throughput is wrong.
void Count(benchmark::State& state, Document document) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(DocumentText(document).size()));
}

void ParseVela(benchmark::State& state, Document document) {
    // Fetched before the loop, so the time to build the document stays out of the measurement.
    const std::string& text = DocumentText(document);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Json::JToken::Parse(text));
    }
    Count(state, document);
}

void ParseNlohmann(benchmark::State& state, Document document) {
    const std::string& text = DocumentText(document);
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    }
    Count(state, document);
}

void ParseRapidJson(benchmark::State& state, Document document) {
    const std::string& text = DocumentText(document);
    for (auto _ : state) {
        // A new document each pass puts allocating and freeing its memory pool inside the timing.
        // Parsing again into one document would keep adding to the same pool.
        rapidjson::Document parsed;
        parsed.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(parsed.HasParseError());
    }
    Count(state, document);
}

void WriteVela(benchmark::State& state, Document document) {
    // Parsed once, outside the timed loop, so only the serialisation of the finished tree is
    // measured.
    const Json::JTokenPtr root = Json::JToken::Parse(DocumentText(document));
    for (auto _ : state) {
        benchmark::DoNotOptimize(root->ToString());
    }
    Count(state, document);
}

void WriteNlohmann(benchmark::State& state, Document document) {
    const nlohmann::json root = nlohmann::json::parse(DocumentText(document));
    for (auto _ : state) {
        benchmark::DoNotOptimize(root.dump());
    }
    Count(state, document);
}

void WriteRapidJson(benchmark::State& state, Document document) {
    const std::string& text = DocumentText(document);
    rapidjson::Document root;
    root.Parse(text.c_str(), text.size());
    for (auto _ : state) {
        // The buffer appends, so reusing it without clearing would pile up the output of earlier
        // passes. A new one also counts the cost of its growth.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        root.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    Count(state, document);
}

void RegisterAll() {
    struct Case {
        const char* name;
        void (*run)(benchmark::State&, Document);
    };
    const Case cases[] = {
        {"Parse/vela", ParseVela},           {"Parse/nlohmann", ParseNlohmann},
        {"Parse/rapidjson", ParseRapidJson}, {"Write/vela", WriteVela},
        {"Write/nlohmann", WriteNlohmann},   {"Write/rapidjson", WriteRapidJson},
    };
    // Documents form the outer loop, so the six cases for one document are registered side by
    // side: 4 documents by 6 cases give 24 benchmarks.
    for (const Document document :
         {Document::Numbers, Document::Strings, Document::Replies, Document::LevelPack}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + "/" + JsonBench::DocumentName(document);
            benchmark::RegisterBenchmark(name.c_str(), c.run, document)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Benchmarks must be registered before the run starts, or the run would not find them.
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so whatever is left is an
    // unknown argument and ends the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
