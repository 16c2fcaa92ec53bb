#pragma once
// Synthetic data documents for the data module's benchmark: workplaces, user
// specifications and user settings (the entity types the module reads so
// far), deterministic for a given size.

#include <cstdint>
#include <string>

namespace vm_bench {

struct DataDocumentSize
{
    std::int32_t workplaces = 2000;
    std::int32_t collaborators = 2000; // one user specification each
    std::int32_t settingsPerCollaborator = 98;

    std::int64_t Items() const
    {
        return std::int64_t(workplaces) + collaborators +
               std::int64_t(collaborators) * settingsPerCollaborator;
    }
};

// The full load of a schedule of that size, members in processing order (a
// sorted document).
std::u16string GenerateFullDocument(const DataDocumentSize& size);

// An update of `changes` items of each type: that many updated in place (a
// third of them marked as the user's request), created and deleted.
std::u16string GenerateUpdateDocument(const DataDocumentSize& size, std::int32_t changes);

} // namespace vm_bench
