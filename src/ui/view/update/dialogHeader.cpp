/*
 * Assembles the header as one widget tree under the caller's parent, with texts taken from the
 * globals for web site, version and revision. Text colours are chosen once, against the window
 * colour of the palette at the time of the call, and written into the markup, so a later palette
 * change does not recolour an existing header.
 */
#include "ui/view/update/dialogHeader.h"

#include <QColor>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QSvgWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "globals/globals.h"
#include "ui/utility/styleHelper.h"

namespace ui::dialogHeader {

namespace {

// The format is fixed as rich text, so Qt does not have to guess it. With external links off, a
// click makes the label emit linkActivated instead of opening a browser.
QLabel* richLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(false);
    return label;
}

}  // namespace

// The parent owns the returned widget; with a null parent the caller does.
QWidget* create(bool withRevision, QWidget* parent) {
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("dialogHeader"));
    auto* row = new QHBoxLayout(header);

    auto* logo = new QSvgWidget(
        styleHelper::getStyleFilename(QStringLiteral(":/resources/logo.svg")), header);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(64, 64);
    row->addWidget(logo, 0);

    auto* column = new QVBoxLayout();
    // The greys and the link's blue, each made to read on the window where it would not.
    const QColor window = header->palette().color(QPalette::Window);
    const QString grey = styleHelper::readableNameOn(QColor(0x77, 0x77, 0x77), window,
                                                     styleHelper::secondaryTextContrast);
    QString heading = QStringLiteral("<b>Corvane2</b>");
    const QString host = QUrl(globals::websiteUrl).host();
    // An address without a host part, such as an empty one, leaves the bare product name.
    if (!host.isEmpty()) {
        // All four values go into one arg call, which replaces the markers in a single pass.
        // Chained calls could take a percent sequence inside the address for a marker.
        heading += QStringLiteral(
                       "<span style='color:%3;'> &mdash; <a href='%1' "
                       "style='text-decoration:none;color:%4;'>%2</a></span>")
                       .arg(globals::websiteUrl.toHtmlEscaped(), host.toHtmlEscaped(), grey,
                            styleHelper::readableNameOn(QColor(0x11, 0xaa, 0xdd), window,
                                                        styleHelper::textContrast));
    }
    auto* headingLabel = richLabel(heading, header);
    headingLabel->setObjectName(QStringLiteral("headingLabel"));
    column->addWidget(headingLabel);
    auto* versionLabel = richLabel(QStringLiteral("<span style='color:%3;'>%1%2</span>")
                                       .arg(QCoreApplication::translate("dialogHeader", "Version "),
                                            globals::version.toString(), grey),
                                   header);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    column->addWidget(versionLabel);
    // The revision is cut to its first 8 characters; a shorter one is shown whole.
    if (withRevision) {
        auto* revisionLabel =
            richLabel(QStringLiteral("<span style='color:%3;'>%1%2</span>")
                          .arg(QCoreApplication::translate("dialogHeader", "Revision "),
                               globals::revision.left(8),
                               styleHelper::readableNameOn(QColor(0xaa, 0xaa, 0xaa), window,
                                                           styleHelper::secondaryTextContrast)),
                      header);
        revisionLabel->setObjectName(QStringLiteral("revisionLabel"));
        column->addWidget(revisionLabel);
    }
    row->addLayout(column, 1);
    return header;
}

}  // namespace ui::dialogHeader
