#pragma once

#include <QDialog>
#include <QString>

#include "ui/model/update/UpdateModel.h"

class QLabel;

namespace ui {

// The modal start-up window: logo, product line and one status line while its own update model
// checks once for a newer version. Its result code tells main what to do next:
// 0 the check failed, 1 install the downloaded update now, 2 go on to the main window.
class SplashScreen : public QDialog {
    Q_OBJECT

public:
    explicit SplashScreen(QWidget* parent = nullptr);

    int GetResultCode() const { return resultCode; }
    // The splash model's downloaded installer, or empty.
    QString GetUpdateFilepath() const;

private slots:
    void onUpdateModelNetworkFailure();
    void onUpdateModelStateChange(ui::UpdateModel::State state);
    void setNewNonUpdateStep();

private:
    void finish();

    int resultCode = 0;
    QLabel* statusLabel;
    UpdateModel* updateModel = nullptr;
    bool finished = false;
};

}  // namespace ui
