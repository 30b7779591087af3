#pragma once

class QLayout;

namespace ui::layoutHelper {

// Takes every item out of the layout and deletes the items. The widgets stay: they remain
// children of their parent widget, outside any layout, for the caller to re-add or delete. A
// nested layout is deleted with its item (its widgets stay as well). A null layout is left alone.
void removeAllWidgetsFromLayout(QLayout* layout);

}  // namespace ui::layoutHelper
