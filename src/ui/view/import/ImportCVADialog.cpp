/*
 * Lets the user choose a scenario, line and variant from a file and brings them into the
 * application's models. Opening a file replaces the list of scenarios and refills the scenario
 * box; from there the boxes' own signals refill the lines and then the variants. An import first
 * checks and converts everything into local objects, and only then replaces the ranges and cards
 * and stores the result as one history step. An error in the first half therefore leaves the
 * models as they were. Errors are shown in a message box and the dialog stays open, while a
 * completed import closes it.
 */
#include "ui/view/import/ImportCVADialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend/evFe/orchestrator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/boundedFile.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/serializer.h"
#include "backend/serialization/textLimits.h"
#include "ui/controller/mainModelController.h"
#include "ui/exception/exceptions.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/legacyCVAToEVMementoConverter.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/utility/textBounds.h"

namespace ui {

namespace {

using ScenarioSerializer::Scenario;

QString fromUtf8(const std::string& text) {
    // Passing the size keeps text that follows an embedded null byte, at which a bare pointer
    // would stop.
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QComboBox* expandingBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return box;
}

// A player's range tree from its XML text, coloured for the import; it must start with a range.
backend::range::Tree importedRangeTree(const std::string& text, const char* player) {
    backend::range::Tree tree;
    std::istringstream stream(text);
    // Called by its full name because it lives in another namespace than Tree, where a plain >>
    // would not look for it.
    backend::serialization::operator>>(stream, tree);
    // Checked before the colour is set, since getRootsFirstChildAsRangeNode below needs a range as
    // the root's first child. The test for an empty list comes first because front() on one is
    // undefined, and the error names the player whose text is at fault.
    const auto& children = tree.GetRoot().GetChildren();
    if (children.empty() || children.front()->GetNodeType() != backend::range::TreeNodeType::Range)
        CORVANE_THROW(LegacyCVAImportError,
                      std::string("range tree of ") + player + " does not start with a range");
    // Both players' trees get this same pair, from (255, 225, 72) to (255, 202, 0).
    backend::range::ColorPair color;
    color.fromRed = 255;
    color.fromGreen = 225;
    color.fromBlue = 72;
    color.toRed = 255;
    color.toGreen = 202;
    color.toBlue = 0;
    color.usesColor = true;
    backend::range::getRootsFirstChildAsRangeNode(tree)->SetColor(color);
    return tree;
}

std::vector<Scenario> readScenarioFile(const QString& path) {
    // Only a regular file is opened, and only up to the import limit; line ends read as "\n".
    std::string text = backend::serialization::readBoundedFile(
        QFile::encodeName(path).toStdString(), ImportCVADialog::kMaxFileSize);
    // The text is compacted in place: kept is the write position and never passes i, so no
    // character is overwritten before it is read. For example, the 4 characters "a\r\nb" become
    // the 3 characters "a\nb".
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a "\r" directly before a "\n" is dropped, so a lone one stays and "\r\r\n" becomes
        // "\r\n". The length test keeps a "\r" at the very end from looking past the text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        text[kept++] = text[i];
    }
    // Cuts off the old characters left behind the write position.
    text.resize(kept);
    std::istringstream stream(std::move(text));
    std::vector<Scenario> scenarios;
    try {
        stream >> scenarios;
    } catch (const backend::exception::RangeSerializeError& error) {
        // A name no list can show, or any text past its bound, is the file's own fault, told as
        // such.
        if (!backend::serialization::isTextBoundMessage(error.what())) throw;
        // The message stays as the reader worded it; only the exception type changes.
        CORVANE_THROW(exception::FileReadError, error.what());
    }
    return scenarios;
}

}  // namespace

ImportCVADialog::ImportCVADialog(MainModelController& controller, QWidget* parent)
    : QDialog(parent), modelController(controller) {
    setObjectName(QStringLiteral("ImportCVADialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    infoLabel = new QLabel(
        tr("In this dialog you can import a Corvane1 cva file. After opening the file, you can "
           "select which scenarios, EV/FE lines and variants you would like to import."),
        this);
    infoLabel->setObjectName(QStringLiteral("infoLabel"));
    infoLabel->setWordWrap(true);
    scenarioBox = expandingBox(this, "scenarioBox");
    variantBox = expandingBox(this, "variantBox");
    lineBox = expandingBox(this, "lineBox");
    fileButton = new QPushButton(
        QIcon(styleHelper::getStyleFilename(QStringLiteral(":/resources/openFolder.svg"))),
        tr("Open Corvane1 cva file"), this);
    fileButton->setObjectName(QStringLiteral("fileButton"));
    importButton = new QPushButton(
        QIcon(styleHelper::getStyleFilename(QStringLiteral(":/resources/downloadConstrained.svg"))),
        tr("Import"), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    auto* formWidget = new QWidget(this);
    auto* form = new QFormLayout(formWidget);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(tr("Corvane1 (cva) file:"), fileButton);
    form->addRow(tr("Scenario to import:"), scenarioBox);
    form->addRow(tr("Line to import:"), lineBox);
    form->addRow(tr("Variant to import:"), variantBox);
    auto* buttonWidget = new QWidget(this);
    auto* buttons = new QHBoxLayout(buttonWidget);
    buttons->setContentsMargins(0, 0, 0, 0);
    // The stretch factors share the row's width between Import and Cancel at about two to one.
    buttons->addWidget(importButton, 2);
    buttons->addWidget(cancelButton, 1);
    layout->addWidget(infoLabel);
    layout->addWidget(formWidget);
    layout->addWidget(buttonWidget);

    connect(fileButton, &QPushButton::clicked, this, &ImportCVADialog::openFileClicked);
    connect(importButton, &QPushButton::clicked, this, &ImportCVADialog::importClicked);
    connect(cancelButton, &QPushButton::clicked, this, &ImportCVADialog::cancelClicked);

    // Fixed size first: a fixed-size dialog keeps its size where the restore would maximise a
    // window without a stored rectangle.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    settingsHelper::rememberWidgetAppearance(this);

    // QOverload picks the int signal, because Qt 5 has a second one of this name with a QString.
    // The slots take no argument and read the current row from the box themselves.
    connect(scenarioBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ImportCVADialog::updateLines);
    connect(lineBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ImportCVADialog::updateVariants);
}

void ImportCVADialog::loadSettings() {
    settingsHelper::rememberWidgetAppearance(this);
}

void ImportCVADialog::saveSettings() const {
    settingsHelper::memorizeWidgetAppearance(this);
}

void ImportCVADialog::closeEvent(QCloseEvent* event) {
    // The appearance is stored before the base class handles the event, and closed is emitted only
    // after that, so a receiver finds the settings already written.
    settingsHelper::memorizeWidgetAppearance(this);
    QDialog::closeEvent(event);
    emit closed();
}

void ImportCVADialog::reject() {
    // Escape closes the dialog without a close event: the geometry is stored here as well.
    settingsHelper::memorizeWidgetAppearance(this);
    QDialog::reject();
}

void ImportCVADialog::cancelClicked() {
    // Goes through closeEvent, so cancelling also stores the appearance and emits closed, just as
    // a completed import does.
    close();
}

void ImportCVADialog::openFileClicked() {
    const QString folder = settingsHelper::lastFolder();
    // Two filter entries with the same label, one for each file extension; ";;" separates them.
    const QString filter = tr("Corvane1 analysis file") + QStringLiteral(" (*.cva);;") +
                           tr("Corvane1 analysis file") + QStringLiteral(" (*.cvt)");
    const QString path = dialogHelper::getOpenFileName(this, tr("Select file name to open"), folder,
                                                       filter, QStringLiteral("cva"));
    // An empty path means that the user cancelled; scenarios loaded earlier stay available.
    if (path.isEmpty()) return;
    // An exception derived from LogicError gets only the general text, while other backend
    // exceptions add their own message.
    try {
        // Read into a local first: if reading throws, the member and the boxes still hold the
        // earlier file and still match each other.
        std::vector<Scenario> read = readScenarioFile(path);
        scenarios = std::move(read);
    } catch (const backend::exception::Exception& error) {
        // The file could not be read, or the reader refused it with a sentence of its own (a
        // text past its bound, a name no list can show).
        dialogHelper::critical(this, tr("File import error"),
                               dynamic_cast<const LogicError*>(&error) != nullptr
                                   ? tr("Unexpected error while loading file.")
                                   : tr("File could not be loaded, more specifically: ") +
                                         QString::fromStdString(error.GetMessage()));
        return;
    } catch (...) {
        // Catches what does not derive from the backend's exception class, such as std::bad_alloc,
        // because an exception must not leave a slot and run into Qt's event loop.
        dialogHelper::critical(this, tr("File import error"),
                               tr("Unexpected error while loading file."));
        return;
    }
    // Follows the replacement at once, because the boxes still show the names of the earlier file
    // until then.
    updateScenarios();
}

// Null before a file is loaded and while the box has no current row. The pointer leads into
// scenarios, so it is valid only until the next file replaces them.
const Scenario* ImportCVADialog::currentScenario() const {
    const int row = scenarioBox->currentIndex();
    // The test for a negative row comes before the cast, which would turn -1 into a huge index.
    if (!scenarios || row < 0 || static_cast<std::size_t>(row) >= scenarios->size()) return nullptr;
    return &(*scenarios)[static_cast<std::size_t>(row)];
}

void ImportCVADialog::updateScenarios() {
    // Clearing a filled box sets its row to -1 and signals it, so updateLines runs now, finds no
    // scenario and empties the line box too.
    scenarioBox->clear();
    if (!scenarios) return;
    // Qt makes the first item of an empty box current by itself, so updateLines can already run
    // during this loop. It reads the complete vector and only the row from the box.
    for (const Scenario& scenario : *scenarios)
        textBounds::addNameItem(*scenarioBox, fromUtf8(scenario.name));
    if (scenarioBox->count() > 0) scenarioBox->setCurrentIndex(0);
}

void ImportCVADialog::updateLines() {
    // Cleared before the scenario is looked up, so that without one no lines of an earlier choice
    // remain. The change of row empties the variants through updateVariants.
    lineBox->clear();
    const Scenario* scenario = currentScenario();
    if (scenario == nullptr) return;
    for (const Line& line : scenario->lines) {
        QString street;
        switch (line.street) {
            case Line::Street::Flop:
                street = tr("Flop");
                break;
            case Line::Street::Turn:
                street = tr("Turn");
                break;
            case Line::Street::River:
                street = tr("River");
                break;
            default:
                continue;
        }
        textBounds::addNameItem(*lineBox, street + QStringLiteral(": ") + fromUtf8(line.name));
    }
    if (lineBox->count() > 0) lineBox->setCurrentIndex(0);
}

void ImportCVADialog::updateVariants() {
    variantBox->clear();
    const Scenario* scenario = currentScenario();
    // The row is -1 while the line box is empty or being cleared; the variant box then stays
    // empty.
    const int row = lineBox->currentIndex();
    if (scenario == nullptr || row < 0 || static_cast<std::size_t>(row) >= scenario->lines.size())
        return;
    for (const LineVariant& variant : scenario->lines[static_cast<std::size_t>(row)].variants)
        textBounds::addNameItem(*variantBox, fromUtf8(variant.name));
    if (variantBox->count() > 0) variantBox->setCurrentIndex(0);
}

void ImportCVADialog::importClicked() {
    const Scenario* scenario = currentScenario();
    // Without a loaded scenario the click does nothing and shows no message.
    if (scenario == nullptr) return;
    // A throw skips the close at the end of importScenario, so after the message the dialog is
    // still open for another choice.
    try {
        importScenario(*scenario);
    } catch (const std::exception& error) {
        dialogHelper::critical(
            this, tr("Import error"),
            tr("Import failed with the following error: ") + QString::fromStdString(error.what()));
    } catch (...) {
        dialogHelper::critical(this, tr("Import error"),
                               tr("Import failed with the following error: ") +
                                   tr("An unexpected exception occured."));
    }
}

void ImportCVADialog::importScenario(const Scenario& scenario) {
    // Everything that can fail comes first. The card model would quietly drop cards it cannot
    // read; a file's cards must be cards.
    const QString board = fromUtf8(scenario.board);
    const QString deadCards = fromUtf8(scenario.deadcards);
    // An empty text is valid and means no cards, so only a non-empty one that normalises to
    // nothing is refused. The dead cards below follow the same rule.
    if (!board.isEmpty() && CardSelectionTableModel::normalizedBoardText(board).isEmpty())
        CORVANE_THROW(LegacyCVAImportError, "the scenario's board is invalid");
    if (!deadCards.isEmpty() && CardSelectionTableModel::normalizedDeadText(deadCards).isEmpty())
        CORVANE_THROW(LegacyCVAImportError, "the scenario's dead cards are invalid");
    backend::range::Tree first = importedRangeTree(scenario.player1, "Player1");
    backend::range::Tree second = importedRangeTree(scenario.player2, "Player2");
    std::unique_ptr<backend::evFe::Orchestrator> orchestrator;
    // Stays null when no line or variant is selected; the import then brings in only the ranges
    // and the cards.
    const LineVariant* converted = nullptr;
    std::vector<std::size_t> leftOut;
    const int lineRow = lineBox->currentIndex();
    const int variantRow = variantBox->currentIndex();
    if (lineRow >= 0 && static_cast<std::size_t>(lineRow) < scenario.lines.size()) {
        const Line& line = scenario.lines[static_cast<std::size_t>(lineRow)];
        if (variantRow >= 0 && static_cast<std::size_t>(variantRow) < line.variants.size()) {
            converted = &line.variants[static_cast<std::size_t>(variantRow)];
            // The converter gets the board for the line's own street and not the scenario's whole
            // board. It fills leftOut with indexes into the variant's actions, which the warning
            // below uses to name them.
            orchestrator = legacyCVAToEVMementoConverter::createOrchestrator(
                *converted,
                legacyCVAToEVMementoConverter::boardOfStreet(scenario.board, line.street),
                &leftOut);
        }
    }

    // From here on the models change, so checks that can refuse the file belong above this line.
    // The scenario's player1 becomes player 0 and its player2 becomes player 1.
    modelController.ReplaceGlobalPlayerRangeTree(0, std::move(first));
    modelController.ReplaceGlobalPlayerRangeTree(1, std::move(second));
    CardSelectionTableModel* cards = modelController.GetCardsModel();
    cards->SetBoardCards(board);
    cards->SetDeadcards(deadCards);
    // One step (a part as it was before adds none).
    const int stepsBefore = modelController.GetStoredStepCount();
    // If the cards, the ranges and the tree each add a step to a count of 10, it rises to 13 and
    // the last 3 are merged below; with unchanged cards it rises to 12 and 2 are merged.
    modelController.StoreCardsState();
    modelController.StoreHandRangeState();
    if (orchestrator) {
        std::vector<const backend::range::Tree*> trees;
        // The loop variable must stay a reference: the list takes the addresses of the
        // orchestrator's own trees, and that of a copy would dangle after its pass.
        for (const auto& tree : orchestrator->rangeTrees) trees.push_back(&tree);
        modelController.StoreEvFeState(orchestrator->tree, trees);
    }
    modelController.MergeLastMementos(modelController.GetStoredStepCount() - stepsBefore);
    // Emitted after the merge, so that a receiver finds the import as a single step, and only when
    // a tree was imported.
    if (orchestrator) {
        emit EVTreeImorted();
    }
    if (converted != nullptr && !leftOut.empty()) {
        // Nothing the file holds may vanish unnoticed: name each reaction left out.
        QStringList names;
        for (const std::size_t reaction : leftOut) {
            const LineAction& action = converted->actions[reaction];
            // The number shown is the index into actions, so it counts from 0. It is filled in
            // first, then the other two in one pass, so a "%3" within the action's name would not
            // be replaced. The range text is cut to an excerpt to keep the message short.
            names << tr("reaction %1 (%2 %3)")
                         .arg(reaction)
                         .arg(fromUtf8(GetActionStringFromEnum(action.action)),
                              textBounds::excerpt(
                                  fromUtf8(action.range),
                                  static_cast<int>(backend::serialization::kMaxQuotedCharacters)));
        }
        // The import is already in the models and the history at this point; the message only
        // informs and undoes nothing.
        dialogHelper::warning(this, tr("Import warning"),
                              tr("The EV/FE tree was imported without these reactions, which the "
                                 "tree rules do not allow at their place: ") +
                                  names.join(QStringLiteral(", ")) + QStringLiteral("."));
    }
    close();
}

}  // namespace ui
