/*
 * Serves strings by number from an in-memory map, making up a recognisable text for a number the
 * map lacks.
 */
#pragma once
// A resource module over the test resources compiled into the test program.

#include <map>
#include <qmt_app_api_host.h>
#include <string>

class CTestResourceModule final : public qmt_app_api::IResourceModule
{
public:
    const char16_t* GetString(int id) override
    {
        auto found = strings.find(id);
        if (found == strings.end()) {
            const std::string digits = std::to_string(id);
            // Id 7 yields "#7"; map nodes stay put, so pointers returned earlier survive this
            // insertion.
            found = strings.emplace(id, u"#" + std::u16string(digits.begin(), digits.end())).first;
        }
        return found->second.c_str();
    }
    const char16_t* GetRoot() override { return u":"; }
    int Reserved() override { return 0; }

    std::map<int, std::u16string> strings{{100, u"Plain text"}, {102, u"File %1 not found in %2"}};
};
