#pragma once
// The import kinds as the plug-in registers them: each kind's registration
// name, its texts and the factory of its import object. The list is filled
// by the plug-in (ImportApp.cpp), which knows every kind; the pages read it
// to build a kind's import object and to name its settings keys.

#include "ImportBase.h"

#include <memory>
#include <string>
#include <vector>

// What the host shows and runs for one import kind.
struct ImportKind
{
    const char16_t* name; // registration name, "DataImport..."
    int categoryStringId;
    int titleStringId;
    int descriptionStringId; // description of the posted change
    // Builds the kind's import object.
    std::unique_ptr<qmt_import::CImportBase> (*create)(bool automatic, qmt_import::ImportServices services);
};

// The nine kinds in registration order.
const std::vector<ImportKind>& GetImportKinds();

// The settings key of a kind: "Import", the name without "DataImport", and
// the suffix ("Path", "ColumnHeader" or "Mapping").
std::string ImportSettingKey(const char16_t* registrationName, const char* suffix);
