/*
 * Searches a container's sections by unique name; the plain-pointer lookup goes through the other
 * one, so both settle on the same first match.
 */
#include "ui/utility/adsHelper.h"

namespace ui::utility::adsHelper {

std::optional<dock::SectionContent::RefPtr> findSectionContentRefPtr(
    dock::ContainerWidget& container, const QString& uniqueName) {
    for (const auto& section : container.contents()) {
        if (section->uniqueName() == uniqueName) return section;
    }
    return std::nullopt;
}

dock::SectionContent* findSectionContent(dock::ContainerWidget& container,
                                         const QString& uniqueName) {
    const auto found = findSectionContentRefPtr(container, uniqueName);
    // The raw pointer keeps nothing alive itself, since found ends with this call.
    return found ? found->data() : nullptr;
}

}  // namespace ui::utility::adsHelper
