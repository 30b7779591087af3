#pragma once

// Answers the application's file dialogs from a test: records what each dialog was asked and
// answers with the queued paths in order (none left: cancelled). Installed for the object's life.

#include <QString>
#include <QStringList>
#include <vector>

#include "ui/utility/dialogHelper.h"

namespace testSupport {

struct FileDialogAnswers {
    FileDialogAnswers() {
        ui::dialogHelper::setFileDialogAnswer([this](const ui::dialogHelper::FileDialogRequest& r) {
            requests.push_back(r);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~FileDialogAnswers() { ui::dialogHelper::setFileDialogAnswer({}); }
    FileDialogAnswers(const FileDialogAnswers&) = delete;
    FileDialogAnswers& operator=(const FileDialogAnswers&) = delete;

    QStringList answers;
    std::vector<ui::dialogHelper::FileDialogRequest> requests;
};

}  // namespace testSupport
