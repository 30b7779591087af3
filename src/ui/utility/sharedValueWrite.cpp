#include "ui/utility/sharedValueWrite.h"

namespace ui {

SharedSettled storeShared(settingsHelper::SharedValue value, const QString& text,
                          QByteArray& storedStamp, bool changed, const QString& what,
                          const QString& bothText) {
    using settingsHelper::SharedWrite;
    for (;;) {
        const SharedWrite written =
            settingsHelper::memorizeShared(value, text, storedStamp, changed);
        storedStamp = written.stamp;
        if (written.outcome == SharedWrite::Written) return {};
        SharedSettled settled{SharedSettled::TakeStored, written.stored};
        if (written.outcome == SharedWrite::TakeStored) return settled;
        switch (askWhichToKeep(what, bothText)) {
            case KeepChoice::Mine:
                // Written again over the stored value just read; asked again when yet another
                // value was stored meanwhile.
                changed = true;
                continue;
            case KeepChoice::Both:
                settled.outcome = SharedSettled::KeepBoth;
                return settled;
            case KeepChoice::Theirs:
                return settled;
        }
    }
}

}  // namespace ui
