#pragma once

// Answers the modal boxes that the code under test opens: every few milliseconds it looks for the
// active modal widget and, when it is a message box, records its title, text, icon and buttons and
// presses the chosen button.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>

namespace testSupport {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowFlags flags;
};

class ModalAnswerer : public QObject {
public:
    // Presses `button` on every box (falls back to the box's first button when it lacks it).
    explicit ModalAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok) : answer(button) {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { poll(); });
        timer.start();
    }

    void setAnswer(QMessageBox::StandardButton button) { answer = button; }
    const QVector<SeenBox>& boxes() const { return seen; }

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box == last) {
            return;
        }
        last = box;
        seen.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                     box->windowFlags()});
        QAbstractButton* pressed = box->button(answer);
        if (pressed == nullptr && !box->buttons().isEmpty()) {
            pressed = box->buttons().first();
        }
        if (pressed != nullptr) {
            pressed->click();
        }
    }

    QMessageBox::StandardButton answer;
    QTimer timer;
    QPointer<QMessageBox> last;
    QVector<SeenBox> seen;
};

}  // namespace testSupport
