#pragma once

// A range as text in the user range syntax, and typed text back into the range. The model edits
// the range itself and then signals textChanged; the range's hub refreshes the other models.

#include <QObject>
#include <QString>
#include <functional>

namespace backend::range {
class HandRange;
class TreeRangeNode;
}  // namespace backend::range

namespace ui {

class HandRangeTextModel : public QObject {
    Q_OBJECT

public:
    explicit HandRangeTextModel(backend::range::HandRange* range, QObject* parent = nullptr);
    explicit HandRangeTextModel(backend::range::TreeRangeNode* node, QObject* parent = nullptr);

    // Normalises the typed text, replaces the range from it and returns the range's own text.
    // Signals textChanged with the normalised text when it differs from the range's previous
    // text. Never throws on user text; without a range nothing changes, nor does it when no hand
    // of the text could be read (WasNothingRead).
    QString SetText(const QString& text);
    // Why the last text given to SetText was not taken whole: the reader's message naming the
    // pieces it could not read; empty when all of it was read.
    const QString& GetReadingProblem() const { return readingProblem; }
    // Whether the change guard refused the last text given to SetText.
    bool WasLastTextRefused() const { return lastTextRefused; }
    // Whether the last text given to SetText named pieces and gave the range no hand: the range
    // stayed as it was, and the field keeps the text so that it can be mended.
    bool WasNothingRead() const { return nothingRead; }
    const QString& GetText() const { return text; }
    // Asked with the range as the text would leave it before SetText changes the range; false
    // refuses the text, the range and the shown text stay as they were. Null admits every text.
    void SetChangeGuard(std::function<bool(const backend::range::HandRange& changed)> guard) {
        changeGuard = std::move(guard);
    }
    backend::range::HandRange* GetHandRange() const { return range; }
    backend::range::TreeRangeNode* GetRangeNode() const { return node; }

public slots:
    void SetRange(backend::range::HandRange* range);
    void SetRangeNode(backend::range::TreeRangeNode* node);
    // Reads the range's text again; signals only when it changed.
    void UpdateTextByRange();

signals:
    void textChanged(QString text);

private:
    backend::range::TreeRangeNode* node = nullptr;
    backend::range::HandRange* range = nullptr;
    QString text;
    QString readingProblem;
    bool lastTextRefused = false;
    bool nothingRead = false;
    std::function<bool(const backend::range::HandRange& changed)> changeGuard;
};

}  // namespace ui
