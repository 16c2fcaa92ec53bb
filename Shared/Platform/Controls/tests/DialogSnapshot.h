#pragma once
// Saves what a dialog looks like as <id>.png into the folder that
// VM_DIALOG_SNAPSHOT_DIR names, so that a developer can look at the dialogs
// the tests build offscreen; does nothing when the variable is not set.

#include <QDir>
#include <QWidget>
#include <QtGlobal>

inline void SaveDialogSnapshot(QWidget& dialog, int templateId)
{
    const QString folder = qEnvironmentVariable("VM_DIALOG_SNAPSHOT_DIR");
    if (folder.isEmpty())
        return;
    dialog.adjustSize();
    dialog.grab().save(QDir(folder).filePath(QStringLiteral("%1.png").arg(templateId)));
}
