#include "ui/utility/sharedValueWrite.h"

namespace ui {

SharedSettled storeShared(settingsHelper::SharedValue value, const QString& text,
                          QByteArray& storedStamp, bool changed, const QString& what,
                          const QString& bothText, const QString& bothRefused) {
    using settingsHelper::SharedWrite;
    for (;;) {
        SharedWrite written = settingsHelper::memorizeShared(value, text, storedStamp, changed);
        storedStamp = written.stamp;
        if (written.outcome == SharedWrite::Written) return {};
        SharedSettled settled{SharedSettled::TakeStored, std::nullopt};
        if (written.outcome == SharedWrite::TakeStored) {
            settled.stored = std::move(written.stored);
            return settled;
        }
        // The stored text is not held while the question is open (the user may take minutes,
        // and the text may be large): it is read again once the answer needs it.
        written.stored.reset();
        const KeepChoice choice = askWhichToKeep(what, bothText, bothRefused);
        if (choice == KeepChoice::Mine) {
            // Written again over the stored value the question was about; asked again when yet
            // another value was stored meanwhile.
            changed = true;
            continue;
        }
        // The other's as stored now (another copy's, whichever stored last).
        settled.stored = settingsHelper::storedShared(value, storedStamp);
        if (choice == KeepChoice::Both) settled.outcome = SharedSettled::KeepBoth;
        return settled;
    }
}

}  // namespace ui
