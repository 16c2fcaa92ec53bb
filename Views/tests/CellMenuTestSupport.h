#pragma once
// Reading a cell menu as text and choosing its entries in place of the
// planner.

#include <AccessKeys.h>
#include <CellContextMenu.h>
#include <PlatformServices.h>
#include <QUrl>
#include <QtText.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace views_test {

inline std::string EntryName(const CellMenuEntry& entry)
{
    return entry.textId != 0 ? std::to_string(entry.textId)
                             : qmt_platform::ToQString(entry.text).toStdString();
}

// A menu level as text: a fixed text by its string id, a name as it shows
// ("&&" for "&"), "-" for a separator, a submenu as id{...}.
inline std::string DescribeMenu(const CellMenuEntry& level)
{
    std::string out;
    for (const auto& entry : level.children) {
        if (!out.empty())
            out += ",";
        if (entry->type == CellMenuEntry::Type::Separator) {
            out += "-";
            continue;
        }
        out += EntryName(*entry);
        if (entry->type == CellMenuEntry::Type::Submenu)
            out += "{" + DescribeMenu(*entry) + "}";
    }
    return out;
}

// The access keys that two entries of one level of the menu share, its
// submenus each on their own; empty when every entry has a key of its own.
inline std::string SharedAccessKeys(const CellMenuEntry& level, const QString& where)
{
    QStringList texts;
    std::string shared;
    for (const auto& entry : level.children) {
        if (entry->type == CellMenuEntry::Type::Separator)
            continue;
        const QString text = qmt_platform::ToQString(entry->text);
        texts.append(text);
        if (entry->type == CellMenuEntry::Type::Submenu)
            shared += SharedAccessKeys(*entry, where + " > " + text);
    }
    return qmt_platform::SharedAccessKeys(texts, where) + shared;
}

// The command id of the first entry (depth first) with the string id or the
// shown text; "submenu/entry" looks only inside that submenu. 0 when there
// is none.
inline unsigned FindMenuCommand(const CellMenuEntry& level, const std::string& wanted)
{
    if (const std::size_t slash = wanted.find('/'); slash != std::string::npos) {
        for (const auto& entry : level.children)
            if (entry->type == CellMenuEntry::Type::Submenu && EntryName(*entry) == wanted.substr(0, slash))
                return FindMenuCommand(*entry, wanted.substr(slash + 1));
        return 0;
    }
    for (const auto& entry : level.children) {
        if (entry->type == CellMenuEntry::Type::Submenu) {
            if (unsigned id = FindMenuCommand(*entry, wanted))
                return id;
        } else if (entry->type == CellMenuEntry::Type::Command && EntryName(*entry) == wanted) {
            return entry->commandId;
        }
    }
    return 0;
}

// Answers the menus shown while it lives: records each as text and chooses
// the entry named by `choose` (nothing when empty or not there). Every menu
// shown must give each of its entries a key of its own.
class CMenuRecorder
{
public:
    CMenuRecorder()
        : m_chooser([this](const CCellContextMenu& menu) {
              menus.push_back(DescribeMenu(menu.Root()));
              EXPECT_EQ(SharedAccessKeys(menu.Root(), QStringLiteral("menu")), "") << menus.back();
              return choose.empty() ? 0u : FindMenuCommand(menu.Root(), choose);
          })
    {
    }
    std::string choose;
    std::vector<std::string> menus;

private:
    CScopedCellMenuChooser m_chooser;
};

// Records the links handed to the desktop while it lives.
class CLinkRecorder
{
public:
    CLinkRecorder() : m_services(Recording(opened)) {}
    std::vector<std::u16string> opened;

private:
    static qmt_platform::PlatformServices Recording(std::vector<std::u16string>& opened)
    {
        qmt_platform::PlatformServices services = qmt_platform::Services();
        services.openUrl = [&opened](const QUrl& url) {
            opened.push_back(qmt_platform::FromQString(url.toString()));
            return true;
        };
        return services;
    }
    qmt_platform::CScopedServices m_services;
};

} // namespace views_test
