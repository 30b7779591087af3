/*
 * Builds and runs a modal choice between three dock arrangements and two themes. Both kinds of
 * choice take effect differently: a click on a layout only records a value for the caller to read
 * after the run, while a click on a theme button stores and applies the theme at once. Cancelling
 * therefore has to undo the theme actively, using the style noted at construction, and to clear
 * the recorded layout. Closing and ending the run take separate routes, and both store the
 * dialog's geometry.
 */
#include "ui/view/layoutSelection/layoutSelectionDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

#include "ui/utility/settingsHelper.h"
#include "ui/view/styledWidgets/clickableSvgWidget.h"

namespace ui {

namespace {

// The texts are plain literals, marked for the translation tools in the dialog's context; they are
// translated with tr() only when the widgets are built, since the table is initialised before a
// translator can be installed.
struct LayoutChoice {
    const char* picture;
    const char* radioText;
    const char* description;
    // Not the same number as the column: the middle column 1 stands for TwoPlayers, which is 3,
    // and column 2 for TwoPlayersWithEquity, which is 2. Button ids and object names use the
    // column, the result uses this value.
    LayoutSelectionLayout layout;
};

// One column of the picture grid each, left to right.
const std::array<LayoutChoice, 3> layoutChoices = {{
    {":/resources/layouts/1player-board-features-equity.svg",
     QT_TRANSLATE_NOOP("ui::LayoutSelectionDialog", "One player widget with equity"),
     QT_TRANSLATE_NOOP("ui::LayoutSelectionDialog",
                       "This layout can be used on smaller screens, where two ranges cannot be "
                       "displayed on top of each other in an appropriate size."),
     LayoutSelectionLayout::OnePlayerWithEquity},
    {":/resources/layouts/2player-board-features.svg",
     QT_TRANSLATE_NOOP("ui::LayoutSelectionDialog", "Two player widgets"),
     QT_TRANSLATE_NOOP("ui::LayoutSelectionDialog",
                       "This layout can be used on larger screens, where two ranges can be "
                       "comfortably worked on while both being visible."),
     LayoutSelectionLayout::TwoPlayers},
    {":/resources/layouts/2player-board-equity-features.svg",
     QT_TRANSLATE_NOOP("ui::LayoutSelectionDialog", "Two player widgets with equity"),
     QT_TRANSLATE_NOOP("ui::LayoutSelectionDialog",
                       "This layout can be used on larger screens, where two ranges can be "
                       "comfortably worked on when you have enough space for additional feature "
                       "widgets."),
     LayoutSelectionLayout::TwoPlayersWithEquity},
}};

// The application font, one and a half times as large (whole points).
QFont headingFont() {
    QFont font = QApplication::font();
    // A font sized in pixels reports a point size of -1 and the other way round, so the unit in
    // use is the positive one. The cast cuts the fraction: 9 points become 13, not 13.5.
    if (font.pointSize() > 0) {
        font.setPointSize(static_cast<int>(font.pointSize() * 1.5));
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(static_cast<int>(font.pixelSize() * 1.5));
    }
    return font;
}

// The label belongs to the parent given, so callers need not delete it.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(headingFont());
    return label;
}

}  // namespace

LayoutSelectionDialog::LayoutSelectionDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("layoutSelectionDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Noted before a button can change the stored theme; cancel() goes back to this value.
    styleAtOpening_ = settingsHelper::rememberDarkMode() ? styleHelper::Dark : styleHelper::Light;

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 16, 0, 0);
    mainLayout->setSpacing(0);

    mainLayout->addWidget(heading(tr("Select standard layout"), this));

    auto* pictureGrid = new QWidget(this);
    pictureGrid->setObjectName(QStringLiteral("layoutPictures"));
    auto* grid = new QGridLayout(pictureGrid);
    layoutButtons_ = new QButtonGroup(this);
    layoutButtons_->setExclusive(true);
    for (int column = 0; column < static_cast<int>(layoutChoices.size()); ++column) {
        const LayoutChoice& choice = layoutChoices[static_cast<std::size_t>(column)];

        // Picture, radio button and description share a column in rows 0 to 2. They are children
        // of the grid's widget, which deletes them with the dialog.
        auto* picture = new ClickableSvgWidget(QString::fromLatin1(choice.picture), pictureGrid);
        picture->setObjectName(QStringLiteral("layoutPicture%1").arg(column));
        picture->setFixedSize(326, 256);
        grid->addWidget(picture, 0, column);

        auto* radio = new QRadioButton(tr(choice.radioText), pictureGrid);
        layoutButtons_->addButton(radio, column);
        grid->addWidget(radio, 1, column);

        auto* description = new QLabel(tr(choice.description), pictureGrid);
        description->setWordWrap(true);
        description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        description->setObjectName(QStringLiteral("layoutDescription%1").arg(column));
        // Kept so that the colour can be set again after each theme change.
        descriptions_.push_back(description);
        grid->addWidget(description, 2, column);

        // The layout the docks are in now is marked; it is chosen only when clicked.
        radio->setChecked(static_cast<int>(choice.layout) ==
                          settingsHelper::rememberStandardLayout());
        // A click on the picture is passed on as a real click on the radio button. That emits
        // clicked, which records the layout below; the setChecked above emits only toggled, so the
        // preset mark leaves the result at NoLayout.
        connect(picture, &ClickableSvgWidget::clicked, radio, &QRadioButton::click);
        const LayoutSelectionLayout layout = choice.layout;
        // The value is captured by copy, as the lambda runs long after this turn of the loop has
        // ended.
        connect(radio, &QRadioButton::clicked, this, [this, layout] { layout_ = layout; });
    }
    mainLayout->addWidget(pictureGrid);
    // Must follow the loop: it colours the labels collected there.
    colourDescriptions();

    mainLayout->addWidget(heading(tr("Dark or light mode?"), this));

    auto* styleRow = new QWidget(this);
    auto* styleLayout = new QHBoxLayout(styleRow);
    auto* lightButton = new QPushButton(tr("Light"), styleRow);
    lightButton->setObjectName(QStringLiteral("lightButton"));
    auto* darkButton = new QPushButton(tr("Dark"), styleRow);
    darkButton->setObjectName(QStringLiteral("darkButton"));
    styleLayout->addWidget(lightButton);
    styleLayout->addWidget(darkButton);
    // The theme in force is marked, and follows the buttons.
    styleButtons_ = new QButtonGroup(this);
    // Exclusive, so checking one button releases the other.
    styleButtons_->setExclusive(true);
    for (QPushButton* button : {lightButton, darkButton}) {
        button->setCheckable(true);
        styleButtons_->addButton(button);
    }
    styleRow->setStyleSheet(QStringLiteral(
        "QPushButton:checked { font-weight: bold; border: 2px solid palette(highlight); }"));
    (styleAtOpening_ == styleHelper::Dark ? darkButton : lightButton)->setChecked(true);
    // Connected to clicked, not toggled: selectStyle() itself checks the buttons, and toggled
    // would call it again from there.
    connect(lightButton, &QPushButton::clicked, this, [this] { selectStyle(styleHelper::Light); });
    connect(darkButton, &QPushButton::clicked, this, [this] { selectStyle(styleHelper::Dark); });
    mainLayout->addWidget(styleRow);

    auto* buttonRow = new QWidget(this);
    auto* buttonLayout = new QHBoxLayout(buttonRow);
    auto* applyButton = new QPushButton(tr("Apply"), buttonRow);
    applyButton->setObjectName(QStringLiteral("applyButton"));
    auto* cancelButton = new QPushButton(tr("Cancel"), buttonRow);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttonLayout->addStretch(8);
    buttonLayout->addWidget(applyButton, 2);
    buttonLayout->addWidget(cancelButton, 2);
    // Nothing is applied here: the theme is already in force and the layout already recorded. The
    // result is set first because close() ends the run, and exec() then returns it.
    connect(applyButton, &QPushButton::clicked, this, [this] {
        setResult(QDialog::Accepted);
        close();
    });
    connect(cancelButton, &QPushButton::clicked, this, &LayoutSelectionDialog::cancel);
    mainLayout->addWidget(buttonRow);

    // Done once the widgets exist. The fixed-size constraint that follows holds the dialog at its
    // layout's size hint, whatever size was remembered, and keeps the user from resizing it.
    settingsHelper::rememberWidgetAppearance(this);
    mainLayout->setSizeConstraint(QLayout::SetFixedSize);
}

// Used by the theme buttons and by cancel(). The descriptions are coloured after the style is
// applied, because their colour is worked out from the application's current palette.
void LayoutSelectionDialog::selectStyle(styleHelper::Style style) {
    settingsHelper::memorizeDarkMode(style == styleHelper::Dark);
    styleHelper::applyStyle(style);
    colourDescriptions();
    const QString marked =
        QString::fromLatin1(style == styleHelper::Dark ? "darkButton" : "lightButton");
    // Needed for cancel(), where no button was clicked. An exclusive group refuses to uncheck its
    // checked button, so setChecked(false) on that one does nothing; checking the other one is
    // what releases it. The outcome is the same in either order of the buttons.
    for (QAbstractButton* button : styleButtons_->buttons()) {
        button->setChecked(button->objectName() == marked);
    }
}

void LayoutSelectionDialog::colourDescriptions() {
    // Grey under the pictures, lighter where that grey would not read on the dark window.
    const QColor grey(0x66, 0x66, 0x66);
    // Comes back as the same grey where that has enough contrast with the window, otherwise as
    // another colour, which the sheet then spells out by name().
    const QColor colour = styleHelper::readableOn(
        grey, QApplication::palette().color(QPalette::Window), styleHelper::secondaryTextContrast);
    const QString sheet =
        QStringLiteral("color: %1;").arg(colour == grey ? QStringLiteral("#666") : colour.name());
    for (QLabel* description : descriptions_) description->setStyleSheet(sheet);
}

// Puts the theme back in the settings as well as on the screen, and drops a layout clicked
// earlier, so that the caller reads NoLayout. The geometry is stored through closeEvent().
void LayoutSelectionDialog::cancel() {
    selectStyle(styleAtOpening_);
    layout_ = LayoutSelectionLayout::NoLayout;
    setResult(QDialog::Rejected);
    close();
}

// Accepts the event itself and does not call the base class: QDialog::closeEvent() would call
// reject() and replace the Accepted that the apply button has just set.
void LayoutSelectionDialog::closeEvent(QCloseEvent* event) {
    settingsHelper::memorizeWidgetAppearance(this);
    event->accept();
}

void LayoutSelectionDialog::done(int result) {
    // Escape ends the run without a close event; the geometry is kept all the same.
    settingsHelper::memorizeWidgetAppearance(this);
    // Comes after the geometry is stored, as the base class hides the dialog and ends exec().
    QDialog::done(result);
}

}  // namespace ui
