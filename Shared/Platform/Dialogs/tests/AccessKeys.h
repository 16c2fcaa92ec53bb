#pragma once
// The access keys of a menu's entries: Alt with the character after "&" in
// an entry's text ("&&" shows an ampersand and marks nothing). Two entries
// of one menu with one key make Alt and that key only move the highlight
// between them, so a menu gives each entry a key of its own.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <map>
#include <string>

namespace qmt_platform {

// For every key that two or more of the texts share, one line
// "<where>: Alt+H: S&hift types... | &Holidays..."; empty when each text
// has a key of its own or none.
inline std::string SharedAccessKeys(const QStringList& texts, const QString& where)
{
    std::map<int, QStringList> holders;
    for (const QString& text : texts) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            holders[key[0].toCombined()].append(text);
    }
    std::string shared;
    for (const auto& [key, entries] : holders)
        if (entries.size() > 1)
            shared += (where + ": " + QKeySequence(key).toString() + ": " + entries.join(" | ") + "\n").toStdString();
    return shared;
}

// The same for the visible entries of a menu and of each of its submenus,
// each named by the titles leading to it.
inline std::string SharedAccessKeys(const QMenu& menu, const QString& where)
{
    QStringList texts;
    std::string shared;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        // A shortcut's key text follows a tab and is no part of the key.
        texts.append(action->text().section('\t', 0, 0));
        if (const QMenu* submenu = action->menu())
            shared += SharedAccessKeys(*submenu, where + " > " + action->text());
    }
    return SharedAccessKeys(texts, where) + shared;
}

} // namespace qmt_platform
