// Throughput of the JSON reader and writer on a data document of the size
// the data module loads: about 20 MB of schedule-like items.
//
// Bytes processed count one byte per UTF-16 code unit of the text, which is
// the size of this mostly-ASCII document as UTF-8 on the wire.

#include "JSONArray.h"
#include "JSONObject.h"
#include "JSONParser.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>

using namespace qmt_json;

namespace {

constexpr std::size_t kTargetSize = 20u * 1024 * 1024;

std::u16string Two(int value)
{
    return {static_cast<char16_t>(u'0' + value / 10 % 10), static_cast<char16_t>(u'0' + value % 10)};
}

std::u16string Date(int day)
{
    return u"2025-" + Two(1 + day / 28 % 12) + u"-" + Two(1 + day % 28);
}

// One schedule item: ids, a date, times, a plan type, hours and a note, the
// kind of members the data documents carry.
CJSONObject* MakeItem(std::uint32_t id, CJSONValue* parent)
{
    auto* item = new CJSONObject(parent, true);
    item->Add(u"id", new CJSONNumber(id));
    item->Add(u"employee_id", new CJSONNumber(1000 + id % 731));
    item->Add(u"shift_type_id", new CJSONNumber(id % 17));
    item->Add(u"date", new CJSONString(Date(static_cast<int>(id % 365))));
    item->Add(u"start", new CJSONString(Two(6 + id % 8) + u":" + Two(id % 4 * 15)));
    item->Add(u"end", new CJSONString(Two(14 + id % 8) + u":" + Two(id % 4 * 15)));
    item->Add(u"plan_type", new CJSONNumber(id % 2));
    item->Add(u"hours", new CJSONNumber(7.5 + (id % 5) * 0.25));
    item->Add(u"break_minutes", new CJSONNumber(30));
    item->Add(u"locked", new CJSONBoolean(id % 3 == 0));
    item->Add(u"note", id % 4 == 0 ? static_cast<CJSONValue*>(
                                         new CJSONString(u"Tausch mit \"B\u00e4cker\"\nbis 18:00"))
                                   : static_cast<CJSONValue*>(new CJSONNull()));
    auto* groups = new CJSONArray();
    groups->Add(new CJSONNumber(id % 40));
    groups->Add(new CJSONNumber(40 + id % 9));
    item->Add(u"group_ids", groups);
    return item;
}

const std::u16string& Document()
{
    static const std::u16string text = [] {
        CJSONObject root(nullptr, true);
        root.AddNumber(u"user_request", 0);
        auto* items = new CJSONArray();
        root.Add(u"schedule_items", items);
        std::size_t size = 0;
        for (std::uint32_t id = 1; size < kTargetSize; ++id) {
            CJSONObject* item = MakeItem(id, items);
            items->Add(item);
            size += item->ToString(false).size() + 2;
        }
        return root.ToString(false);
    }();
    return text;
}

struct Items
{
    std::u16string text; // the items one after another, a line each
    std::size_t count = 0;
};

// The document's items as the data module reads them: one at a time, each
// tree dropped before the next is read.
const Items& ItemLines()
{
    static const Items items = [] {
        Items result;
        while (result.text.size() < kTargetSize) {
            CJSONObject* item = MakeItem(static_cast<std::uint32_t>(++result.count), nullptr);
            result.text += item->ToString(false);
            result.text += u'\n';
            item->Delete();
        }
        return result;
    }();
    return items;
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

void BM_ParseDocument(benchmark::State& state)
{
    const std::u16string& text = Document();
    for (auto _ : state) {
        std::unique_ptr<CJSONValue> root = Parse(text);
        benchmark::DoNotOptimize(root.get());
    } // the tree is freed inside the loop: loading includes dropping the old one
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["items"] = static_cast<double>(
        static_cast<CJSONArray*>(static_cast<CJSONObject*>(Parse(text).get())->Find(u"schedule_items"))
            ->elements.size());
}

void BM_ParseItemByItem(benchmark::State& state)
{
    const Items& items = ItemLines();
    for (auto _ : state) {
        CJSONParser parser(items.text.data(), items.text.size());
        for (std::size_t i = 0; i < items.count; ++i) {
            std::unique_ptr<CJSONValue> item(parser.ParseValue(nullptr));
            parser.ParseObject(static_cast<CJSONObject*>(item.get()));
            benchmark::DoNotOptimize(item.get());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * items.text.size()));
}

void WriteDocument(benchmark::State& state, bool pretty)
{
    const std::unique_ptr<CJSONValue> root = Parse(Document());
    std::size_t written = 0;
    for (auto _ : state) {
        const std::u16string text = root->ToString(pretty);
        written = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}

// Each item written on its own, as the data module writes items back.
void BM_WriteItemByItem(benchmark::State& state)
{
    const std::unique_ptr<CJSONValue> root = Parse(Document());
    const auto* items =
        static_cast<const CJSONArray*>(static_cast<const CJSONObject*>(root.get())->Find(u"schedule_items"));
    std::size_t written = 0;
    for (auto _ : state) {
        written = 0;
        for (const CJSONValue* item : items->elements) {
            const std::u16string text = item->ToString(false);
            written += text.size();
            benchmark::DoNotOptimize(text.data());
        }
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

BENCHMARK(BM_ParseDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseItemByItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteItemByItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePretty)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
