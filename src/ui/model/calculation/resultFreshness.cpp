#include "ui/model/calculation/resultFreshness.h"

namespace ui {

ResultFreshness::ResultFreshness(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("resultFreshness"));
}

void ResultFreshness::InputsChanged() {
    const bool wasStale = IsStale();
    ++inputRevision;
    update(wasStale, hasResult);
}

void ResultFreshness::ResultShown(int revision) {
    const bool wasStale = IsStale();
    const bool hadResult = hasResult;
    shownRevision = revision;
    hasResult = true;
    update(wasStale, hadResult);
}

void ResultFreshness::Clear() {
    const bool wasStale = IsStale();
    const bool hadResult = hasResult;
    hasResult = false;
    update(wasStale, hadResult);
}

QString ResultFreshness::StaleToolTip() const {
    if (!IsStale()) {
        return QString();
    }
    return tr(
        "Out of date: these figures belong to the previous ranges, board or dead cards. "
        "Run the calculation again for the current ones.");
}

void ResultFreshness::update(bool wasStale, bool hadResult) {
    if (hadResult != hasResult) {
        emit hasResultChanged(hasResult);
    }
    if (wasStale != IsStale()) {
        emit staleChanged(IsStale());
    }
}

}  // namespace ui
