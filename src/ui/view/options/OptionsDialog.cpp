/*
 * Shows the general settings as a form and writes them back in one go when the dialog is closed.
 * The fields are filled from the settings store while the page is built and are not stored one by
 * one as they change; the close event reads them all. The layout and theme choice is the
 * exception: it runs in a dialog of its own, whose theme buttons take effect at once and whose
 * layout is passed on by a signal.
 */
#include "ui/view/options/OptionsDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSize>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/utility/settingsHelper.h"
#include "ui/view/layoutSelection/layoutSelectionDialog.h"

namespace ui {

namespace {

// Stored auto-save seconds from this value on mean "off".
constexpr int kAutoSaveOffFrom = 86400;
// What switching auto-save off stores.
constexpr int kAutoSaveOff = 1410065407;

}  // namespace

OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("optionsDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* tabs = new QTabWidget(this);
    tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Creates the fields that saveSettings() reads without a null check, so it has to run before
    // the dialog can be closed.
    tabs->addTab(createGeneralOptions(tabs), tr("General"));
    layout->addWidget(tabs);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch();
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Makes Enter close the dialog, and so store the settings, from fields that don't use the key
    // themselves.
    close->setDefault(true);
    close->setAutoDefault(true);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Goes through close(), and so through closeEvent(), which is where the settings are stored;
    // accept() or reject() would skip that.
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    settingsHelper::rememberWidgetAppearance(this);
}

QWidget* OptionsDialog::createGeneralOptions(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

    // One stored number carries both the switch and the interval: 300 gives a checked box and 300
    // seconds, while 86400 or more gives an unchecked box.
    const int storedAutoSave = settingsHelper::rememberAutoSaveSeconds();
    const bool autoSaveOn = storedAutoSave < kAutoSaveOffFrom;

    autoSaveEnabled_ = new QCheckBox(page);
    autoSaveEnabled_->setChecked(autoSaveOn);

    autoSaveSeconds_ = new QSpinBox(page);
    autoSaveSeconds_->setRange(1, kAutoSaveOffFrom);
    // While auto-save is off no interval is known, since the off value has taken its place in the
    // store; the disabled field then shows 1. A stored value below 1 is raised to 1 by the range
    // set above.
    autoSaveSeconds_->setValue(autoSaveOn ? storedAutoSave : 1);
    // Sets the first state by hand: the connection below is made after the box was checked and
    // reacts only to later changes.
    autoSaveSeconds_->setEnabled(autoSaveOn);
    connect(autoSaveEnabled_, &QCheckBox::toggled, autoSaveSeconds_, &QSpinBox::setEnabled);

    auto* configure = new QPushButton(tr("Configure"), page);
    configure->setObjectName(QStringLiteral("configureButton"));
    // Push buttons in a dialog are auto-default and would take over Enter when focused; this
    // leaves the key to the close button.
    configure->setAutoDefault(false);
    connect(configure, &QPushButton::clicked, this, &OptionsDialog::configureLayout);

    unselectWithRightButton_ = new QCheckBox(page);
    unselectWithRightButton_->setChecked(
        settingsHelper::rememberUnselectItemsWithRightMouseButton());

    popOverSize_ = new QSpinBox(page);
    popOverSize_->setRange(200, 9999);
    // The matrix is square, so the width stands for both sides. The range is set before the value,
    // because setValue() clamps to the range in force: a stored 150 shows as 200.
    popOverSize_->setValue(settingsHelper::handMatrixSize().width());

    updateInterval_ = new QSpinBox(page);
    // In seconds, from 0 up to ten hours. The suffix is for display and is not part of value().
    updateInterval_->setRange(0, 36000);
    updateInterval_->setSuffix(QStringLiteral(" ") + tr("seconds"));
    updateInterval_->setValue(settingsHelper::rememberUpdateIntervalInSeconds());

    showTutorialToolTips_ = new QCheckBox(page);
    showTutorialToolTips_->setChecked(settingsHelper::rememberShowTutorialToolTips());

    // Only the lower limit is set; the upper one is the spin box's own 99.
    trainingItems_ = new QSpinBox(page);
    trainingItems_->setMinimum(1);
    trainingItems_->setValue(settingsHelper::rememberTrainingItemsForSession());

    // addRow() makes each field the buddy of its label, so the letter after "&" focuses it; Alt+E,
    // Alt+S, Alt+L and Alt+R are taken and a new row needs another letter.
    form->addRow(tr("&Enable auto-save:"), autoSaveEnabled_);
    form->addRow(tr("&Seconds after which to auto-save: "), autoSaveSeconds_);
    form->addRow(tr("Standard &layouts and light/dark mode"), configure);
    form->addRow(tr("Deselect cards/hands with &right mouse button"), unselectWithRightButton_);
    form->addRow(tr("Hand matrix width/height in pixels for pop-overs"), popOverSize_);
    form->addRow(tr("Check for updates every"), updateInterval_);
    form->addRow(tr("Show tutorial tooltips"), showTutorialToolTips_);
    form->addRow(tr("Number of training items per session"), trainingItems_);
    return page;
}

void OptionsDialog::saveSettings() const {
    // Switched off, the interval in the field is not stored; the off value replaces it and reads
    // back as "off" because it lies above the limit.
    settingsHelper::memorizeAutoSaveSeconds(
        autoSaveEnabled_->isChecked() ? autoSaveSeconds_->value() : kAutoSaveOff);
    settingsHelper::memorizeUnselectItemsWithRightMouseButton(
        unselectWithRightButton_->isChecked());
    // Stored as a square, matching the single field: 400 becomes 400 by 400.
    settingsHelper::memorizeHandMatrixSize(QSize(popOverSize_->value(), popOverSize_->value()));
    settingsHelper::memorizeUpdateIntervalInSeconds(updateInterval_->value());
    settingsHelper::memorizeShowTutorialToolTips(showTutorialToolTips_->isChecked());
    settingsHelper::memorizeWidgetAppearance(this);
    settingsHelper::memorizeTrainingItemsForSession(trainingItems_->value());
}

// Stores first, while the dialog is still open. The base class then calls reject(), so exec()
// returns Rejected even though the settings were written; a caller can't tell from the result
// whether they were.
void OptionsDialog::closeEvent(QCloseEvent* event) {
    saveSettings();
    QDialog::closeEvent(event);
}

// Asks for the layout itself and ignores the result of exec(), as NoLayout already says that there
// is nothing to apply. A theme chosen in there is stored on the click, independent of how this
// dialog is closed later.
void OptionsDialog::configureLayout() {
    LayoutSelectionDialog dialog;
    dialog.exec();
    const LayoutSelectionLayout layout = dialog.GetLayout();
    if (layout != LayoutSelectionLayout::NoLayout) {
        // Sent while the options dialog is still open, so receivers run before its own settings
        // are stored.
        emit layoutSelected(layout);
    }
}

}  // namespace ui
