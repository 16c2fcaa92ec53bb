#pragma once
// For tests that drive Qt's own save dialog offscreen, as a user would:
// answers the modal windows of the default file chooser as they come up.
// The file dialog gets the file type `type` chosen (when set), `typed` in
// its name field, and is accepted; a question about replacing a file is
// answered with `replace` and counted, after which the file dialog is
// cancelled. The script looks every 20 ms while it lives.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

struct CSaveDialogScript
{
    CSaveDialogScript()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { Step(); });
        timer.start();
    }

    QTimer timer;
    QString typed;
    QString type; // a file type's text as the dialog lists it; empty: keep the one shown
    QMessageBox::StandardButton replace = QMessageBox::No;
    int questions = 0;
    // What the dialog showed when it came up.
    QString shownName;
    QString shownType;
    bool typedOnce = false;
    bool accepting = false;

    void Step()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++questions;
            box->button(replace)->click();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal); files != nullptr && !accepting) {
            if (!typedOnce) {
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                if (name == nullptr || types == nullptr) {
                    ADD_FAILURE() << "not Qt's own file dialog";
                    files->reject();
                    return;
                }
                typedOnce = true;
                shownName = name->text();
                shownType = files->selectedNameFilter();
                if (!type.isEmpty()) {
                    const int index = types->findText(type);
                    EXPECT_GE(index, 0) << type.toStdString();
                    // As a click in the list: both signals of a choice.
                    types->setCurrentIndex(index);
                    emit types->activated(index);
                    emit types->textActivated(types->itemText(index));
                }
                name->setText(typed);
                // Accepted from a timer of its own, so that this one answers
                // the question that may come up inside.
                accepting = true;
                QTimer::singleShot(0, files, [this, files] {
                    QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
                    accepting = false;
                });
            } else {
                files->reject();
            }
        }
    }
};

// A folder of its own holding one empty file of that name, for a save
// dialog to be asked about; invalid when it could not be made.
inline std::unique_ptr<QTemporaryDir> FolderWithFile(const QString& name)
{
    auto folder = std::make_unique<QTemporaryDir>();
    QFile file(folder->filePath(name));
    if (!folder->isValid() || !file.open(QIODevice::WriteOnly))
        folder->remove();
    return folder;
}
