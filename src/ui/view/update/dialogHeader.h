#pragma once

class QWidget;

namespace ui::dialogHeader {

// The header shared by the update and release-notes dialogs: the 64 x 64 logo beside the product
// name with the web site's link, the version line and, when asked for, the revision line.
QWidget* create(bool withRevision, QWidget* parent);

}  // namespace ui::dialogHeader
