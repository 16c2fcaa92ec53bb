#pragma once
// Where save dialogs start.

#include <QString>

namespace qmt_platform {

// The folder a save dialog starts in: the remembered folder (the user's last
// choice) while it exists, else the user's documents folder (XDG), else the
// home folder; never the program's folder or the current one.
QString ProposedFolder(const QString& remembered);

} // namespace qmt_platform
