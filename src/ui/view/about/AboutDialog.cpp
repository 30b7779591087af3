/*
 * Shows the program's name, version and revision above a list of library licences and the text of
 * the chosen one. The constructor builds the widgets first and then loads the licence texts
 * through addLicense, so the list must exist by then. Each text travels inside its LicenseItem,
 * and a click copies it into the read-only view without reading the file again. Closing passes
 * through closeEvent, which stores the window's appearance for the next dialog to take up.
 */
#include "ui/view/about/AboutDialog.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtSvg/QSvgWidget>

#include "globals/globals.h"
#include "ui/exception/exceptions.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"

namespace ui {

namespace {

// A list entry: the library's label, carrying its full licence text.
class LicenseItem : public QListWidgetItem {
public:
    LicenseItem(const QString& label, QString license)
        : QListWidgetItem(label), license_(std::move(license)) {}
    // The reference lives as long as the item, which the list owns.
    const QString& license() const { return license_; }

private:
    QString license_;
};

const QSize kFixedSize(720, 480);

// The product's name and, when the build has a website, a link to it; the grey and the link's
// blue made to read on the window where they would not.
QString headingText(const QColor& window) {
    QString heading = QStringLiteral("<b>Corvane2</b>");
    const QUrl site(globals::websiteUrl);
    // The host is checked as well because QUrl accepts an address without a scheme: "example.org"
    // parses as a valid relative path with an empty host, and then only the bold name is shown.
    if (!globals::websiteUrl.isEmpty() && site.isValid() && !site.host().isEmpty()) {
        // The four values go in with one arg call. The encoded address may hold sequences such as
        // %20, which a further arg call would take for a place marker.
        heading +=
            QStringLiteral(
                "<span style=\"color:%3;\"> &mdash; <a href=\"%1\" "
                "style=\"text-decoration:none;color:%4;\">%2</a></span>")
                .arg(site.toString(QUrl::FullyEncoded).toHtmlEscaped(), site.host().toHtmlEscaped(),
                     styleHelper::readableNameOn(QColor(0x77, 0x77, 0x77), window,
                                                 styleHelper::secondaryTextContrast),
                     styleHelper::readableNameOn(QColor(0x11, 0xaa, 0xdd), window,
                                                 styleHelper::textContrast));
    }
    return heading;
}

// The format is set outright, so Qt does not guess from the text whether it is markup. Plain text
// must therefore be escaped by whoever passes it.
QLabel* richLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

// A line of text in a grey, made to read on the window where it would not.
QLabel* greyLine(const QColor& grey, const QColor& window, const QString& text, QWidget* parent) {
    // The text is put into the markup as it comes; escaping it is the caller's part.
    return richLabel(
        QStringLiteral("<span style=\"color:%1;\">%2</span>")
            .arg(styleHelper::readableNameOn(grey, window, styleHelper::secondaryTextContrast),
                 text),
        parent);
}

}  // namespace

// The order here is the order in the list and also the order of loading, which matters because
// loading stops at the first text that cannot be read.
QVector<AboutDialog::License> AboutDialog::licenses() {
    return {
        {QStringLiteral("Qt"), QStringLiteral(":/resources/licenses/qt.txt")},
        {QStringLiteral("RapidXML"), QStringLiteral(":/resources/licenses/rapidxml.txt")},
        {QStringLiteral("Boost"), QStringLiteral(":/resources/licenses/boost.txt")},
        {QStringLiteral("nlohmann JSON"), QStringLiteral(":/resources/licenses/nlohmann-json.txt")},
        {QStringLiteral("Qt Advanced Docking System"),
         QStringLiteral(":/resources/licenses/qt-advanced-docking-system.txt")},
        {QStringLiteral("Chart.js"), QStringLiteral(":/resources/licenses/chartjs.txt")},
        {QStringLiteral("moment.js"), QStringLiteral(":/resources/licenses/momentjs.txt")},
        {QStringLiteral("Roboto (Apache-2.0)"), QStringLiteral(":/resources/licenses/roboto.txt")},
    };
}

AboutDialog::AboutDialog(QWidget* parent) : AboutDialog(licenses(), parent) {}

AboutDialog::AboutDialog(const QVector<License>& entries, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    // No margins or spacing here: header, body and button row each set their own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header: logo beside heading, version and revision.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 8);
    header->setSpacing(12);
    auto* logo =
        new QSvgWidget(styleHelper::getStyleFilename(QStringLiteral(":/resources/logo.svg")), this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(64, 64);
    header->addWidget(logo, 0);
    auto* textColumn = new QVBoxLayout;
    // The label colours are worked out from this window colour now and written into the label
    // texts as fixed values.
    const QColor window = palette().color(QPalette::Window);
    auto* heading = richLabel(headingText(window), this);
    heading->setObjectName(QStringLiteral("heading"));
    auto* version = greyLine(QColor(0x77, 0x77, 0x77), window,
                             tr("Version ").toHtmlEscaped() + globals::version.toString(), this);
    version->setObjectName(QStringLiteral("version"));
    // At most eight characters are shown: a revision of 40 characters is cut to its first 8, a
    // shorter one appears whole.
    auto* revision =
        greyLine(QColor(0xaa, 0xaa, 0xaa), window,
                 tr("Revision ").toHtmlEscaped() + globals::revision.left(8).toHtmlEscaped(), this);
    revision->setObjectName(QStringLiteral("revision"));
    textColumn->addWidget(heading);
    textColumn->addWidget(version);
    textColumn->addWidget(revision);
    header->addLayout(textColumn, 1);
    layout->addLayout(header, 0);

    // Body: the list of libraries beside the text of the chosen one.
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(12, 4, 6, 8);
    left->addWidget(new QLabel(tr("Licenses of used libraries"), this));
    licenseList_ = new QListWidget(this);
    licenseList_->setObjectName(QStringLiteral("licenseList"));
    left->addWidget(licenseList_);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(6, 4, 12, 8);
    right->addWidget(new QLabel(tr("License text"), this));
    licenseText_ = new QPlainTextEdit(this);
    licenseText_->setObjectName(QStringLiteral("licenseText"));
    licenseText_->setReadOnly(true);
    right->addWidget(licenseText_);
    // Stretch 1 to 2: of the 720 pixels of width the list's column gets about 240 and the text's
    // about 480, margins included.
    body->addLayout(left, 1);
    body->addLayout(right, 2);
    layout->addLayout(body, 1);

    // Entries added before a failure stay: if the third text cannot be read, the first two are
    // listed and the dialog still opens. Other exceptions leave the constructor.
    try {
        for (const License& entry : entries) {
            addLicense(entry.label, entry.resourcePath);
        }
    } catch (const exception::FileReadError&) {
        // The list ends at the first text that cannot be read.
    }
    // The text view stays empty until an entry is clicked. The cast gives null for an item that is
    // no LicenseItem, and the text then stays unchanged.
    connect(licenseList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (const auto* entry = dynamic_cast<LicenseItem*>(item)) {
            licenseText_->setPlainText(entry->license());
        }
    });

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 12);
    buttons->addStretch(8);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(close, 2);
    layout->addLayout(buttons, 0);
    // The button goes through close rather than accept, so that closeEvent runs and the appearance
    // is memorized.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The list would take the focus first and mark its first entry as current.
    close->setFocus();

    // A fixed size: the stored geometry only places the dialog.
    setFixedSize(kFixedSize);
    // The counterpart of memorizeWidgetAppearance in closeEvent.
    settingsHelper::rememberWidgetAppearance(this);
}

// Throws before an item is made, so no entry without its text gets into the list. licenseList_
// must have been created.
void AboutDialog::addLicense(const QString& label, const QString& resourcePath) {
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        CORVANE_THROW(exception::FileReadError,
                      "Error while reading license file for " + label.toStdString());
    }
    QByteArray bytes = file.readAll();
    // The text ends at the first zero byte, if there is one: with the zero at index 3, three bytes
    // are kept. Without one indexOf gives -1 and the whole file is used; an empty file still gets
    // its entry.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) {
        bytes.truncate(nul);
    }
    // The list takes ownership of the item.
    licenseList_->addItem(new LicenseItem(label, QString::fromUtf8(bytes)));
}

// Stands in for QDialog's own handler, which would reject: closing the window ends with the result
// Accepted. The appearance is memorized first, while the dialog is not yet hidden by accept.
void AboutDialog::closeEvent(QCloseEvent* event) {
    settingsHelper::memorizeWidgetAppearance(this);
    event->accept();
    accept();
}

}  // namespace ui
