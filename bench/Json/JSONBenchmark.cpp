// The JSON reader and writer on the generated 500-employee x 3-year schedule
// as one complete data document (every data type), beside RapidJSON's DOM
// parse of the same UTF-8 text in the same run. Each parse frees its tree
// inside the timed loop: loading includes dropping what was read.

#include "DataDocument.h"
#include "JSONArray.h"
#include "JSONObject.h"
#include "JSONParser.h"
#include "PeakMemory.h"
#include "Reference.h"
#include "Unicode.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <rapidjson/document.h>
#include <string>

using namespace qmt_json;

namespace {

const std::string& Utf8Document()
{
    static const std::string text = [] {
        vm::bench::GeneratorOptions options;
        options.employees = 500;
        options.days = 3 * 365;
        return vm::bench::generateDataDocument(options);
    }();
    return text;
}

const std::u16string& Utf16Document()
{
    static const std::u16string text =
        qmt_unicode_lib::Utf8ToWide(Utf8Document().data(), Utf8Document().size(), true);
    return text;
}

std::unique_ptr<CJSONValue> Parse(const std::u16string& text)
{
    CJSONParser parser(text.data(), text.size());
    parser.root = parser.ParseValue(nullptr);
    parser.ParseObject(static_cast<CJSONObject*>(parser.root));
    std::unique_ptr<CJSONValue> root(parser.root);
    parser.root = nullptr;
    return root;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Utf8Document().size()));
}

void BM_RapidJsonDom(benchmark::State& state)
{
    const std::string& text = Utf8Document();
    vm::bench::MeasuredLoop loop;
    for (auto _ : state) {
        loop.StartIteration();
        {
            rapidjson::GenericDocument<rapidjson::UTF8<>,
                                       rapidjson::MemoryPoolAllocator<vm::bench::CountedAllocator>,
                                       vm::bench::CountedAllocator>
                document;
            document.Parse(text.data(), text.size());
            benchmark::DoNotOptimize(document.MemberCount());
        }
        loop.EndIteration();
    }
    SetBytes(state);
    vm::bench::reportAgainst(state, vm::bench::rapidJsonParse(text), loop, text.size());
}

// The tree parse of text that is already UTF-16.
void BM_ParseUtf16Tree(benchmark::State& state)
{
    const std::u16string& text = Utf16Document();
    Parse(text); // warms the heap up, as a running program has it
    vm::bench::MeasuredLoop loop;
    for (auto _ : state) {
        loop.StartIteration();
        {
            std::unique_ptr<CJSONValue> root = Parse(text);
            benchmark::DoNotOptimize(root.get());
        }
        loop.EndIteration();
    }
    SetBytes(state);
    vm::bench::reportAgainst(state, vm::bench::rapidJsonParse(Utf8Document()), loop, Utf8Document().size());
}

// The client's path: the service's UTF-8 body converted to UTF-16, then the
// tree parse.
void BM_ClientPathUtf8ToTree(benchmark::State& state)
{
    const std::string& body = Utf8Document();
    Parse(Utf16Document()); // warms the heap up, as a running program has it
    vm::bench::MeasuredLoop loop;
    for (auto _ : state) {
        loop.StartIteration();
        {
            const std::u16string text = qmt_unicode_lib::Utf8ToWide(body.data(), body.size(), true);
            std::unique_ptr<CJSONValue> root = Parse(text);
            benchmark::DoNotOptimize(root.get());
        }
        loop.EndIteration();
    }
    SetBytes(state);
    vm::bench::reportAgainst(state, vm::bench::rapidJsonParse(body), loop, body.size());
}

void WriteDocument(benchmark::State& state, bool pretty)
{
    const std::unique_ptr<CJSONValue> root = Parse(Utf16Document());
    std::size_t written = 0;
    for (auto _ : state) {
        const std::u16string text = root->ToString(pretty);
        written = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}

void BM_WriteCompact(benchmark::State& state)
{
    WriteDocument(state, false);
}

void BM_WritePretty(benchmark::State& state)
{
    WriteDocument(state, true);
}

} // namespace

BENCHMARK(BM_RapidJsonDom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseUtf16Tree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientPathUtf8ToTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePretty)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
