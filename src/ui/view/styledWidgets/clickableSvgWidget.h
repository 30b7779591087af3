#pragma once

#include <QString>
#include <QSvgWidget>

class QMouseEvent;

namespace ui {

// An SVG picture that reports mouse presses. It keeps the plain file path and shows the current
// theme's variant of it; the style switch makes it load the variant of a new theme.
class ClickableSvgWidget : public QSvgWidget {
    Q_OBJECT

public:
    explicit ClickableSvgWidget(const QString& file, QWidget* parent = nullptr);

    // The plain path, as given (not the themed variant).
    QString getFileName() const { return file_; }

signals:
    void clicked();

protected:
    // Any button: one clicked() per press; the press goes no further.
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString file_;
};

}  // namespace ui
