/*
 * Gathers messages about stored data that was damaged or changed and shows them as warnings over
 * the window. The constructor collects what the models and settings files report into two lists,
 * one for problems and one for changes, and a signal from the training sets can add more later.
 * Both paths end in tellOnceShown, which queues tell at once for a visible window or waits for its
 * show event. tell empties both lists and opens up to one box for each.
 */
#include "ui/controller/mainView/unreadableStoredValuesNotice.h"

#include <QDir>
#include <QEvent>
#include <QWidget>
#include <utility>

#include "ui/controller/mainModelController.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"

namespace ui {

UnreadableStoredValuesNotice::UnreadableStoredValuesNotice(QWidget* window,
                                                           MainModelController& controller)
    : QObject(window), window_(window) {
    // The messages are taken in this order, which is also their order in the box. Empty ones are
    // dropped, so that an empty list means there is nothing to tell.
    for (const QString& problem :
         {controller.GetCustomRangeTreeModelController()->TakeLoadProblem(),
          controller.GetBoardHitGroupSchemaModel()->TakeLoadProblem(),
          controller.GetTrainingSetModel()->TakeLoadProblem(),
          controller.GetTrainingSessionModel()->TakeLoadProblem()}) {
        if (!problem.isEmpty()) problems_ << problem;
    }
    // One list reports both kinds of damage: runOn picks the text, and mended matters only to the
    // run-on one.
    for (const settingsStore::Store::CutShort& store : settingsHelper::takeStoresCutShort())
        problems_ << (store.runOn ? runOnText(store.file, store.keptIn, store.mended)
                                  : cutShortText(store.file, store.keptIn));
    TrainingSetModel* sets = controller.GetTrainingSetModel();
    const QString changes = sets->TakeLoadChanges();
    if (!changes.isEmpty()) changes_ << changes;
    // The training sets are read again whenever another copy stored its own: a store that cannot
    // be read then is told in the same box, the changes made to one that was read in theirs.
    connect(sets, &TrainingSetModel::storedSetsUnreadable, this, [this, sets] {
        // Both messages are taken before either is tested, so that a problem does not leave the
        // changes behind for a later signal.
        const QString problem = sets->TakeLoadProblem();
        const QString changed = sets->TakeLoadChanges();
        if (!problem.isEmpty()) problems_ << problem;
        if (!changed.isEmpty()) changes_ << changed;
        if (problem.isEmpty() && changed.isEmpty()) return;
        tellOnceShown();
    });
    tellOnceShown();
}

void UnreadableStoredValuesNotice::tellOnceShown() {
    if (problems_.isEmpty() && changes_.isEmpty()) return;
    if (window_->isVisible()) {
        // Queued, so that the box opens from the event loop and not inside the constructor or the
        // signal's emitter. Qt drops the call if this object is destroyed first.
        QMetaObject::invokeMethod(this, &UnreadableStoredValuesNotice::tell, Qt::QueuedConnection);
    } else {
        // Calling this again while the window is still hidden is harmless: Qt keeps a single entry
        // for a filter installed twice on the same object.
        window_->installEventFilter(this);
    }
}

QString UnreadableStoredValuesNotice::title() {
    return tr("Stored data could not be read");
}

QString UnreadableStoredValuesNotice::changesTitle() {
    return tr("Range Training");
}

QString UnreadableStoredValuesNotice::text(const QStringList& problems) {
    return tr("Corvane could not read everything it had stored:") + QStringLiteral("\n\n") +
           problems.join(QStringLiteral("\n\n"));
}

QString UnreadableStoredValuesNotice::cutShortText(const QString& file, const QString& keptIn) {
    const QString cut =
        tr("The settings file %1 was cut short, and no earlier copy of it was kept: the settings "
           "it lost (the window layout among them) start from their defaults.")
            .arg(QDir::toNativeSeparators(file));
    // An empty keptIn means no copy could be written, so the text names no file.
    return keptIn.isEmpty()
               ? cut + QLatin1Char(' ') + tr("What was left of it could not be kept in a file.")
               : cut + QLatin1Char(' ') +
                     tr("What was left of it was kept in the file %1.")
                         .arg(QDir::toNativeSeparators(keptIn));
}

QString UnreadableStoredValuesNotice::runOnText(const QString& file, const QString& keptIn,
                                                bool mended) {
    const QString found =
        tr("The settings file %1 held lines Corvane could not read as settings: a line that ends "
           "inside its quotes (or is joined to the next by a backslash) would take the settings "
           "after it into its value.")
            .arg(QDir::toNativeSeparators(file));
    if (keptIn.isEmpty()) {
        return found + QLatin1Char(' ') +
               tr("The file could not be kept in another file, so it stays as it is; the settings "
                  "after such a line start from their defaults.");
    }
    // Each sentence fills in its own path before the sentences are joined. With one arg chain over
    // the joined text, a path that itself contains "%1" would be taken for a placeholder.
    const QString kept = tr("The whole file as it was is kept in the file %1.")
                             .arg(QDir::toNativeSeparators(keptIn));
    return found + QLatin1Char(' ') + kept + QLatin1Char(' ') +
           (mended ? tr("Those lines were left out of the settings file; the settings after them "
                        "are read as they were stored.")
                   : tr("The settings file could not be mended; the settings after such a line "
                        "start from their defaults."));
}

bool UnreadableStoredValuesNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Show) {
        // Removed at the first show, so that hiding and showing the window again does not queue
        // another tell.
        window_->removeEventFilter(this);
        // Once the window is up: the box comes over it, not while it appears.
        QMetaObject::invokeMethod(this, &UnreadableStoredValuesNotice::tell, Qt::QueuedConnection);
    }
    // The base class returns false, so the window still receives its show event.
    return QObject::eventFilter(watched, event);
}

void UnreadableStoredValuesNotice::tell() {
    // The lists are emptied before a box opens, so messages that arrive meanwhile start new lists
    // with a tell of their own. If two signals queue two calls before the event loop runs, the
    // first shows both messages and the second finds nothing.
    const QStringList problems = std::exchange(problems_, {});
    const QStringList changes = std::exchange(changes_, {});
    if (!problems.isEmpty()) dialogHelper::warning(window_, title(), text(problems));
    if (!changes.isEmpty())
        dialogHelper::warning(window_, changesTitle(), changes.join(QStringLiteral("\n\n")));
}

}  // namespace ui
