// Not a test: shows the group schema dialog for screenshots. Without options on the read-only
// "Default" schema; with --custom on "Custom" with the group "Strong hands" selected and a hand
// type clicked; --dark for the dark theme.

#include <QApplication>
#include <QTimer>

#include "support/viewerMain.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/boardHit/boardHitGroupSchemaDialog.h"

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv, testSupport::ViewerSetup().ProgramDisplayName());
    const QStringList& arguments = app.arguments();
    ui::BoardHitGroupSchemaModel schemas;
    schemas.SetSchemas(ui::importGroupSchemasFromJson(
        ui::settingsHelper::rememberBoardHitSchemas().toStdString()));
    const bool custom = arguments.contains(QStringLiteral("--custom"));
    ui::BoardHitGroupSchemaDialog dialog(schemas, custom ? 1 : 0);
    dialog.resize(1100, 700);
    ui::BoardHitTreeModel& tree = *dialog.GetTreeModel();
    QTimer::singleShot(0, &dialog, [&]() {
        if (custom) {
            dialog.reactToTreeViewMouseClickEvent(Qt::LeftButton, tree.index(15, 0), 0);
            dialog.reactToTreeViewMouseClickEvent(Qt::LeftButton, tree.index(1, 0), 0);
        } else {
            dialog.reactToTreeViewMouseClickEvent(Qt::LeftButton, tree.index(10, 0), 0);
        }
    });
    return dialog.exec();
}
