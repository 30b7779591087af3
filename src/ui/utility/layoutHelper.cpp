/*
 * Empties a layout by taking item 0 until takeAt returns null, as later items move up.
 */
#include "ui/utility/layoutHelper.h"

#include <QLayout>
#include <QLayoutItem>

namespace ui::layoutHelper {

void removeAllWidgetsFromLayout(QLayout* layout) {
    if (layout == nullptr) {
        return;
    }
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item;
    }
}

}  // namespace ui::layoutHelper
