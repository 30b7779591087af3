#pragma once

#include <QString>

// Hands a downloaded installer over to the user. GUI thread only.
namespace ui::updateHelper {

enum CloseOperation { CloseAllWindows = 0, ExitApplication = 1 };

// The address that ends the two "contact support" texts.
extern const QString supportEmail;

// Checks the installer path (empty, no such file) and explains each failure in a warning box.
// The program never runs a downloaded file itself: for an existing file it tells the user where
// the update lies and that it is to be installed by hand. Returns true only when an installer was
// started, which this build never does; the close operation would then follow it.
bool updateNow(const QString& installerPath, CloseOperation closeOperation);

}  // namespace ui::updateHelper
