#pragma once

// Looking up a dock section of a container by its unique name.

#include <QString>
#include <optional>

#include "ui/view/dock/containerWidget.h"

namespace ui::utility::adsHelper {

// The first of the container's sections (in the order of contents()) whose unique name equals
// the name; empty when there is none.
std::optional<dock::SectionContent::RefPtr> findSectionContentRefPtr(
    dock::ContainerWidget& container, const QString& uniqueName);

// The same section as a plain pointer, or null.
dock::SectionContent* findSectionContent(dock::ContainerWidget& container,
                                         const QString& uniqueName);

}  // namespace ui::utility::adsHelper
