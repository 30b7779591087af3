#include "ui/view/evFe/handHistoryImporterWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <exception>

#include "backend/handHistoryParser/mainParser.h"
#include "backend/handHistoryParser/parsedHandHistory.h"
#include "backend/handHistoryParser/parserExceptions.h"
#include "globals/buildInfo.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/view/styledWidgets/boundedTextEdit.h"
#include "ui/view/styledWidgets/iconButton.h"

namespace ui {

namespace {

// The longest line the paste box keeps; hand-history lines are far shorter.
constexpr int kLongestHandHistoryLine = 4096;

}  // namespace

HandHistoryImporterWindow::HandHistoryImporterWindow(QWidget* parent)
    : QDialog(parent),
      importer(DefaultImporter()),
      supportAddress(QString::fromUtf8(globals::buildInfo::supportEmailText)) {
    setObjectName(QStringLiteral("handHistoryImportWindow"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* pasteIconButton =
        new StyledIconButton(QStringLiteral(":/resources/paste.svg"), tr("Paste from clipboard"));
    pasteIconButton->setFlat(false);
    pasteButton = pasteIconButton;
    auto* importIconButton =
        new StyledIconButton(QStringLiteral(":/resources/downloadConstrained.svg"), tr("Import"));
    importIconButton->setFlat(false);
    importButton = importIconButton;
    cancelButton = new QPushButton(tr("Cancel"));

    auto* instruction =
        new QLabel(tr("Copy your hand history to the clipboard from another software and click on "
                      "%1 and then on %2.")
                       .arg(pasteButton->text(), importButton->text()));
    instruction->setWordWrap(true);
    // The box holds at most one hand history's bound; a paste beyond it is cut, and said so.
    auto* boundedEdit = new BoundedTextEdit(backend::serialization::kHandHistoryBound);
    // Its lines are a few hundred characters at most: a longer line is broken, so that a text of
    // one long line lays out as quickly as one of hand-history lines.
    boundedEdit->SetLongestLine(kLongestHandHistoryLine);
    textEdit = boundedEdit;
    errorLabel = new QLabel;
    errorLabel->setWordWrap(true);
    errorLabel->setTextFormat(Qt::PlainText);
    errorLabel->setStyleSheet(QStringLiteral("QLabel { color : red; }"));
    errorLabel->hide();

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(importButton, 2);
    buttons->addWidget(cancelButton, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction, 0);
    layout->addWidget(pasteButton, 0);
    layout->addWidget(textEdit, 1);
    layout->addWidget(errorLabel, 0);
    layout->addLayout(buttons, 0);

    connect(boundedEdit, &BoundedTextEdit::linesBroken, this, [this]() {
        showError(tr("Lines longer than %1 characters were broken into lines of that length.")
                      .arg(QLocale(QLocale::English, QLocale::UnitedStates)
                               .toString(kLongestHandHistoryLine)));
    });
    // Shown after the broken lines' note when both apply: the cut matters more.
    connect(boundedEdit, &BoundedTextEdit::textCut, this, [this]() {
        showError(textBounds::cutText(backend::serialization::kHandHistoryBound));
    });
    connect(pasteButton, &QPushButton::clicked, this,
            &HandHistoryImporterWindow::onFromClipboardClicked);
    connect(importButton, &QPushButton::clicked, this, &HandHistoryImporterWindow::onImportClicked);
    connect(cancelButton, &QPushButton::clicked, this, &HandHistoryImporterWindow::onCancelClicked);

    settingsHelper::rememberWidgetAppearance(this);
}

HandHistoryImporterWindow::~HandHistoryImporterWindow() = default;

std::optional<std::reference_wrapper<const HandHistoryImporterWindow::Memento>>
HandHistoryImporterWindow::GetImportedTree() const {
    if (!importedTree) return std::nullopt;
    return std::cref(*importedTree);
}

HandHistoryImporterWindow::Importer HandHistoryImporterWindow::DefaultImporter() {
    return [](std::string& text, std::unique_ptr<Memento>& memento,
              std::vector<backend::range::Tree>& rangeTrees) {
        backend::handHistoryParser::ParsedHandHistory record;
        backend::handHistoryParser::mainParser::parseHandHistory(text, record);
        record.ConvertToEVFEMemento(memento, rangeTrees);
    };
}

void HandHistoryImporterWindow::onFromClipboardClicked() {
    errorLabel->hide();
    textEdit->SetBoundedPlainText(QApplication::clipboard()->text());
}

void HandHistoryImporterWindow::onImportClicked() {
    errorLabel->hide();
    // The box holds no more than the bound (BoundedTextEdit).
    std::string text = textEdit->toPlainText().toUtf8().toStdString();
    // A paste of several hands: the first one is imported, and the user is told.
    const backend::handHistoryParser::mainParser::PastedHands hands =
        backend::handHistoryParser::mainParser::findPastedHands(text);
    if (hands.count > 1) text.resize(hands.firstLength);
    const QString firstHand =
        QString::fromStdString(backend::serialization::quotedExcerpt(hands.firstLine));
    // A refusal of the first of several hands says which hand was read.
    const auto refuse = [&](const QString& message) {
        showError(hands.count < 2 ? message
                                  : message + QLatin1Char('\n') +
                                        tr("The text holds %1 hand histories; only the first "
                                           "one, which begins with \"%2\", was read.")
                                            .arg(hands.count)
                                            .arg(firstHand));
    };
    // Filled locally and taken over only when parsing and conversion both succeeded.
    std::unique_ptr<Memento> memento;
    std::vector<backend::range::Tree> rangeTrees;
    try {
        importer(text, memento, rangeTrees);
    } catch (const backend::handHistoryParser::TextTooLong&) {
        // Too long is no fault of the grammar: the message names the bound.
        refuse(textBounds::tooLongText(backend::serialization::kHandHistoryBound));
        return;
    } catch (const backend::handHistoryParser::ParseError&) {
        refuse(supportAddress.isEmpty()
                   ? tr("Hand history could not be parsed.")
                   : tr("Hand history could not be parsed. Please consider sending it to %1, "
                        "so that we can include further parse rules for future updates.")
                         .arg(supportAddress));
        return;
    } catch (const backend::handHistoryParser::PrematureEnd&) {
        refuse(
            tr("Hand history could not be parsed because it seems to have ended "
               "prematurely."));
        return;
    } catch (const backend::handHistoryParser::EvFeConversionError& error) {
        // Only the fixed part is translated; the engine's detail is shown as it is, and the line
        // of the hand it stopped at, quoted in part.
        QString shown = tr("Conversion error: ") +
                        textBounds::boundedMessage(QString::fromStdString(error.message));
        if (!error.line.empty())
            shown +=
                QLatin1Char('\n') +
                tr("It stopped at the line \"%1\".")
                    .arg(QString::fromStdString(backend::serialization::quotedExcerpt(error.line)));
        refuse(shown);
        return;
    } catch (const std::exception& error) {
        refuse(tr("Conversion error: ") +
               textBounds::boundedMessage(QString::fromUtf8(error.what())));
        return;
    } catch (...) {
        refuse(tr("Conversion error: "));
        return;
    }
    if (!memento) {
        refuse(tr("Conversion error: "));
        return;
    }
    importedTree = std::move(memento);
    // Moving the vector keeps the trees where they are, so the memento's pointers stay valid.
    importedRangeTrees = std::move(rangeTrees);
    if (hands.count > 1)
        dialogHelper::warning(
            this, tr("Hand history import"),
            tr("The text holds %1 hand histories; only the first one, which begins with "
               "\"%2\", was imported.")
                .arg(hands.count)
                .arg(firstHand));
    close();
}

void HandHistoryImporterWindow::onCancelClicked() {
    close();
}

void HandHistoryImporterWindow::showError(const QString& text) {
    errorLabel->setText(text);
    errorLabel->show();
}

void HandHistoryImporterWindow::closeEvent(QCloseEvent* event) {
    settingsHelper::memorizeWidgetAppearance(this);
    QDialog::closeEvent(event);
    emit closed();
}

}  // namespace ui
