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

template <class TText> std::unique_ptr<CJSONValue> Parse(const TText& text)
{
    CJSONParser parser(text.data(), text.size());
    parser.Parse();
    return std::unique_ptr<CJSONValue>(parser.TakeRoot());
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Utf8Document().size()));
}

// Runs the work once untimed (a running program has its heap grown), then
// measures it against RapidJSON on the UTF-8 document.
template <class TWork> void Measure(benchmark::State& state, TWork work)
{
    work();
    vm::bench::MeasuredLoop loop;
    for (auto _ : state) {
        loop.StartIteration();
        work();
        loop.EndIteration();
    }
    SetBytes(state);
    vm::bench::reportAgainst(state, vm::bench::rapidJsonParse(Utf8Document()), loop, Utf8Document().size());
}

void BM_RapidJsonDom(benchmark::State& state)
{
    Measure(state, [] {
        rapidjson::GenericDocument<rapidjson::UTF8<>,
                                   rapidjson::MemoryPoolAllocator<vm::bench::CountedAllocator>,
                                   vm::bench::CountedAllocator>
            document;
        document.Parse(Utf8Document().data(), Utf8Document().size());
        benchmark::DoNotOptimize(document.MemberCount());
    });
}

// The tree parse of text that is already UTF-16.
void BM_ParseUtf16Tree(benchmark::State& state)
{
    Measure(state, [] { benchmark::DoNotOptimize(Parse(Utf16Document()).get()); });
}

// The client's path: the service's UTF-8 body converted to UTF-16, then the
// tree parse.
void BM_ClientPathUtf8ToTree(benchmark::State& state)
{
    Measure(state, [] {
        const std::string& body = Utf8Document();
        const std::u16string text = qmt_unicode_lib::Utf8ToWide(body.data(), body.size(), true);
        benchmark::DoNotOptimize(Parse(text).get());
    });
}

// The tree parse of the UTF-8 text as it arrives.
void BM_ParseUtf8Tree(benchmark::State& state)
{
    Measure(state, [] { benchmark::DoNotOptimize(Parse(Utf8Document()).get()); });
}

// What the data module's loader does with the parser: the UTF-8 text pulled
// type by type, every item read into one reused object, no tree.
void BM_PullUtf8Items(benchmark::State& state)
{
    std::size_t items = 0;
    Measure(state, [&items] {
        const std::string& text = Utf8Document();
        CJSONParser parser(text.data(), text.size());
        CJSONObject item(nullptr, true);
        std::u16string type;
        std::u16string operation;
        items = 0;
        parser.EnterObject();
        while (parser.NextMember(type)) {
            parser.EnterObject();
            while (parser.NextMember(operation)) {
                parser.EnterArray();
                while (parser.NextElement()) {
                    parser.ReadObjectInto(item);
                    ++items;
                }
            }
        }
        benchmark::DoNotOptimize(item.members.size());
    });
    state.counters["items"] = double(items);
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
BENCHMARK(BM_ParseUtf8Tree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PullUtf8Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePretty)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
