/*
 * Builds the trainer's start screen over two shared models and turns button presses into model
 * changes, file transfers or a requestStateChange signal that carries the next screen. The
 * constructor syncs both models with the store, builds and connects the widgets, and restores the
 * sorting only when the tables exist. Set actions use rows of the set model directly, while the
 * sessions table sits behind a sorting proxy whose rows must be mapped back. An import is begun by
 * importSets and ended by importFinished, with the whole screen disabled in between.
 */
#include "ui/view/rangeTrainer/trainingDashboardViewController.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QStyle>
#include <QTableView>
#include <QUuid>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "backend/rangeTrainer/trainingScenario.h"
#include "backend/serialization/boundedFile.h"
#include "backend/serialization/importLimits.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/nameEditing.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/utility/trainingSetRules.h"
#include "ui/view/rangeTrainer/trainingDefinitionViewController.h"
#include "ui/view/rangeTrainer/trainingReportViewController.h"
#include "ui/view/rangeTrainer/trainingTrainingResultViewController.h"
#include "ui/view/rangeTrainer/trainingTrainingViewController.h"

namespace ui {

namespace {

// The colour comes from the widget's palette instead of a fixed value, so the header text follows
// the palette in use.
const QString headerStyle = QStringLiteral("color:palette(text);");

// Changes only the pixel size on a copy of the label's own font, so family and weight stay as they
// were. The parent owns the label.
QLabel* titleLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(20);
    label->setFont(font);
    return label;
}

// A free function has no tr of its own, so the class's tr keeps these texts in the dashboard's
// translation context. The two-argument arg fills both places in one pass; the pattern becomes
// *.json, and ;; separates the two choices of the dialog.
QString setsFileFilter() {
    return TrainingDashboardViewController::tr("%1 Files (*.%2);;All Files (*)")
        .arg(TrainingDashboardViewController::tr("Corvane Training Sets"), QStringLiteral("json"));
}

}  // namespace

// The controller and both models are held by reference and must outlive the dashboard. Inside this
// body setModel and sessionModel name the parameters, which are the same objects as the members.
TrainingDashboardViewController::TrainingDashboardViewController(MainModelController& controller,
                                                                 TrainingSetModel& setModel,
                                                                 TrainingSessionModel& sessionModel,
                                                                 QWidget* parent)
    : TrainingViewControllerStateBase(parent),
      controller(controller),
      setModel(setModel),
      sessionModel(sessionModel),
      sessionProxy(new QSortFilterProxyModel(this)) {
    // Sets and sessions another running copy stored show here, also once the user comes back to
    // this window; what both copies changed is settled before it is shown.
    syncWithStore();
    // The cast gives null when there is no application object or only a non-GUI one, and then
    // nothing is connected. With this as the context the connection ends together with the
    // dashboard.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    // Not once replaced (it goes later): a training may be under way.
                    if (state == Qt::ApplicationActive && isVisible()) syncWithStore();
                });
    }
    // The layout stacks its parts in the order they are added: sets title, sets table, set
    // buttons, import notice, sessions title, sessions table, session button.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    layout->addWidget(titleLabel(tr("Training sets"), this));

    setsTable = new QTableView(this);
    setsTable->setModel(&setModel);
    // A view does not take ownership of its delegate, so the table is made its parent to have it
    // deleted with the table.
    setsTable->setItemDelegateForColumn(0, new nameEditing::NameDelegate(setsTable));
    // Setting a resize mode by column needs the column to exist, so this comes after setModel.
    // Column 0 takes the width left over, and column 1 keeps the width computed below.
    setsTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    setsTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    // Measured in bold with the header's margins: the header turns bold while a row is
    // selected, and the caption must still fit then.
    QFont boldFont = font();
    boldFont.setBold(true);
    // The width is that of the bold caption with a space on either side, plus the margin twice. A
    // text of 150 pixels and a margin of 4 give 150 + 2 * 4 = 158.
    setsTable->setColumnWidth(
        1, QFontMetrics(boldFont).horizontalAdvance(QLatin1Char(' ') + tr("Number of scenarios") +
                                                    QLatin1Char(' ')) +
               2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this));
    setsTable->horizontalHeader()->setStyleSheet(headerStyle);
    setsTable->verticalHeader()->hide();
    setsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    setsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Mouse moves are reported without a pressed button, and the viewport repaints when the mouse
    // enters or leaves, so that a row can be drawn as hovered.
    setsTable->setMouseTracking(true);
    setsTable->viewport()->setAttribute(Qt::WA_Hover, true);
    layout->addWidget(setsTable);

    auto* setButtons = new QHBoxLayout();
    setButtons->setContentsMargins(0, 0, 0, 0);
    setButtons->setSpacing(4);
    trainButton = new QPushButton(tr("Train this"), this);
    trainButton->setDefault(true);
    trainButton->setAutoDefault(true);
    // Orange while it can be pressed; disabled, it looks so (the orange alone hid the state).
    trainButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color:#222; }"
                       " QPushButton:disabled { background-color: #b8b8b8; color: #5a5a5a; }")
            .arg(styleHelper::accentColour().name()));
    addButton = new QPushButton(tr("Add new"), this);
    removeButton = new QPushButton(tr("Remove"), this);
    editButton = new QPushButton(tr("Edit"), this);
    reportButton = new QPushButton(tr("View report"), this);
    exportButton = new QPushButton(tr("Export all"), this);
    importButton = new QPushButton(tr("Import all"), this);
    // The order of this list is the order of the buttons in the row. A button left out here would
    // belong to the dashboard but have no place in the layout.
    for (QPushButton* button : {trainButton, addButton, removeButton, editButton, reportButton,
                                exportButton, importButton}) {
        setButtons->addWidget(button);
    }
    setButtons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(setButtons);
    importNotice = new QLabel(tr("Importing training sets..."), this);
    importNotice->setObjectName(QStringLiteral("importNotice"));
    // Starts hidden; from here on only showImportRunning changes its visibility.
    importNotice->hide();
    layout->addWidget(importNotice);

    layout->addWidget(titleLabel(tr("Training sessions"), this));

    // The proxy sorts what the table shows and leaves the session model's own order alone. Rows
    // taken from this table are therefore proxy rows, and viewSession has to map them.
    sessionProxy->setSourceModel(&sessionModel);
    sessionsTable = new QTableView(this);
    sessionsTable->setModel(sessionProxy);
    // Enabling sorting sorts at once by the header's current column; loadSettings replaces that
    // with the remembered column and order at the end of the constructor.
    sessionsTable->setSortingEnabled(true);
    sessionsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sessionsTable->horizontalHeader()->setStyleSheet(headerStyle);
    sessionsTable->verticalHeader()->hide();
    sessionsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    sessionsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(sessionsTable);

    auto* sessionButtons = new QHBoxLayout();
    sessionButtons->setContentsMargins(0, 0, 0, 0);
    sessionButtons->setSpacing(4);
    viewSessionButton = new QPushButton(tr("View session"), this);
    sessionButtons->addWidget(viewSessionButton);
    sessionButtons->addStretch();
    layout->addLayout(sessionButtons);

    connect(trainButton, &QPushButton::clicked, this,
            &TrainingDashboardViewController::startTrainingSession);
    connect(addButton, &QPushButton::clicked, this, &TrainingDashboardViewController::addNewSet);
    connect(removeButton, &QPushButton::clicked, this, &TrainingDashboardViewController::removeSet);
    connect(editButton, &QPushButton::clicked, this, &TrainingDashboardViewController::editSet);
    connect(reportButton, &QPushButton::clicked, this,
            &TrainingDashboardViewController::viewReport);
    connect(exportButton, &QPushButton::clicked, this,
            &TrainingDashboardViewController::exportSets);
    connect(importButton, &QPushButton::clicked, this,
            &TrainingDashboardViewController::importSets);
    connect(viewSessionButton, &QPushButton::clicked, this,
            &TrainingDashboardViewController::viewSession);

    const auto refresh = [this] { updateButtonEnables(); };
    // Must follow setModel on both tables: it gives a view a new selection model, and a connection
    // made to the earlier one would no longer hear of selections.
    connect(setsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, refresh);
    connect(sessionsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, refresh);
    // A reset (an import) clears a selection without telling selectionChanged.
    connect(&setModel, &QAbstractItemModel::modelReset, this, refresh);
    // The proxy was connected to this model earlier, in setSourceModel, and slots run in the order
    // of connection. The table has thus already dropped its selection when the refresh asks for
    // it.
    connect(&sessionModel, &QAbstractItemModel::modelReset, this, refresh);

    connect(&setModel, &TrainingSetModel::importFinished, this,
            &TrainingDashboardViewController::importFinished);

    updateButtonEnables();
    loadSettings();
    // The import belongs to the set model, not to this screen, so one may already be running when
    // a dashboard is created. This comes last because updateButtonEnables above may have enabled
    // buttons that a running import must keep disabled.
    showImportRunning(setModel.IsImportRunning());
}

// The table and the proxy are still alive here, since child objects are deleted only after this
// body, in the base class destructors. That is why the sorting can still be read.
TrainingDashboardViewController::~TrainingDashboardViewController() {
    saveSettings();
}

void TrainingDashboardViewController::updateStyle() {}

// The sync is queued rather than run in the event itself, and the queued call is dropped if the
// dashboard is destroyed before its turn.
void TrainingDashboardViewController::showEvent(QShowEvent* event) {
    TrainingViewControllerStateBase::showEvent(event);
    // Once shown: a question it may ask comes over the dashboard, not while it appears.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The dashboard may have been hidden again before the event loop got here; then the
            // sync waits for the next time it is shown.
            if (isVisible()) syncWithStore();
        },
        Qt::QueuedConnection);
}

// Both models are refreshed together because sessions point to sets by identifier: viewReport
// matches one against the other and would miss sessions if only the sets were up to date.
void TrainingDashboardViewController::syncWithStore() {
    setModel.SyncWithStore();
    sessionModel.SyncWithStore();
}

// Covers just the buttons that depend on a selection. The report button is not among them, so
// viewReport has to cope with being pressed while no set is selected.
void TrainingDashboardViewController::updateButtonEnables() {
    const bool setSelected = setsTable->selectionModel()->hasSelection();
    removeButton->setEnabled(setSelected);
    editButton->setEnabled(setSelected);
    trainButton->setEnabled(setSelected);
    viewSessionButton->setEnabled(sessionsTable->selectionModel()->hasSelection());
}

// Sorting through the view also moves the header's arrow, which sorting the proxy directly would
// not do.
void TrainingDashboardViewController::loadSettings() {
    const auto [column, order] = settingsHelper::rememberTrainingSessionTableSorting();
    sessionsTable->sortByColumn(column, order);
}

// Reads from the proxy, which holds the sorting in force, including what the user chose by
// clicking a header. An unsorted proxy reports column -1.
void TrainingDashboardViewController::saveSettings() {
    settingsHelper::memorizeTrainingSessionTableSorting(sessionProxy->sortColumn(),
                                                        sessionProxy->sortOrder());
}

// A row counts as selected only when all its columns are, which the table's SelectRows behaviour
// ensures. The sets table has no proxy, so the result is a set model row as it stands: the third
// set gives 2, no selection gives -1.
int TrainingDashboardViewController::selectedSetRow() const {
    const QModelIndexList rows = setsTable->selectionModel()->selectedRows(0);
    return rows.size() == 1 ? rows.front().row() : -1;
}

// The separator is part of the appended text, so the folder is expected without a trailing one:
// /data gives /data/trainingSets.json.
QString TrainingDashboardViewController::proposedSetsFile() const {
    QString folder = settingsHelper::lastFolder();
    if (folder.isEmpty()) folder = QDir::currentPath();
    return folder + tr("/trainingSets.") + QStringLiteral("json");
}

// As a public slot it can be called without the button, so it checks the selection itself. The
// session is appended only after all checks have passed, so a refused start leaves no empty
// session in the list.
void TrainingDashboardViewController::startTrainingSession() {
    if (!setsTable->selectionModel()->hasSelection()) return;
    const backend::rangeTrainer::TrainingSet* set =
        setModel.GetTrainingSet(setModel.index(setsTable->currentIndex().row(), 0));
    if (set == nullptr) return;
    // A set that can deal nothing says so, and no session is recorded.
    const QString nothing = trainingSetRules::nothingToDeal(*set);
    if (!nothing.isEmpty()) {
        dialogHelper::warning(this, tr("Nothing to train"), nothing);
        return;
    }

    auto session = std::make_unique<backend::rangeTrainer::TrainingSession>();
    session->dateTime = QDateTime::currentDateTime().toString(Qt::TextDate).toStdString();
    // The session keeps the set's identifier, not a pointer, so it can stay in the list after its
    // set is removed. viewReport finds a set's sessions by this value.
    session->trainingSet = set->identifier;
    // Ownership passes to the model here and the local pointer is empty afterwards; the next
    // screen reaches the session by its row.
    sessionModel.Append(std::move(session));
    const int items = settingsHelper::rememberTrainingItemsForSession();
    // The new session is taken to be the last row: with 4 sessions before, the count is now 5 and
    // its row is 4. This must be read after Append.
    const int sessionRow = sessionModel.rowCount() - 1;
    emit requestStateChange(new TrainingTrainingViewController(controller, setModel, sessionModel,
                                                               sessionRow, 1, items));
}

// The new set is checked before it joins the model, so a refusal leaves the model unchanged and
// the set is freed on return. It has to be in the model before the editor opens, because the
// editor finds it by row.
void TrainingDashboardViewController::addNewSet() {
    auto set = std::make_unique<backend::rangeTrainer::TrainingSet>();
    // The identifier is what tells sets apart, as sessions refer to it; the label cannot, since
    // each new set starts with the same one.
    set->identifier = QUuid::createUuid().toString().toStdString();
    set->label = tr("New training set").toStdString();
    const QString problem = setModel.ProblemWithNewSet(*set);
    if (!problem.isEmpty()) {
        dialogHelper::warning(this, tr("Training set not added"), problem);
        return;
    }
    setModel.Append(std::move(set));
    emit requestStateChange(new TrainingDefinitionViewController(controller, setModel, sessionModel,
                                                                 setModel.rowCount() - 1, nullptr));
}

// The editor is given a row, not a set, so that row must go on meaning the same set for as long as
// the editor is open.
void TrainingDashboardViewController::editSet() {
    const int row = selectedSetRow();
    if (row < 0) return;
    emit requestStateChange(
        new TrainingDefinitionViewController(controller, setModel, sessionModel, row, nullptr));
}

// Anything but an explicit Yes leaves the set in place. Sessions of the removed set are not
// touched here; they keep an identifier that no longer finds a set.
void TrainingDashboardViewController::removeSet() {
    const int row = selectedSetRow();
    if (row < 0) return;
    const int answer = dialogHelper::question(
        this, tr("Do you really want to remove this set?"),
        tr("Do you really want to remove this training set? All defined scenarios within that "
           "will be lost. Training sessions of this training set will not show all results "
           "anymore."),
        QMessageBox::Yes, tr("Yes"), QMessageBox::No, tr("No"));
    if (answer != QMessageBox::Yes) return;
    // Stored at once, as "Save and back" stores an edit: the set does not come back at the next
    // start.
    if (setModel.removeRows(row, 1)) setModel.StoreToSettings();
}

// Collects the selected set's sessions in the session model's order, whatever the sorting of the
// table. If sessions 1 and 3 of five carry the set's identifier, the report gets those two.
void TrainingDashboardViewController::viewReport() {
    const int row = selectedSetRow();
    if (row < 0) return;
    const backend::rangeTrainer::TrainingSet* set = setModel.GetTrainingSet(setModel.index(row, 0));
    if (set == nullptr) return;
    // These pointers do not own anything: the session model keeps the sessions, and the pointers
    // hold only as long as it does.
    std::vector<backend::rangeTrainer::TrainingSession*> sessions;
    for (const auto& session : sessionModel.GetTrainingSessions()) {
        if (session->trainingSet == set->identifier) sessions.push_back(session.get());
    }
    // A set that was never trained opens no report, and no message is shown.
    if (sessions.empty()) return;
    emit requestStateChange(
        new TrainingReportViewController(controller, setModel, sessionModel, sessions));
}

void TrainingDashboardViewController::viewSession() {
    // Mapping an invalid index gives an invalid one, so the check below also covers a table
    // without a current row. In a table sorted the other way round, the top row of five maps to
    // row 4 of the model.
    const QModelIndex current = sessionProxy->mapToSource(sessionsTable->currentIndex());
    if (!current.isValid()) return;
    emit requestStateChange(new TrainingTrainingResultViewController(controller, setModel,
                                                                     sessionModel, current.row()));
}

// The whole text is built and checked in memory before anything is written, so a refused export
// leaves a file already at that path as it was.
void TrainingDashboardViewController::exportSets() {
    // A save dialog, titled as the other exports' are.
    const QString path = dialogHelper::getSaveFileName(this, tr("Save As"), proposedSetsFile(),
                                                       setsFileFilter(), QStringLiteral("json"));
    if (path.isEmpty()) return;
    // UTF-8, what the import reads: labels may hold any character.
    const QByteArray text = setModel.DumpTrainingSets().toUtf8();
    // A file the import would refuse is not written (sets kept from an older version may be
    // beyond the import's limits).
    const QString problem = TrainingSetModel::LimitProblem(text.toStdString());
    if (!problem.isEmpty()) {
        dialogHelper::warning(this, tr("Export error"),
                              tr("The training sets were not written to %1. %2")
                                  .arg(QDir::toNativeSeparators(path), problem));
        return;
    }
    QString error;
    const fileSaving::Result result = fileSaving::write(path, text, &error);
    // There are three outcomes: not placed is an error, placed but not synced means the file is
    // there and gets a milder warning, and full success says nothing.
    if (!fileSaving::placed(result)) {
        // The system's cause follows, as a failed save tells it.
        dialogHelper::warning(this, tr("Export error"),
                              fileSaving::withCause(tr("The training sets could not be written "
                                                       "to %1.")
                                                        .arg(QDir::toNativeSeparators(path)),
                                                    error));
    } else if (result == fileSaving::Result::NotSynced) {
        dialogHelper::warning(this, tr("Folder not synced"),
                              fileSaving::notSyncedText(QDir::toNativeSeparators(path), error));
    }
}

// Asks, picks and reads the file here, then gives the text to the set model, whose importFinished
// signal reports the end. Each early return happens before the import starts, so the current sets
// stay.
void TrainingDashboardViewController::importSets() {
    const int answer = dialogHelper::question(
        this, tr("Do you really want to import these training sets?"),
        tr("Do you really want to import these training sets? Your current training sets will be "
           "overwritten."),
        QMessageBox::Yes, tr("Yes"), QMessageBox::No, tr("No"));
    if (answer != QMessageBox::Yes) return;
    const QString path = dialogHelper::getOpenFileName(this, tr("Open"), proposedSetsFile(),
                                                       setsFileFilter(), QStringLiteral("json"));
    if (path.isEmpty()) return;

    // Only a regular file is opened, and only up to the import limit.
    std::string text;
    try {
        // encodeName turns the path into the encoding the system uses for file names, so that
        // names with other than ASCII characters are found.
        text = backend::serialization::readBoundedFile(QFile::encodeName(path).toStdString(),
                                                       backend::serialization::kMaxImportFileBytes);
    } catch (const backend::exception::FileReadError& error) {
        // what() returns a plain character pointer; without the string_view the comparison would
        // be one of addresses, not of text. Only this failure names the file in its message.
        if (std::string_view(error.what()) == backend::serialization::kFileNotOpenedMessage) {
            dialogHelper::warning(this, tr("Import error"),
                                  tr("The file %1 could not be read: %2")
                                      .arg(QDir::toNativeSeparators(path), tr(error.what())));
        } else {
            // Called directly, as no import was started that could signal its end. It shows the
            // message that the current sets were kept, and otherwise only refreshes the buttons.
            importFinished(tr(error.what()));
        }
        return;
    }
    // The text ends at its first zero byte: with one at offset 6, only the first 6 bytes are
    // imported. A text without a zero byte is kept whole.
    const std::size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
    // Read on the pool; the sets are replaced only once the whole text was read, and never by
    // no sets at all (importFinished).
    showImportRunning(true);
    // Must come after the screen is disabled: if the end were reported first,
    // showImportRunning(true) would follow it and the dashboard would stay disabled. The text is
    // moved and not usable afterwards.
    setModel.StartImport(std::move(text));
}

void TrainingDashboardViewController::showImportRunning(bool running) {
    importNotice->setVisible(running);
    // The parts are disabled one by one so that the notice, which is not in the list, keeps its
    // normal look. The casts give the list a single element type, which the loop needs.
    for (QWidget* part :
         {static_cast<QWidget*>(setsTable), static_cast<QWidget*>(sessionsTable),
          static_cast<QWidget*>(trainButton), static_cast<QWidget*>(addButton),
          static_cast<QWidget*>(removeButton), static_cast<QWidget*>(editButton),
          static_cast<QWidget*>(reportButton), static_cast<QWidget*>(exportButton),
          static_cast<QWidget*>(importButton), static_cast<QWidget*>(viewSessionButton)}) {
        part->setEnabled(!running);
    }
    // The loop has just enabled every part, including buttons that need a selected row; this
    // disables those again where nothing is selected.
    if (!running) updateButtonEnables();
}

// An empty problem means success. The screen is released before a box opens, so the dashboard
// behind it no longer says that an import is running.
void TrainingDashboardViewController::importFinished(const QString& problem) {
    showImportRunning(false);
    if (problem.isEmpty()) {
        // Read with changes: the box says which.
        const QString changes = setModel.TakeImportChanges();
        // An import that changed nothing on the way in ends without a message; the refreshed table
        // is the only sign of it.
        if (!changes.isEmpty()) dialogHelper::warning(this, tr("Training sets imported"), changes);
        return;
    }
    // The reader's error may quote the file: the box shows an excerpt of it.
    dialogHelper::warning(
        this, tr("Import error"),
        tr("The training sets could not be imported; your current sets have been kept. The "
           "error was: %1")
            .arg(problem));
}

}  // namespace ui
