/*
 * Keeps the host's services in one static, built on first use, that the functions here replace or
 * read without a lock.
 */
#include "PlanServices.h"

#include <Unicode.h>
#include <cstdio>
#include <string>

namespace qmt_plan {
namespace {

PlanServices& Services()
{
    static PlanServices services;
    return services;
}

} // namespace

void SetPlanServices(PlanServices services)
{
    Services() = std::move(services);
}

const PlanServices& GetPlanServices()
{
    return Services();
}

std::u16string LoadPlanString(int id)
{
    if (Services().loadString)
        return Services().loadString(id);
    // The text is pure ASCII, so widening byte by byte is exact: 12 gives "#12".
    const std::string text = "#" + std::to_string(id);
    return std::u16string(text.begin(), text.end());
}

void LogPlanMessage(std::u16string_view text) noexcept
{
    // An exception leaving a noexcept function would end the program.
    try {
        if (Services().log) {
            Services().log(text);
            return;
        }
        const std::string narrow = qmt_unicode_lib::WideToUtf8(text, false);
        std::fprintf(stderr, "%s\n", narrow.c_str());
    } catch (...) {
    }
}

} // namespace qmt_plan
