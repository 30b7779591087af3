// A user's session with a large document in the program's own models and range window, on the
// offscreen platform, reporting the process's resident memory and the time of each step:
//
//   history_session_run <document.cv2> <clicks> [<other document.cv2>]
//
// Opens the document (as File > Open does), opens the range window of player 1 with the first
// range below the opening range selected and weight 50 %, clicks <clicks> classes of its matrix
// one by one, undoes every click, redoes every click, then File > New (after Discard), and with
// a second document File > Open of it. Each line: the step, the resident memory (MB), the
// history's rows and the step's time.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "backend/range/tree/treeRangeNode.h"
#include "support/isolatedFolders.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/file/corvaneFileModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/rangeManipulation/handRangeManipulationViewController.h"

namespace {

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return -1.0;
}

void report(const char* step, ui::MainModelController& main, QElapsedTimer& timer) {
    QApplication::processEvents();
    std::printf("%-34s %8.0f MB  %6d rows  %9.0f ms\n", step, residentMegabytes(),
                main.GetMainHistoryTableModel()->rowCount(),
                static_cast<double>(timer.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
    timer.restart();
}

void click(QWidget* target, QPoint position) {
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, position, target->mapToGlobal(position), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: history_session_run <document.cv2> <clicks> [<other.cv2>]\n");
        return 2;
    }
    testSupport::IsolatedFolders isolatedFolders;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ui::styleHelper::applyStylesheet(ui::styleHelper::Light);
    const QString document = QString::fromLocal8Bit(argv[1]);
    const int clicks = std::atoi(argv[2]);

    QElapsedTimer timer;
    timer.start();
    auto main = std::make_unique<ui::MainModelController>();
    main->StorePlayerNames();
    main->StoreHandRangeState();
    main->MergeLastMementos(2);
    ui::CorvaneFileModel file(main->GetMainHistoryTableModel());
    report("start", *main, timer);

    file.LoadFromFile(document);
    main->AnnounceDocumentReplaced();
    report("document opened", *main, timer);

    ui::HandRangeModelController& controller = **main->HandRangeModelControllerBegin();
    auto* top = static_cast<backend::range::TreeRangeNode*>(
        main->GetGlobalPlayerRangeTree(0)->GetRoot().GetChildren().front().get());
    auto window = std::make_unique<ui::HandRangeManipulationViewController>(
        QStringLiteral("handRangeManipulationWindow1"), controller,
        main->GetGlobalPlayerRangeTreeModel(0), *main->GetCustomRangeTreeModelController());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(window.get(), &ui::HandRangeManipulationViewController::snapshotRecommended,
                     window.get(), [&] {
                         if (const auto* snapshot = main->StoreHandRangeState(controller))
                             window->StoreUIState(*snapshot);
                     });
    window->resize(1500, 1000);
    window->show();
    if (!top->GetChildren().empty())
        controller.SetRangeNode(
            static_cast<backend::range::TreeRangeNode*>(top->GetChildren().front().get()));
    controller.SetWeight(500);
    report("range window shown", *main, timer);

    auto* matrix = window->findChild<ui::HandMatrixView*>("rangeMatrix");
    for (int i = 0; i < clicks; ++i) {
        const int row = i % 13;
        const int column = (i / 13) % 13;
        click(matrix->viewport(), matrix->visualRect(matrix->model()->index(row, column)).center());
        if (i + 1 == 10 || i + 1 == clicks) {
            const std::string step = std::to_string(i + 1) + " clicks";
            report(step.c_str(), *main, timer);
        }
    }
    for (int i = 0; i < clicks; ++i) main->GetMainHistoryTableModel()->Undo();
    report("every click undone", *main, timer);
    for (int i = 0; i < clicks; ++i) main->GetMainHistoryTableModel()->Redo();
    report("every click redone", *main, timer);
#if defined(__GLIBC__)
    // What of that the allocator only keeps for itself.
    malloc_trim(0);
    report("  (allocator's free memory given back)", *main, timer);
#endif

    window.reset();
    // File > New after Discard: the menu's step without its question.
    file.CreateNewFile();
    main->AnnounceDocumentReplaced();
    report("File > New (Discard)", *main, timer);
    if (argc >= 4) {
        file.LoadFromFile(QString::fromLocal8Bit(argv[3]));
        main->AnnounceDocumentReplaced();
        report("File > Open of another document", *main, timer);
    }
    return 0;
}
