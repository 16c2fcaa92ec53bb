#include "RestTestSupport.h"

#include <QApplication>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <Unicode.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace qmt_rest::test {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "vm_rest_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Destroyed when the tests end, before the exit handlers run: the
        // input devices that shown windows make cannot be destroyed from
        // there.
        struct CAppEnd : ::testing::Environment
        {
            QApplication* app = nullptr;
            void TearDown() override
            {
                delete app;
                app = nullptr;
            }
        };
        auto* end = new CAppEnd;
        end->app = new QApplication(argc, argv);
        ::testing::AddGlobalTestEnvironment(end);
        static qmt_platform::CResourceLibrary resources;
        const char* folder = std::getenv("VM_BINARY_DIR");
        const std::string path = std::string(folder ? folder : VM_BINARY_FOLDER) + "/VM6Res.rcc";
        if (resources.Load(Wide(path)))
            qmt_platform::SetCurrentResources(&resources);
    }
}

std::u16string Wide(const std::string& text)
{
    return qmt_unicode_lib::Utf8ToWide(text.data(), text.size(), false);
}

std::string Narrow(std::u16string_view text)
{
    return qmt_unicode_lib::WideToUtf8(text, false);
}

ClientRig::ClientRig(const std::string& url, const std::string& caFile,
                     std::unique_ptr<qmt_http::ITransport> transport)
    : settings(std::make_unique<CSettings>()), events(std::make_unique<CAppEvents>()),
      data(std::make_unique<qmt_data::CData>())
{
    if (!url.empty())
        settings->SetString("ServiceUrl", Wide(url).c_str());
    if (!caFile.empty())
        settings->SetString("ServiceCaFile", Wide(caFile).c_str());
    for (int event = 1; event <= 22; ++event) {
        sinks.push_back(std::make_unique<EventSink>(EventSink{this, event}));
        events->Subscribe(
            event,
            [](void* user) {
                auto* sink = static_cast<EventSink*>(user);
                sink->rig->firedEvents.push_back(sink->event);
            },
            sinks.back().get(), 0);
    }
    RestEnvironment environment;
    environment.events = events.get();
    environment.data = data.get();
    environment.settings = settings.get();
    environment.log = [this](std::u16string_view line) { log.emplace_back(line); };
    environment.languageCode = u"en";
    environment.transport = std::move(transport);
    environment.pushUndo = [this](std::u16string_view description, qmt_data::ITransactionLog* log) {
        undoItems.emplace_back(description, log);
    };
    environment.clearUndo = [this] { ClearUndoItems(); };
    client = std::make_unique<CRestAPI>(std::move(environment));
}

ClientRig::~ClientRig()
{
    ClearUndoItems();
}

void ClientRig::ClearUndoItems()
{
    for (const auto& item : undoItems)
        if (item.second)
            item.second->Release();
    undoItems.clear();
}

bool ClientRig::LogContains(std::u16string_view text) const
{
    for (const auto& line : log)
        if (line.find(text) != std::u16string::npos)
            return true;
    return false;
}

MessageRecorder::MessageRecorder()
    : m_hook([this](const qmt_platform::MessageBoxRequest& request) {
          ids.push_back(request.stringId);
          texts.push_back(request.text);
          return qmt_platform::IDOK;
      })
{
}

std::u16string MakeBackupZip(const std::string& folder, const std::vector<std::string>& entries,
                             const std::string& app)
{
    const std::string dir = folder + "/content";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/velmora.json") << R"({"description": "", "app": ")" << app
                                         << R"(", "backup_time": "2024-05-01 22:30:00", "file_count": )"
                                         << entries.size() << R"(, "schedule": {"id": 4, "api_id": "abc"}})";
    for (std::size_t k = 0; k < entries.size(); ++k)
        std::ofstream(dir + "/" + std::to_string(k + 1) + ".json") << entries[k];
    const std::string zip = folder + "/backup.zip";
    std::filesystem::remove(zip);
    EXPECT_EQ(std::system(("cd '" + dir + "' && zip -q -6 '" + zip + "' *.json").c_str()), 0);
    std::filesystem::remove_all(dir);
    return Wide(zip);
}

} // namespace qmt_rest::test
