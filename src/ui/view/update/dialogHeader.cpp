#include "ui/view/update/dialogHeader.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSvgWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "globals/globals.h"
#include "ui/utility/styleHelper.h"

namespace ui::dialogHeader {

namespace {

QLabel* richLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(false);
    return label;
}

}  // namespace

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
    QString heading = QStringLiteral("<b>Corvane2</b>");
    const QString host = QUrl(globals::websiteUrl).host();
    if (!host.isEmpty()) {
        heading += QStringLiteral(
                       "<span style='color:#777;'> &mdash; <a href='%1' "
                       "style='text-decoration:none;color:#11aadd;'>%2</a></span>")
                       .arg(globals::websiteUrl.toHtmlEscaped(), host.toHtmlEscaped());
    }
    auto* headingLabel = richLabel(heading, header);
    headingLabel->setObjectName(QStringLiteral("headingLabel"));
    column->addWidget(headingLabel);
    auto* versionLabel = richLabel(QStringLiteral("<span style='color:#777;'>%1%2</span>")
                                       .arg(QCoreApplication::translate("dialogHeader", "Version "),
                                            globals::version.toString()),
                                   header);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    column->addWidget(versionLabel);
    if (withRevision) {
        auto* revisionLabel =
            richLabel(QStringLiteral("<span style='color:#aaa;'>%1%2</span>")
                          .arg(QCoreApplication::translate("dialogHeader", "Revision "),
                               globals::revision.left(8)),
                      header);
        revisionLabel->setObjectName(QStringLiteral("revisionLabel"));
        column->addWidget(revisionLabel);
    }
    row->addLayout(column, 1);
    return header;
}

}  // namespace ui::dialogHeader
