#pragma once

// A shown main window with a docking container, sections with a title widget of the program's
// kind (label and close button, the button hiding the section), and a compact description of an
// arrangement to compare two containers by.

#include <qtadvanceddocking/DockAreaWidget.h>
#include <qtadvanceddocking/DockWidget.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "ui/view/dock/containerWidget.h"

namespace dockTest {

using ui::dock::ContainerWidget;
using ui::dock::SectionContent;

// The title widget of a section: a label and a close button that hides the section.
inline QWidget* makeTitleWidget(const QString& text) {
    auto* title = new QWidget;
    auto* layout = new QHBoxLayout(title);
    layout->setContentsMargins(0, layout->contentsMargins().top(), 0,
                               layout->contentsMargins().bottom());
    layout->setSpacing(0);
    auto* label = new QLabel(text + QStringLiteral("    "), title);
    label->setObjectName(QStringLiteral("titleLabel"));
    layout->addWidget(label, 1);
    auto* close = new QToolButton(title);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setText(QStringLiteral("x"));
    close->setToolTip(QStringLiteral("Close Widget"));
    layout->addWidget(close, 0);
    return title;
}

// A new section named `name` whose close button hides it.
inline SectionContent::RefPtr makeSection(ContainerWidget& container, const QString& name,
                                          QWidget* content = nullptr) {
    QWidget* title = makeTitleWidget(name);
    const bool ownContent = content == nullptr;
    if (ownContent) {
        content = new QLabel(QStringLiteral("content of ") + name);
        content->setObjectName(QStringLiteral("content_") + name);
        content->setMinimumSize(40, 30);
    }
    SectionContent::RefPtr section =
        SectionContent::newSectionContent(name, &container, title, content);
    if (!section) {
        delete title;
        if (ownContent) delete content;
        return section;
    }
    {
        auto* close = title->findChild<QToolButton*>(QStringLiteral("closeButton"));
        QWeakPointer<SectionContent> weak = section;
        QObject::connect(close, &QToolButton::clicked, &container,
                         [&container, weak] { container.hideSectionContent(weak.toStrongRef()); });
    }
    return section;
}

inline SectionContent::RefPtr sectionNamed(const ContainerWidget& container, const QString& name) {
    for (const auto& section : container.contents()) {
        if (section->uniqueName() == name) return section;
    }
    return {};
}

// One step of building an arrangement: place `name` in `area` of the section widget holding
// `reference` (no reference: of the whole container).
struct Placement {
    QString name;
    QString reference;
    ui::dock::DropArea area;
};

inline void build(ContainerWidget& container, const QList<Placement>& placements) {
    for (const auto& step : placements) {
        SectionContent::RefPtr section = makeSection(container, step.name);
        ui::dock::SectionWidget* reference = nullptr;
        if (!step.reference.isEmpty()) {
            reference = sectionNamed(container, step.reference)->sectionWidget();
        }
        container.addSectionContent(section, reference, step.area);
    }
}

// A main window of a fixed size with a container as its central widget, shown and laid out.
struct DockWindow {
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    ContainerWidget* container = nullptr;

    explicit DockWindow(QSize size = QSize(1000, 700)) {
        container = new ContainerWidget(window.get());
        window->setCentralWidget(container);
        window->resize(size);
    }
    bool show() {
        window->show();
        const bool exposed = QTest::qWaitForWindowExposed(window.get());
        settle();
        return exposed;
    }
    static void settle() {
        for (int round = 0; round < 3; ++round) QApplication::processEvents();
    }
    // The section widget's rectangle in window coordinates.
    QRect areaRect(const QString& name) const {
        auto* area = sectionNamed(*container, name)->sectionWidget();
        return QRect(area->mapTo(window.get(), QPoint(0, 0)), area->size());
    }
};

// The arrangement as text, to compare containers: per section (sorted by name) whether it is
// open, whether it is its section widget's current tab, and which sections share its section
// widget.
inline QString describe(const ContainerWidget& container) {
    QStringList lines;
    for (const auto& section : container.contents()) {
        const bool open = container.isSectionContentVisible(section);
        QStringList mates;
        bool current = false;
        if (auto* area = section->sectionWidget()) {
            for (ads::CDockWidget* dock : area->dockWidgets()) mates << dock->objectName();
            current = area->currentDockWidget() == section->dockWidget();
        }
        mates.sort();
        lines << section->uniqueName() +
                     (open ? QStringLiteral(" open") : QStringLiteral(" closed")) +
                     (current ? QStringLiteral(" front") : QString()) + QStringLiteral(" with ") +
                     mates.join(QLatin1Char(','));
    }
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace dockTest
