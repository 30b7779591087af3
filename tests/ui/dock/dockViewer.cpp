// Not a test: a window with a few docked sections, for a look at the docking container
// (screenshots). Two players on the left, board cards below them, a tab group on the right with
// equities below it; player 2 hidden. --dark for the dark theme. Settings and data go to a
// temporary folder, as in the tests.

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QSplitter>
#include <utility>

#include "support/viewerMain.h"
#include "ui/view/dock/containerWidget.h"
#include "ui/view/styledWidgets/iconButton.h"

namespace {

using ui::dock::ContainerWidget;
using ui::dock::SectionContent;

// Builds a sample docking window by hand and runs it until it is closed. content() supplies a
// plain filled label, section() wraps it with a title bar whose button hides the section, and
// main() places the sections one by one. The section widgets returned by earlier placements serve
// as anchors for later ones, so the order of the calls in main() shapes the layout.
QWidget* content(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(120, 80);
    // A label normally paints no background; filling it with the palette's Base colour makes the
    // section's area visible and lets it follow the theme.
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Base);
    return label;
}

SectionContent::RefPtr section(ContainerWidget& container, const QString& name,
                               const QString& title) {
    auto* titleWidget = new QWidget;
    auto* layout = new QHBoxLayout(titleWidget);
    // Drops the side margins but keeps the style's own top and bottom ones.
    layout->setContentsMargins(0, layout->contentsMargins().top(), 0,
                               layout->contentsMargins().bottom());
    layout->setSpacing(0);
    auto* label = new QLabel(title + QStringLiteral("    "), titleWidget);
    label->setObjectName(QStringLiteral("titleLabel"));
    // Stretch 1 against the button's 0 gives the label all spare width and keeps the button at the
    // right edge.
    layout->addWidget(label, 1);
    auto* close =
        new ui::StyledIconButton(QStringLiteral(":/resources/remove.svg"), QString(), titleWidget);
    close->setToolTip(QStringLiteral("Close Widget"));
    close->setStyleSheet(QStringLiteral("border:none;background: transparent; padding:0px;"));
    layout->addWidget(close, 0);
    auto created = SectionContent::newSectionContent(name, &container, titleWidget,
                                                     content(title + QStringLiteral(" view")));
    // The connection lives as long as the button, so a strong pointer in the lambda would keep the
    // section alive with it. Passing the container as context ends the connection when the
    // container goes, so the captured reference is not used afterwards.
    QWeakPointer<SectionContent> weak = created;
    QObject::connect(close, &QAbstractButton::clicked, &container,
                     [&container, weak] { container.hideSectionContent(weak.toStrongRef()); });
    return created;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to exist before the first widget is created. Being declared first, it is also destroyed
    // last, after the section pointers and the window.
    testSupport::ViewerApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Corvane2 docking"));
    auto* container = new ContainerWidget(&window);
    window.setCentralWidget(container);

    const auto hero = section(*container, QStringLiteral("0"), QStringLiteral("Hero"));
    const auto villain = section(*container, QStringLiteral("1"), QStringLiteral("Villain"));
    const auto third = section(*container, QStringLiteral("2"), QStringLiteral("Player 3"));
    // A null reference means the area is taken relative to the whole container.
    auto* heroWidget = container->addSectionContent(hero, nullptr, ui::dock::LeftDropArea);
    auto* villainWidget =
        container->addSectionContent(villain, heroWidget, ui::dock::BottomDropArea);
    // Added as a tab beside "1" first and hidden afterwards, so it already has a place in the
    // layout.
    container->addSectionContent(third, villainWidget, ui::dock::CenterDropArea);
    container->hideSectionContent(third);
    const auto board =
        section(*container, QStringLiteral("boardCards"), QStringLiteral("Board Cards"));
    // Completes the left column from top to bottom: "0", then "1", then the board cards.
    container->addSectionContent(board, villainWidget, ui::dock::BottomDropArea);
    const auto hits = section(*container, QStringLiteral("boardHitEvaluation"),
                              QStringLiteral("Board Hit Evaluation"));
    auto* right = container->addSectionContent(hits, nullptr, ui::dock::RightDropArea);
    for (const auto& [name, title] :
         {std::pair{QStringLiteral("equityTables"), QStringLiteral("Equity Tables")},
          std::pair{QStringLiteral("equityGraph"), QStringLiteral("Equity Graph")},
          std::pair{QStringLiteral("evTrees"), QStringLiteral("EV Trees")}}) {
        container->addSectionContent(section(*container, name, title), right,
                                     ui::dock::CenterDropArea);
    }
    // Done after the loop, so this tab is in front whatever adding the other three did to the
    // current one.
    container->raiseSectionContent(hits);
    const auto equities =
        section(*container, QStringLiteral("equities"), QStringLiteral("Equities"));
    container->addSectionContent(equities, right, ui::dock::BottomDropArea);

    window.resize(1200, 800);
    // Comes before the splitter code, which reads a real width and so needs the window laid out.
    window.show();
    // Even columns: the kit gives a section placed beside the whole container little room.
    QSplitter* column = ui::dock::findParentSplitter(right);
    // Starts from the parent of the first splitter so that the search goes outward to the one
    // holding the left and right columns. It stays null when there is no such nesting, and the
    // sizes are then left alone.
    QSplitter* row =
        column != nullptr ? ui::dock::findParentSplitter(column->parentWidget()) : nullptr;
    if (row != nullptr) {
        const int total = row->width();
        // Subtracting gives the odd pixel to the second column: a width of 1001 becomes 500 and
        // 501.
        row->setSizes({total / 2, total - total / 2});
    }
    return QApplication::exec();
}
