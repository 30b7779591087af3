#include "ui/utility/dialogHelper.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSaveFile>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#ifdef CORVANE_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

#include "ui/utility/fileChecks.h"
#include "ui/utility/geometryHelper.h"
#include "ui/utility/nameEditing.h"
#include "ui/utility/textBounds.h"

namespace ui::dialogHelper {

namespace {

// A prompt's label takes at most three quarters of the available width of the screen, which
// leaves the dialog's margins and frame room on it.
int promptWidth(QWidget* parent) {
    return geometryHelper::screenGeometry(parent).width() * 3 / 4;
}

QIcon windowIconFor(QWidget* parent) {
    return parent != nullptr ? parent->windowIcon() : QApplication::windowIcon();
}

void relabel(QMessageBox& box, QMessageBox::StandardButton which, const QString& text) {
    // A caller may pass NoButton (or the same button twice); only an existing button is relabelled.
    if (QAbstractButton* button = box.button(which)) {
        button->setText(text);
    }
}

std::function<QString(const FileDialogRequest&)>& fileDialogAnswer() {
    static std::function<QString(const FileDialogRequest&)> answer;
    return answer;
}

std::function<int(const MessageRequest&)>& messageAnswer() {
    static std::function<int(const MessageRequest&)> answer;
    return answer;
}

std::function<bool(QSaveFile&)>& commitAnswer() {
    static std::function<bool(QSaveFile&)> answer;
    return answer;
}

// The boxes open now, the notices that wait for them and the closes they held.
struct OpenBoxes {
    int open = 0;
    bool showingWaiting = false;
    std::vector<std::function<void()>> waiting;
    std::vector<QPointer<QWidget>> heldCloses;
};

OpenBoxes& openBoxes() {
    static OpenBoxes boxes;
    return boxes;
}

// The window system's names for a request to close a window (X11: a client message of type
// WM_PROTOCOLS whose first word is WM_DELETE_WINDOW). Zero: unknown, no request is recognised.
struct CloseRequestNames {
    quint32 protocols = 0;
    quint32 deleteWindow = 0;
};

CloseRequestNames& testCloseRequestNames() {
    static CloseRequestNames names;
    return names;
}

#ifdef CORVANE_HAVE_XCB
// The atoms belong to the display, the same for each of its clients: looked up once through a
// connection of this process's own (the toolkit does not hand out its own).
CloseRequestNames displayCloseRequestNames() {
    static std::optional<CloseRequestNames> names;
    if (names) return *names;
    names = CloseRequestNames{};
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return *names;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) {
        const auto atom = [connection](const char* name) -> quint32 {
            const xcb_intern_atom_cookie_t cookie =
                xcb_intern_atom(connection, 1, static_cast<uint16_t>(qstrlen(name)), name);
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
            if (reply == nullptr) return 0;
            const quint32 found = reply->atom;
            std::free(reply);
            return found;
        };
        names->protocols = atom("WM_PROTOCOLS");
        names->deleteWindow = atom("WM_DELETE_WINDOW");
    }
    xcb_disconnect(connection);
    return *names;
}
#endif

// The window of the program that a native event asks to close, if it is one.
QWidget* closeRequested(const QByteArray& eventType, void* message) {
#ifdef CORVANE_HAVE_XCB
    if (eventType != "xcb_generic_event_t" || message == nullptr) return nullptr;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return nullptr;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    const CloseRequestNames names = testCloseRequestNames().protocols != 0
                                        ? testCloseRequestNames()
                                        : displayCloseRequestNames();
    if (names.protocols == 0 || request->format != 32 || request->type != names.protocols ||
        request->data.data32[0] != names.deleteWindow)
        return nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->internalWinId() == request->window) return window;
    }
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return nullptr;
}

// While a box is open, the toolkit drops a request to close a window the box blocks: held here
// instead. A modal dialog's own close goes on as the toolkit handles it.
class HeldCloses : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override {
        Q_UNUSED(result)
        QWidget* window = closeRequested(eventType, message);
        if (window == nullptr || window->isModal()) return false;
        std::vector<QPointer<QWidget>>& held = openBoxes().heldCloses;
        if (std::find(held.begin(), held.end(), window) == held.end()) held.emplace_back(window);
        return true;
    }
};

HeldCloses& heldCloses() {
    static HeldCloses filter;
    return filter;
}

// Carries out the closes held meanwhile once its deferred deletion runs. Qt runs a deferred
// deletion only once control is back in the event loop that was running when it was asked for
// (or an outer one): never inside the event loop of a later box of the same action, nor inside
// the events an action processes on its own. So the closes wait for the whole action that owned
// the boxes, whatever boxes it shows after the first, and run from the loop that started it.
class HeldClosesCarrier : public QObject {
public:
    ~HeldClosesCarrier() override {
        std::vector<QPointer<QWidget>> closes;
        closes.swap(openBoxes().heldCloses);
        // A close that came while this action showed a box again was held with the others.
        for (const QPointer<QWidget>& window : closes) {
            if (window != nullptr && window->isVisible()) window->close();
        }
    }
};

QPointer<HeldClosesCarrier>& pendingCarrier() {
    static QPointer<HeldClosesCarrier> carrier;
    return carrier;
}

// After the last open box: the notices that waited, in the order asked (each a box again, which
// may make others wait), then the closes held meanwhile, each once the action that showed the
// boxes has finished (HeldClosesCarrier), and only for a window that is still open (the close
// that asked the question may have closed it already).
void afterTheLastBox() {
    OpenBoxes& boxes = openBoxes();
    if (boxes.showingWaiting) return;
    boxes.showingWaiting = true;
    while (!boxes.waiting.empty()) {
        const std::function<void()> show = std::move(boxes.waiting.front());
        boxes.waiting.erase(boxes.waiting.begin());
        show();
    }
    boxes.showingWaiting = false;
    if (boxes.heldCloses.empty() || pendingCarrier() != nullptr) return;
    auto* carrier = new HeldClosesCarrier;
    pendingCarrier() = carrier;
    carrier->deleteLater();
}

// A box, prompt or file dialog is open while one lives.
class OpenBox {
public:
    OpenBox() {
        if (openBoxes().open++ == 0) {
            if (QCoreApplication* application = QCoreApplication::instance())
                application->installNativeEventFilter(&heldCloses());
        }
    }
    ~OpenBox() {
        if (--openBoxes().open > 0) return;
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(&heldCloses());
        afterTheLastBox();
    }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;

    // The user cancelled: the closes held so far are not carried out.
    static void cancelled() { openBoxes().heldCloses.clear(); }
};

// A notice asked for while a box is open waits for it (see dialogHelper.h); true when it does.
bool waitsForTheOpenBox(std::function<void()> show) {
    if (openBoxes().open == 0) return false;
    openBoxes().waiting.push_back(std::move(show));
    return true;
}

QString fileName(const FileDialogRequest& request) {
    const OpenBox open;
    QString chosen;
    if (fileDialogAnswer()) {
        chosen = fileDialogAnswer()(request);
    } else {
        QFileDialog dialog(request.parent, request.caption, request.folder, request.filter);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFiles().value(0);
    }
    if (chosen.isEmpty()) OpenBox::cancelled();
    return chosen;
}

// A box with the icon of the parent's window and without the context help button. Its text is
// plain: it quotes names and file paths as they were typed, never read as markup.
void prepareBox(QMessageBox& box, QWidget* parent, QMessageBox::Icon icon, const QString& title,
                const QString& text, QMessageBox::StandardButtons buttons) {
    box.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    box.setTextFormat(Qt::PlainText);
    box.setWindowIcon(windowIconFor(parent));
    box.setIcon(icon);
    box.setWindowTitle(title);
    box.setText(text);
    box.setStandardButtons(buttons);
}

// A message shows at most an excerpt of any input it quotes (textBounds.h).
void warnWith(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text) {
    const QPointer<QWidget> parentWindow(parent);
    if (waitsForTheOpenBox([icon, parentWindow, title, text] {
            warnWith(icon, parentWindow.data(), title, text);
        }))
        return;
    const OpenBox open;
    const QString shown = textBounds::boundedMessage(text);
    if (messageAnswer()) {
        messageAnswer()(MessageRequest{icon, parent, title, shown, QMessageBox::Ok});
        return;
    }
    QMessageBox box;
    prepareBox(box, parent, icon, title, shown, QMessageBox::Ok);
    box.raise();
    box.exec();
}

}  // namespace

int question(QWidget* parent, const QString& title, const QString& text,
             QMessageBox::StandardButton firstButton, const QString& firstText,
             QMessageBox::StandardButton secondButton, const QString& secondText,
             QMessageBox::StandardButton thirdButton, const QString& thirdText,
             QMessageBox::StandardButton defaultButton) {
    const QMessageBox::StandardButtons buttons =
        QMessageBox::StandardButtons(firstButton) | secondButton | thirdButton;
    const QString shown = textBounds::boundedMessage(text);
    const OpenBox open;
    int answer = QMessageBox::NoButton;
    if (messageAnswer()) {
        answer = messageAnswer()(
            MessageRequest{QMessageBox::Question, parent, title, shown, buttons, defaultButton});
    } else {
        QMessageBox box;
        prepareBox(box, parent, QMessageBox::Question, title, shown, buttons);
        relabel(box, firstButton, firstText);
        relabel(box, secondButton, secondText);
        if (!thirdText.isEmpty()) {
            relabel(box, thirdButton, thirdText);
        }
        if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
        box.raise();
        answer = box.exec();
    }
    if (answer == QMessageBox::Cancel) OpenBox::cancelled();
    return answer;
}

int textInput(QWidget* parent, const QString& title, const QString& label, QString& text,
              const QString& preset, bool isName) {
    const OpenBox open;
    QInputDialog dialog;
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog.setWindowIcon(windowIconFor(parent));
    dialog.setWindowTitle(title);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(preset);
    dialog.setLabelText(label);
    // The prompt may carry a user's text (a player's name): shown as it is, never as markup, and
    // within its share of the screen (a long name keeps its start and end around an ellipsis, and
    // the label's tool tip shows it whole), so that the buttons stay on the screen.
    auto* prompt = dialog.findChild<QLabel*>();
    auto showPrompt = [prompt, width = promptWidth(parent)](const QString& shown) {
        if (prompt != nullptr) textBounds::showElided(*prompt, shown, width);
    };
    showPrompt(label);
    if (isName) {
        if (auto* editor = dialog.findChild<QLineEdit*>()) {
            // A name cut at the bound is told in the dialog as well, where it stays: the tool tip
            // goes with the next key. The preset name stays whole unless the user edits it.
            nameEditing::limit(editor, [&dialog, label, showPrompt] {
                showPrompt(label + QStringLiteral("\n\n") + nameEditing::tooLongText());
                dialog.adjustSize();
            });
        }
    }
    geometryHelper::placeWhenShown(&dialog, true);
    dialog.raise();
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        text = dialog.textValue();
    } else {
        OpenBox::cancelled();
    }
    return result;
}

void raisedWarning(QString title, QString text) {
    if (waitsForTheOpenBox([title, text] { raisedWarning(title, text); })) return;
    const OpenBox open;
    const QString shown = textBounds::boundedMessage(text);
    if (messageAnswer()) {
        messageAnswer()(
            MessageRequest{QMessageBox::Information, nullptr, title, shown, QMessageBox::Ok});
        return;
    }
    QMessageBox box;
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    box.setWindowIcon(QApplication::windowIcon());
    box.setWindowFlags(Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    box.setStandardButtons(QMessageBox::Ok);
    box.setIcon(QMessageBox::Information);
    box.raise();
    box.exec();
}

void warning(QWidget* parent, const QString& title, const QString& text) {
    warnWith(QMessageBox::Warning, parent, title, text);
}

void critical(QWidget* parent, const QString& title, const QString& text) {
    warnWith(QMessageBox::Critical, parent, title, text);
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter, const QString& defaultSuffix) {
    const QString path =
        fileName(FileDialogRequest{false, parent, caption, folder, filter, defaultSuffix});
    // Refused before any reader opens it: opening a FIFO without a writer would block.
    const QString problem = fileChecks::notRegularFileProblem(path);
    if (problem.isEmpty()) return path;
    warning(parent, caption, problem);
    return QString();
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter, const QString& defaultSuffix) {
    return fileName(FileDialogRequest{true, parent, caption, folder, filter, defaultSuffix});
}

bool commitFile(QSaveFile& file) {
    if (commitAnswer()) return commitAnswer()(file);
    return file.commit();
}

void setFileDialogAnswer(std::function<QString(const FileDialogRequest&)> answer) {
    fileDialogAnswer() = std::move(answer);
}

void setMessageAnswer(std::function<int(const MessageRequest&)> answer) {
    messageAnswer() = std::move(answer);
}

void setCommitAnswer(std::function<bool(QSaveFile&)> answer) {
    commitAnswer() = std::move(answer);
}

void setCloseRequestNames(quint32 protocols, quint32 deleteWindow) {
    testCloseRequestNames() = CloseRequestNames{protocols, deleteWindow};
}

}  // namespace ui::dialogHelper
